// The input back-ends' own tables, without the driver above them: the key and
// mouse entries every back-end shares, and the SDL scan-code mapping.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <climits>
#include <cstdint>

#include "platform/input/TaInputBackendScripted.h"
#include "platform/input/TaInputBackendSdl.h"

namespace
{

// SetKey has to drop a code it has no entry for and leave the other entries alone, so the whole
// table is read back and only 0x1E may be down.
TEST(InputBackend, KeyEntriesIgnoreCodesOutsideTheTable)
{
    CTaInputBackendScripted backend;
    // Code 0 would fit the array, yet keys[0] must still read 0 afterwards. The large codes would
    // write past the array if they were used as an index unchecked.
    for (uint32_t code : {0u, 256u, 1000u, UINT32_MAX})
        backend.SetKey(code, true);
    backend.SetKey(0x1E, true);
    backend.SetKey(0xC8, true);
    backend.SetKey(0xC8, false);
    uint8_t keys[TA_INPUT_KEY_TABLE_SIZE];
    ASSERT_TRUE(backend.ReadKeys(keys));
    for (uint32_t code = 0; code < TA_INPUT_KEY_TABLE_SIZE; ++code)
        EXPECT_EQ(code == 0x1E ? TA_INPUT_KEY_DOWN : 0, keys[code]) << code;
}

TEST(InputBackend, MouseMotionPilesUpUntilReadAndStopsAtTheLimits)
{
    CTaInputBackendScripted backend;
    // Both axes start at their limits, so the next move would overflow a signed 32-bit sum. The
    // total must stay at the limit instead of wrapping.
    backend.MoveMouse(INT32_MAX, INT32_MIN);
    backend.MoveMouse(5, -5);
    backend.TurnWheel(120);
    backend.TurnWheel(-360);
    backend.SetMouseButton(TA_INPUT_MOUSE_MIDDLE, true);
    backend.SetMouseButton(7, true);
    STaInputMouseState state;
    ASSERT_TRUE(backend.ReadMouse(state));
    EXPECT_EQ(INT32_MAX, state.DeltaX);
    EXPECT_EQ(INT32_MIN, state.DeltaY);
    EXPECT_EQ(-240, state.Wheel);
    EXPECT_EQ(0, state.Buttons[TA_INPUT_MOUSE_LEFT]);
    EXPECT_EQ(TA_INPUT_KEY_DOWN, state.Buttons[TA_INPUT_MOUSE_MIDDLE]);
    // The first read takes the motion and the wheel total (120 - 360 = -240) with it, so a second
    // read finds zero.
    ASSERT_TRUE(backend.ReadMouse(state));
    EXPECT_EQ(0, state.DeltaX);
    EXPECT_EQ(0, state.Wheel);
    EXPECT_EQ(TA_INPUT_KEY_DOWN, state.Buttons[TA_INPUT_MOUSE_MIDDLE]);  // held buttons stay
}

TEST(InputBackend, SdlScanCodesMapToTheSetOneCodeOfTheSameKey)
{
    struct SCase
    {
        SDL_Scancode Sdl;
        uint8_t SetOne;
    };
    // The arrow, right control and keypad enter have codes with the top bit set: keypad enter is
    // 0x1C + 0x80 = 0x9C.
    const SCase cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_Q, 0x10},    {SDL_SCANCODE_A, 0x1E},
        {SDL_SCANCODE_M, 0x32},      {SDL_SCANCODE_UP, 0xC8},   {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.SetOne, TaInputSetOneCodeOfSdlScanCode(c.Sdl)) << SDL_GetScancodeName(c.Sdl);
    // One below the first code and one past the last: both ends need a range check before any
    // table lookup.
    EXPECT_EQ(0, TaInputSetOneCodeOfSdlScanCode(-1));
    EXPECT_EQ(0, TaInputSetOneCodeOfSdlScanCode(SDL_NUM_SCANCODES));
}

}  // namespace
