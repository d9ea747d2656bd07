/*
 * Works on paths as plain text and searches folders for files. The public functions copy their
 * input into a std::string, change it there with the helpers ending in "Of", and convert the
 * result back. What counts as a separator is decided by one shared table of character classes, in
 * which '/' and '\' are equal. The file search relies on the folder walk, whose entries end in
 * '/', so that a name can be appended directly.
 */
#include "TaFBXAnimPath.h"

#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Bits of one table entry. A separator carries both, so it is a delimiter too, while ':' is a
// delimiter only.
enum : uint8_t
{
    TA_PATH_CLASS_DELIMITER = 1,
    TA_PATH_CLASS_SEPARATOR = 2,
};

struct STaPathCharClasses
{
    uint8_t Classes[256] = {};
    STaPathCharClasses()
    {
        Classes[static_cast<unsigned char>(':')] = TA_PATH_CLASS_DELIMITER;
        Classes[static_cast<unsigned char>('\\')] = TA_PATH_CLASS_DELIMITER | TA_PATH_CLASS_SEPARATOR;
        Classes[static_cast<unsigned char>('/')] = TA_PATH_CLASS_DELIMITER | TA_PATH_CLASS_SEPARATOR;
    }
};

const STaPathCharClasses& TaPathCharClasses()
{
    // Built on the first call and then shared; C++ makes this initialisation happen once even with
    // several threads. TaPathInitCharClasses merely brings that first call forward.
    static const STaPathCharClasses s_classes;
    return s_classes;
}

// Folds only 'A' to 'Z', whatever the locale; other bytes, such as those of UTF-8 sequences, pass
// unchanged.
char TaPathFoldLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char TaPathFoldUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Null becomes empty text, which lets the functions that read their arguments through here accept
// null.
std::string TaPathText(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

TTaString<char> TaPathString(const std::string& text)
{
    return TTaString<char>(text.c_str());
}

// Index of the last separator, or npos.
size_t TaPathLastSeparator(const std::string& path)
{
    // i stays one above the index tested, so the unsigned counter can stop at 0 without wrapping.
    for (size_t i = path.size(); i > 0; --i)
        if (TaPathIsSeparator(path[i - 1]))
            return i - 1;
    return std::string::npos;
}

std::string TaPathFileNameOf(const std::string& path)
{
    const size_t separator = TaPathLastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Cuts at the last '.' and adds ext with one dot, whether or not ext brings its own: "walk.fbx"
// with "anm" or ".anm" gives "walk.anm". A null or empty ext only removes the old extension.
void TaPathSetExtensionOf(std::string& path, const char* ext)
{
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        path.resize(dot);
    if (ext != nullptr && ext[0] != '\0')
    {
        if (ext[0] != '.')
            path += '.';
        path += ext;
    }
}

void TaPathConvertOf(std::string& path, uint32_t flags)
{
    for (char& c : path)
    {
        if ((flags & TA_PATH_FORWARD_SLASHES) != 0 && c == '\\')
            c = '/';
        // Lower case wins when both case flags are set.
        if ((flags & TA_PATH_LOWER_CASE) != 0)
            c = TaPathFoldLower(c);
        else if ((flags & TA_PATH_UPPER_CASE) != 0)
            c = TaPathFoldUpper(c);
    }
}

std::string TaPathLowerOf(std::string text)
{
    for (char& c : text)
        c = TaPathFoldLower(c);
    return text;
}
} // namespace

void TaPathInitCharClasses()
{
    TaPathCharClasses();
}

bool TaPathIsDelimiter(char c)
{
    // char may be signed, so without the cast a byte above 127 would give a negative index.
    return (TaPathCharClasses().Classes[static_cast<unsigned char>(c)] & TA_PATH_CLASS_DELIMITER) != 0;
}

bool TaPathIsSeparator(char c)
{
    return (TaPathCharClasses().Classes[static_cast<unsigned char>(c)] & TA_PATH_CLASS_SEPARATOR) != 0;
}

void TaPathCopy(TTaString<char>& out, const char* text, int32_t count)
{
    // out is emptied before text is read, so text must not point into out.
    out = "";
    TaPathAppend(out, text, count);
}

void TaPathAppend(TTaString<char>& out, const char* text, int32_t count)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    // A count below 1 takes the whole text; otherwise count is an upper limit: "walk" with 2
    // appends "wa", with 9 all four characters.
    const size_t taken = count < 1 ? length : std::min(length, static_cast<size_t>(count));
    out += TTaString<char>(std::string(text, taken).c_str());
}

void TaPathToLower(TTaString<char>& path)
{
    std::string text = TaPathLowerOf(path.GetText());
    path = text.c_str();
}

void TaPathToUpper(TTaString<char>& path)
{
    std::string text = path.GetText();
    TaPathConvertOf(text, TA_PATH_UPPER_CASE);
    path = text.c_str();
}

