// Which GPU back-end the renderer runs on, chosen once per process before the
// display window and the video driver start, and the two things that follow
// from the choice: the GPU system (the role of the Direct3D object) and
// whether there is a window at all.
//
// - OpenGL (the default): games draw into an SDL2 window, the editor into its
//   own X11 view.
// - OpenGL headless: EGL "surfaceless" (llvmpipe in CI); no window.
// - Recording: the in-memory device that logs its calls (tests of call order,
//   tools that link the renderer without drawing); no window.
//
// Headless back-ends have no screen; where the engine asks for the primary
// screen's size they answer the recording adapter's desktop size, 1920 × 1080.
#pragma once

#include <cstdint>

#include "core/TaString.h"

class ITaGpuSystem;

enum ETaRenderBackEnd : int32_t
{
    TA_RENDER_BACKEND_OPENGL = 0,
    TA_RENDER_BACKEND_OPENGL_HEADLESS = 1,
    TA_RENDER_BACKEND_RECORDING = 2,
};

constexpr uint32_t TA_RENDER_HEADLESS_SCREEN_WIDTH = 1920;
constexpr uint32_t TA_RENDER_HEADLESS_SCREEN_HEIGHT = 1080;

void TaRenderSetBackEnd(ETaRenderBackEnd backEnd);
ETaRenderBackEnd TaRenderGetBackEnd();
// True for the back-ends that open no window.
bool TaRenderIsHeadless();

// A new GPU system of the chosen back-end, owned by the caller; null when it
// has no device to offer (no usable OpenGL), with the reason in `reason`.
ITaGpuSystem* TaRenderCreateGpuSystem(TTaString<char>& reason);

// The end of a process whose GPU layer has no device to offer: the message
// "Please install latest DirectX 9.0c Runtime" under the caption "DirectX
// Runtime Error", followed by a line with the real reason, in an error box
// when there is a display, else on standard error; then exit code -1 (255 as
// the shell sees it).
[[noreturn]] void TaRenderExitWithoutRuntime(const TTaString<char>& reason);
