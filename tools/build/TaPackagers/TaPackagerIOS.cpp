#include "TaPackagers/TaPackagerIOS.h"

#include <cstdio>

bool CTaPackagerIOS::Initialize(int argc, const char* const* argv)
{
    if (!CTaPackager::Initialize(argc, argv))
    {
        std::fprintf(stderr, "Failed to initialize general parameters !\n");
        return false;
    }
    return true;
}