int TaPathCompareNoCase(const char* a, const char* b)
{
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    for (;; ++left, ++right)
    {
        const int l = static_cast<unsigned char>(TaPathFoldLower(static_cast<char>(*left)));
        const int r = static_cast<unsigned char>(TaPathFoldLower(static_cast<char>(*right)));
        // The zero test matters only when both characters are equal, so the loop ends at the first
        // difference or at the common end. A text that is the start of the other sorts first:
        // "Walk" against "walk2" gives 0 - 50 = -50.
        if (l != r || l == 0)
            return l - r;
    }
}

void TaPathConvert(TTaString<char>& path, uint32_t flags)
{
    std::string text = path.GetText();
    TaPathConvertOf(text, flags);
    path = text.c_str();
}

// "c:\data\walk.fbx" gives Drive "c", Folder "data", Name "walk" and Extension "fbx". A last
// component without a usable dot counts as a folder: "/data/walk" gives Folder "/data/walk" and an
// empty Name.
void TaPathSplit(const char* path, STaPathParts& parts)
{
    const std::string text = TaPathText(path);
    parts = STaPathParts();

    // The drive: the text before ':' when ':' is the first delimiter.
    size_t begin = 0;
    // The search ends at the first delimiter of either kind, so the ':' in "a/b:c" does not make a
    // drive.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (!TaPathIsDelimiter(text[i]))
            continue;
        if (text[i] == ':')
        {
            parts.Drive = TaPathString(text.substr(0, i));
            begin = i + 1;
        }
        break;
    }

    // The file name: the last component, when the path does not end with a
    // separator and that component holds a '.' before its last character.
    size_t end = text.size();
    size_t lastDelimiter = std::string::npos;
    for (size_t i = text.size(); i > begin; --i)
        if (TaPathIsDelimiter(text[i - 1]))
        {
            lastDelimiter = i - 1;
            break;
        }
    const size_t componentBegin = lastDelimiter == std::string::npos ? begin : lastDelimiter + 1;
    const std::string component = text.substr(componentBegin);
    const size_t dot = component.rfind('.');
    // A dot in last place does not make a file name, which keeps "." and ".." in the folder part.
    if (!component.empty() && dot != std::string::npos && dot + 1 < component.size())
    {
        parts.Name = TaPathString(component.substr(0, dot));
        parts.Extension = TaPathString(component.substr(dot + 1));
        end = componentBegin;
    }

    // The folder, without trailing delimiters; leading delimiters are dropped
    // too, except the '/' of a path from the root (it stands where a drive would).
    while (end > begin && TaPathIsDelimiter(text[end - 1]))
        --end;
    // Tested against the full text and not against end: for "/" alone the trimming has already
    // brought end to 0, and the root must still be kept as "/".
    const bool fromRoot = parts.Drive.IsEmpty() && begin < text.size() && TaPathIsSeparator(text[begin]);
    while (begin < end && TaPathIsDelimiter(text[begin]))
        ++begin;
    std::string folder = text.substr(begin, end - begin);
    if (fromRoot)
        folder.insert(folder.begin(), '/');
    parts.Folder = TaPathString(folder);
}

TTaString<char> TaPathGetFileName(const char* path)
{
    return TaPathString(TaPathFileNameOf(TaPathText(path)));
}

void TaPathSetExtension(TTaString<char>& path, const char* ext)
{
    std::string text = path.GetText();
    TaPathSetExtensionOf(text, ext);
    path = text.c_str();
}

TTaString<char> TaPathGetFileNameWithExtension(const char* path, const char* ext)
{
    // A null or empty ext removes the extension here, whereas TaPathBuild then leaves it as it is.
    std::string name = TaPathFileNameOf(TaPathText(path));
    TaPathSetExtensionOf(name, ext);
    return TaPathString(name);
}

TTaString<char> TaPathBuild(const char* folder, const char* path, const char* ext, uint32_t flags)
{
    std::string text = TaPathText(folder);
    // A slash is added only where needed: "out" and "out/" with "src/walk.fbx" and "anm" both give
    // "out/walk.anm". An empty folder gets none, so the result is not moved to the root.
    if (!text.empty() && !TaPathIsSeparator(text.back()))
        text += '/';
    std::string name = TaPathFileNameOf(TaPathText(path));
    if (ext != nullptr && ext[0] != '\0')
        TaPathSetExtensionOf(name, ext);
    text += name;
    // The flags act on the joined text, so the folder part is changed too.
    TaPathConvertOf(text, flags);
    return TaPathString(text);
}

TTaString<char> TaPathGetExtension(const char* path)
{
    const std::string text = TaPathText(path);
    const size_t separator = TaPathLastSeparator(text);
    const size_t dot = text.rfind('.');
    // A dot ahead of the last separator belongs to a folder: "out.d/walk" has no extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return TTaString<char>("");
    return TaPathString(text.substr(dot + 1));
}

