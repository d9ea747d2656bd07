// CTaPackagerIOS: the iOS packager. The game is built and signed by Xcode
// from the CMake project, so "--configure" and "--build" have nothing to do;
// "--copy" puts a built file into the build folder and "--clean" empties it.
#pragma once

#include "TaPackagers/TaPackager.h"

class CTaPackagerIOS : public CTaPackager
{
public:
    // The shared part; its failure adds "Failed to initialize general
    // parameters !".
    bool Initialize(int argc, const char* const* argv) override;
    bool Configure() override { return true; }
    bool Build() override { return true; }
    bool Clean() override { return CleanBuildFolder(); }
    bool Copy() override { return CopyTarget(); }
};
