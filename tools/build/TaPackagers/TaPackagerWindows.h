// CTaPackagerWindows: the Windows packager of a Direct3D 9 game.
//   --configure  writes the icon resources the game executable is built with
//                into <compiled folder>rsc\: res.h, game.rc and the icon
//                (16, 32, 48 and 64 pixels, made by ImageMagick's convert:
//                the tools folder's own, else the one along PATH);
//   --build      copies the compiled DX9 assets into the build folder;
//   --copy       adds a built file (the executable);
//   --clean      empties the build folder.
// Each step then runs the same step of the configuration's distribution,
// only when its own part succeeded. res.h and game.rc end their lines with
// CR LF, as the resource compiler's text files do.
#pragma once

#include "TaPackagers/TaPackager.h"

class CTaPackagerWindows : public CTaPackager
{
public:
    bool Configure() override;
    bool Build() override;
    bool Clean() override;
    bool Copy() override { return CopyTarget(); }

    // <compiled folder>rsc\ (engine spelling).
    TTaString<char> GetResourceFolder() const;

protected:
    // Writes res.h, game.rc and the icon. Without an icon file name it warns
    // "Warning : No icon !" and writes nothing (true).
    bool WriteResources();
    bool CopyAssets() { return CopyCompiledAssets("DX9\\", "DX9\\"); }
};
