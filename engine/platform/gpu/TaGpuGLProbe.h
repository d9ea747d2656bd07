// Why the OpenGL back-end has no device to offer: the GL system of
// TaGpuGL.h lists no adapter when its headless probe context fails, and logs
// the reason; callers that must tell the user (the video driver's fatal
// message) ask for the reason here.
#pragma once

#include "core/TaString.h"

// Tries a headless OpenGL 3.3 core context, as the GL system's probe does:
// empty when one can be had, else the reason ("surfaceless EGL display failed
// (EGL error 0x3001)"). Costs one context creation.
TTaString<char> TaGpuGLUnavailableReason();
