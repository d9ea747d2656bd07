#include "render/TaVideoMode.h"

#include <cstdio>

unsigned CTaVideoMode::GetBPP() const
{
    switch (m_Mode.Format)
    {
    case TA_GPU_FMT_R8G8B8:
    case TA_GPU_FMT_A8R8G8B8:
    case TA_GPU_FMT_X8R8G8B8:
        return 32;
    default:
        return 16;
    }
}

TTaString<char> CTaVideoMode::GetDescription() const
{
    char text[64];
    snprintf(text, sizeof(text), "%d x %d x %d", int(m_Mode.Width), int(m_Mode.Height), int(GetBPP()));
    return TTaString<char>(text);
}
