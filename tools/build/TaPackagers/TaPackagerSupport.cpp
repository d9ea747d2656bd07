#include "TaPackagers/TaPackagerSupport.h"

#include "core/TaStringPrimitives.h"
#include "files/TaDirectory.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaProcess.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaXmlNesting.h"
#include "project/TaConfigurationHelper.h"
#include "project/TaConfigurationManager.h"

#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

TTaString<char> TaPackagerSystemPath(const TTaString<char>& path)
{
    const std::string text = path.Replace("\\", "/").GetText();
    if (text.empty())
        return TTaString<char>();
    const bool fromRoot = text[0] == '/';
    const bool trailing = text.back() == '/';

    std::string result = fromRoot ? "/" : "";
    bool first = true;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        start = end + 1;
        // Empty parts are doubled separators; "." names the folder it stands
        // in, except as the first part of a relative path, where it says so.
        if (part.empty() || (part == "." && !(first && !fromRoot)))
            continue;
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += part;
        first = false;
    }
    if (trailing && !result.empty() && result.back() != '/')
        result += '/';
    return TTaString<char>(result.c_str());
}

bool TaPackagerIsPlainName(const TTaString<char>& name)
{
    const std::string text = name.GetText();
    return !text.empty() && text != "." && text != ".." && text.find_first_of("/\\") == std::string::npos;
}

bool TaPackagerStaysInside(const TTaString<char>& path)
{
    const std::string text = path.Replace("\\", "/").GetText();
    if (text.empty() || text[0] == '/' || (text.size() >= 2 && text[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool TaPackagerFoldersOverlap(const TTaString<char>& a, const TTaString<char>& b)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path first = fs::weakly_canonical(fs::absolute(TaPackagerSystemPath(a).GetText(), error), error);
    const fs::path second = fs::weakly_canonical(fs::absolute(TaPackagerSystemPath(b).GetText(), error), error);
    // Component by component, so that "/q" and "/queue" do not overlap.
    auto i = first.begin();
    auto j = second.begin();
    for (; i != first.end() && j != second.end(); ++i, ++j)
    {
        if (i->empty() || j->empty())
            break;  // a trailing separator ends the comparison
        if (*i != *j)
            return false;
    }
    return true;
}

ETaPackagerWrite TaPackagerWriteTextFile(const TTaString<char>& path, const TTaString<char>& text, bool crlf)
{
    const TTaString<char> bytes = crlf ? text.Replace("\n", "\r\n") : text;
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_write_binary, false) != e_file_system_error_none)
        return e_packager_write_open;
    if (file.Write(bytes.GetText(), bytes.GetLength()) != bytes.GetLength())
    {
        file.Discard();
        return e_packager_write_write;
    }
    if (file.Close() != e_file_system_error_none)
        return e_packager_write_close;
    return e_packager_write_ok;
}

TTaString<char> TaPackagerFindProgram(const TTaString<char>& toolsFolder, const char* name)
{
    namespace fs = std::filesystem;
    if (!toolsFolder.IsEmpty())
    {
        const TTaString<char> local = TaPackagerSystemPath(toolsFolder + "/" + name);
        std::error_code error;
        const fs::file_status status = fs::status(fs::path(local.GetText()), error);
        const fs::perms execute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
        if (!error && fs::is_regular_file(status) && (status.permissions() & execute) != fs::perms::none)
            return local;
    }
    return TaFindProgramOnPath(name);
}

bool TaPackagerRunProgram(const TTaString<char>& program, const CTaArray<TTaString<char>>& arguments,
                          TTaString<char>& out, TTaString<char>& error)
{
    out = TTaString<char>();
    error = TTaString<char>();
    if (program.IsEmpty())
        return false;
    // The argument text is quoted so that the process layer splits it back
    // into exactly this vector.
    const TTaString<char> text = TaJoinCommandArguments(arguments);
    CTaProcess process;
    const bool succeeded = process.RunProcessRetrieveOutput(program.GetText(), text.GetText(), out, error);
    std::fflush(stdout);
    return succeeded;
}

bool TaPackagerFileExists(const TTaString<char>& path)
{
    return !path.IsEmpty() && CTaFileSystemUnCached::Exists(path);
}

bool TaPackagerCreateFolder(const TTaString<char>& folder)
{
    TTaString<char> path = folder;
    if (TaCreatePath(path))
        return true;
    std::fprintf(stderr, "Error : Can't create folder %s !\n", TaPackagerSystemPath(folder).GetText());
    return false;
}

bool TaPackagerLoadBuildFile(const TTaString<char>& path, CTaConfigurationManager& configurations)
{
    if (!TaPackagerFileExists(path))
        return false;
    // The configuration manager takes an empty file, or XML of another root, for
    // a new build file without configurations: neither is one.
    TiXmlDocument document;
    if (!TaPackagerLoadXml(path, document) || taStrcmpNoCase(document.RootElement()->Value(), "Configurations") != 0)
        return false;
    configurations.Initialize(path.GetText());
    return configurations.IsLoaded();
}

bool TaPackagerLoadXml(const TTaString<char>& path, TiXmlDocument& document)
{
    CTaFile file;
    if (path.IsEmpty() || file.Open(path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
        return false;
    const int size = file.GetSize();
    if (size <= 0)
        return false;
    // Four NUL bytes beyond the text: TinyXML's UTF-8 reading may step past
    // the terminator.
    std::vector<char> text(static_cast<size_t>(size) + 5, 0);
    if (file.Read(text.data(), size) != size)
        return false;
    // TinyXML nests by recursion and compares each attribute with the earlier
    // ones of its element: refuse what would run it out of stack or time.
    STaXmlShape limits;
    limits.Depth = TA_SCRIPT_TREE_MAX_DEPTH;
    limits.Attributes = TA_XML_MAX_ATTRIBUTES;
    const STaXmlShape shape = TaMeasureXmlShape(text.data(), limits);
    if (shape.Depth > limits.Depth || shape.Attributes > limits.Attributes)
        return false;
    document.Clear();
    document.Parse(text.data(), nullptr, TIXML_ENCODING_UNKNOWN);
    return !document.Error() && document.RootElement() != nullptr;
}

bool TaPackagerSaveXml(const TiXmlDocument& document, const TTaString<char>& path)
{
    TiXmlPrinter printer;
    if (!document.Accept(&printer))
        return false;
    return TaPackagerWriteTextFile(path, printer.CStr(), false) == e_packager_write_ok;
}
