// The sample's yard scene: what the sample game builds after loading its
// level, and what the headless render demo draws and checks. One set of
// numbers, so that the game's picture and the demo's picture are the same
// scene through the same camera under the same light. Plain values only: the
// game and the tests turn them into the engine's types.
//
// World axes are Z-up; lengths in world units, angles in radians, colours
// as 0..1 channels (box colours as 0xRRGGBB).
#pragma once

#include <cstdint>

namespace sample_scene
{

// The picture: the runtime's default display.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The eye: a perspective camera from kEye towards kTarget.
constexpr float kEye[3] = {0.0f, -20.0f, 12.0f};
constexpr float kTarget[3] = {0.0f, 0.0f, 0.0f};
constexpr float kFovY = 0.75f;
constexpr float kNear = 1.0f;
constexpr float kFar = 200.0f;

// The light: the sun (the global directional light), grey ambient light,
// and the vertical fog whose colour is the background.
constexpr float kSunVector[3] = {0.532667f, 0.631308f, -0.775983f};
constexpr float kSunColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kAmbient = 0.15f;
constexpr float kFogColour[3] = {0.196078f, 0.233333f, 0.266667f};
constexpr float kFogStart = -100.0f;
constexpr float kFogEnd = 0.0f;

// Ambient occlusion is off: the demo's compared picture is drawn without it.
constexpr bool kAmbientOcclusion = false;

// The shadow camera: orthographic, looking along the sun at the origin
// from kShadowDistance away, kShadowHalf the half-height of its view,
// drawing into a kShadowSize square.
constexpr float kShadowDistance = 30.0f;
constexpr float kShadowHalf = 15.0f;
constexpr float kShadowNear = 1.0f;
constexpr float kShadowFar = 60.0f;
constexpr int kShadowSize = 2048;

// The yard: one entity of the imported mesh "yard" (its ground and crate)
// at the origin, stood up from the scene's Y-up axes by a quarter turn
// about x.
constexpr const char* kYardMesh = "yard";
constexpr float kYardTurnX = 1.57079633f;

// Two coloured boxes beside the crate, standing on the ground: their
// lowest and highest corners and their colours.
struct SBox
{
    float lo[3], hi[3];
    uint32_t colour;
};
constexpr SBox kBoxes[2] = {{{-6.0f, -4.0f, 0.0f}, {-4.0f, -2.5f, 1.5f}, 0xD04040u},
                            {{3.0f, 1.5f, 0.0f}, {4.0f, 3.5f, 1.2f}, 0x4080D0u}};

}  // namespace sample_scene