bool TaPathCreateDirectories(const char* path, int& error)
{
    error = 0;
    const std::string text = TaPathText(path);
    if (text.empty())
    {
        error = ENOENT;
        return false;
    }
    size_t componentBegin = 0;
    // i runs up to the size itself, so the last component is handled without a closing separator.
    // For "out/a" the folders created are "out" and then "out/a".
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size() && !TaPathIsSeparator(text[i]))
            continue;
        const std::string component = text.substr(componentBegin, i - componentBegin);
        componentBegin = i + 1;
        // Leading or doubled separators give empty components. These, "." and ".." need no folder
        // of their own, but stay in the prefix used for the next one.
        if (component.empty() || component == "." || component == "..")
            continue;
        // Cleared first so that an older errno is not reported as the reason; ENOENT stands in
        // when the failed call sets none.
        errno = 0;
        if (TaOsCreateDirectory(text.substr(0, i).c_str()) == e_os_create_directory_failed)
        {
            error = errno != 0 ? errno : ENOENT;
            return false;
        }
    }
    return true;
}

void TaPathFindDirectories(const char* root, CTaArray<TTaString<char>>& list, bool recursive)
{
    std::string text = TaPathText(root);
    TaPathConvertOf(text, TA_PATH_FORWARD_SLASHES | TA_PATH_LOWER_CASE);
    STaPathParts parts;
    // Only the drive and the folder are used, so a root of "data/walk.fbx" searches "data".
    TaPathSplit(text.c_str(), parts);
    std::string folder;
    // The split drops the separator after the drive, so it is put back: "c:\data" becomes
    // "c:/data".
    if (!parts.Drive.IsEmpty())
        folder = std::string(parts.Drive.GetText()) + ":/";
    folder += parts.Folder.GetText();
    if (folder.empty())
        folder = "."; // the current folder
    if (!TaOsIsDirectory(folder.c_str()))
        return;
    if (folder.back() != '/')
        folder += '/';

    // Folders already listed, by identity: a link back to an enclosing folder
    // is entered only once, so the walk always ends.
    std::set<std::pair<uint64_t, uint64_t>> visited;
    uint64_t device = 0;
    uint64_t inode = 0;
    if (TaOsGetIdentity(folder.c_str(), device, inode))
        visited.insert({device, inode});

    const int32_t first = list.GetCount();
    list.Add(TaPathString(folder));
    if (!recursive)
        return;
    // The list serves as the queue of the walk: sub-folders added below are reached by this same
    // loop, level by level. Starting at first leaves entries the caller already had untouched.
    for (int32_t index = first; index < list.GetCount(); ++index)
    {
        // A copy, because Add may move the array's elements while the path is still needed.
        const std::string current = list[index].GetText();
        std::vector<STaOsDirectoryEntry> entries;
        if (!TaOsListDirectory(current.c_str(), entries))
            continue;
        for (const STaOsDirectoryEntry& entry : entries)
        {
            // The leading dot excludes ".", ".." and hidden folders.
            if (!entry.IsDirectory || entry.Name.empty() || entry.Name[0] == '.')
                continue;
            if (!visited.insert({entry.Device, entry.Inode}).second)
                continue;
            list.Add(TaPathString(current + TaPathLowerOf(entry.Name) + "/"));
        }
    }
}

int32_t TaPathFindFiles(const char* root, const char* const* patterns, int32_t patternCount,
                        CTaArray<TTaString<char>>& list, bool recursive)
{
    CTaArray<TTaString<char>> folders;
    TaPathFindDirectories(root, folders, recursive);
    // Results are grouped by pattern and then by folder, and a file that matches two patterns is
    // listed twice.
    for (int32_t p = 0; p < patternCount; ++p)
    {
        if (patterns == nullptr || patterns[p] == nullptr)
            continue;
        for (int32_t f = 0; f < folders.GetCount(); ++f)
        {
            std::vector<STaOsDirectoryEntry> entries;
            if (!TaOsListDirectory(folders[f].GetText(), entries))
                continue;
            for (const STaOsDirectoryEntry& entry : entries)
            {
                if (entry.IsDirectory || !TaOsMatchFileName(patterns[p], entry.Name.c_str()))
                    continue;
                list.Add(TaPathString(std::string(folders[f].GetText()) + TaPathLowerOf(entry.Name)));
            }
        }
    }
    // Counts the whole list, including entries it held before the call.
    return list.GetCount();
}

TTaString<char> TaPathFormatDigits(int32_t count, uint64_t value)
{
    if (count < 1)
        return TTaString<char>("");
    std::string digits(static_cast<size_t>(count), '0');
    // Digits are filled in from the right over the zeros: count 3 turns 7 into "007". Higher
    // digits that do not fit are dropped, so 1234 gives "234".
    for (size_t i = digits.size(); i > 0 && value != 0; --i)
    {
        digits[i - 1] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return TaPathString(digits);
}

TTaString<char> TaFormatNumberedName(const char* text, int32_t count, uint64_t value)
{
    // "bone_" with count 3 and value 7 gives "bone_007".
    return TaPathString(TaPathText(text) + TaPathFormatDigits(count, value).GetText());
}

TTaString<char> TaFormatHex64(uint64_t value)
{
    static const char s_digits[] = "0123456789ABCDEF";
    char text[17];
    // Each step writes the lowest four bits, from the last place to the first, so there are always
    // 16 digits: 255 gives "00000000000000FF".
    for (int i = 15; i >= 0; --i)
    {
        text[i] = s_digits[value & 0xF];
        value >>= 4;
    }
    text[16] = '\0';
    return TTaString<char>(text);
}
