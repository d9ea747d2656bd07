#include "TaPackagers/TaPackagerWindows.h"

#include "TaPackagers/TaDistribution.h"
#include "TaPackagers/TaPackagerSupport.h"

#include "files/TaFilePath.h"

#include <cstdio>

TTaString<char> CTaPackagerWindows::GetResourceFolder() const
{
    TTaString<char> folder = m_sCompiledFolder + "rsc" + "\\";
    CTaFilePath::ConvertToNativePath(folder);
    return folder;
}

bool CTaPackagerWindows::WriteResources()
{
    const TTaString<char> folder = GetResourceFolder();
    // With its parents: the project builder starts from a fresh clone, where
    // not even the temporary folder is there yet.
    if (!TaPackagerCreateFolder(folder))
        return false;
    const TTaString<char> iconName = CTaFilePath(m_sIconPath, true).getFileName();
    if (iconName.IsEmpty())
    {
        std::fprintf(stderr, "Warning : No icon !\n");
        return true;
    }
    const TTaString<char> iconFile = TaPackagerSystemPath(folder + iconName + ".ico");

    const TTaString<char> header = folder + "res.h";
    const TTaString<char> shownHeader = TaPackagerSystemPath(header);
    switch (TaPackagerWriteTextFile(header, "#define GAME_ICON 110\n"))
    {
    case e_packager_write_ok:
        break;
    case e_packager_write_open:
        std::fprintf(stderr, "Error : Can't open %s file !\n", shownHeader.GetText());
        return false;
    case e_packager_write_write:
        std::fprintf(stderr, "Error : Can't write %s file !\n", shownHeader.GetText());
        return false;
    case e_packager_write_close:
        std::fprintf(stderr, "Error : Can't close %s file !\n", shownHeader.GetText());
        return false;
    }

    const TTaString<char> script =
        TTaString<char>("#include \"res.h\"\n") + "GAME_ICON ICON \"" + iconFile + "\"\n";
    switch (TaPackagerWriteTextFile(folder + "game.rc", script))
    {
    case e_packager_write_ok:
        break;
    case e_packager_write_open:
        std::fprintf(stderr, "Error : Can't open .rc file !\n");
        return false;
    case e_packager_write_write:
        std::fprintf(stderr, "Error : Can't write .rc file !\n");
        return false;
    case e_packager_write_close:
        std::fprintf(stderr, "Error : Can't close .rc file !\n");
        return false;
    }

    // One icon with 16, 32, 48 and 64 pixel images in 256 colours; the first
    // image (the source) is dropped.
    CTaArray<TTaString<char>> arguments;
    arguments.Add(TaPackagerSystemPath(m_sIconPath));
    arguments.Add("-background");
    arguments.Add("transparent");
    static const char* const s_sizes[4] = {"16x16", "32x32", "48x48", "64x64"};
    for (const char* size : s_sizes)
    {
        arguments.Add("(");
        arguments.Add("-clone");
        arguments.Add("0");
        arguments.Add("-resize");
        arguments.Add(size);
        arguments.Add("-extent");
        arguments.Add(size);
        arguments.Add(")");
    }
    arguments.Add("-delete");
    arguments.Add("0");
    arguments.Add("-alpha");
    arguments.Add("off");
    arguments.Add("-colors");
    arguments.Add("256");
    arguments.Add(iconFile);
    TTaString<char> out;
    TTaString<char> error;
    const bool converted = TaPackagerRunProgram(TaPackagerFindProgram(m_sToolsFolder, "convert"), arguments, out, error);
    std::printf("%s", out.GetText());
    std::fflush(stdout);
    std::fprintf(stderr, "%s", error.GetText());
    if (!converted)
    {
        std::fprintf(stderr, "Error : Can't create .ico file !\n");
        return false;
    }
    return true;
}

bool CTaPackagerWindows::Configure()
{
    if (!WriteResources())
    {
        std::fprintf(stderr, "Failed to create .rc !\n");
        return false;
    }
    return m_pDistribution->Configure();
}

bool CTaPackagerWindows::Build()
{
    if (!CopyAssets())
        return false;
    return m_pDistribution->Build();
}

bool CTaPackagerWindows::Clean()
{
    if (!CleanBuildFolder())
        return false;
    return m_pDistribution->Clean();
}
