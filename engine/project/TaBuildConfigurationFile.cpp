/*
 * Edits attributes of script-tree elements in place, frees detached subtrees, puts an owner-only
 * file on disk and undoes entity escaping in held texts. The functions share no state and do not
 * call each other. The two that take a node accept null and then do nothing, while the file
 * function reports each failure through its result.
 */
#include "project/TaBuildConfigurationFile.h"

#include "files/TaFile.h"
#include "files/TaScriptTreeNode.h"
#include "platform/os/TaOsFile.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

void TaBuildConfigSetAttribute(CTaScriptTreeNode* element, const CTaIdentifier& identifier,
                               const TTaString<char>& text)
{
    if (!element)
        return;
    if (CTaScriptTreeAttribute* attribute = element->FindAttribute(identifier))
        attribute->SetValue(text);
    else
        element->AddAttribute(CTaScriptTreeAttribute(identifier, text));
}

void TaBuildConfigDeleteNode(CTaScriptTreeNode* node)
{
    if (!node)
        return;
    node->Empty(); // a node's destructor does not free its children
    delete node;
}

bool TaBuildConfigMakeOwnerOnlyFile(const TTaString<char>& path)
{
    if (path.IsEmpty())
        return false;
    {
        // Appending creates a missing file and leaves an existing one as it is.
        CTaFile file;
        if (file.Open(path, e_file_system_open_mode_append_binary, false) != e_file_system_error_none)
            return false;
        if (file.Close() != e_file_system_error_none)
            return false;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    // Replacing drops the group, other and special bits an existing file had, instead of adding to
    // them. This overload reports failure through the error code and does not throw, so the result
    // can be returned after the cache is refreshed.
    fs::permissions(fs::path(TaOsResolvePath(path.GetText())), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, error);
    TaOsForgetPathCacheAttributes(TaOsResolvePath(path.GetText()).c_str());  // the mode changed beside the file layer
    return !error;
}

TTaString<char> TaBuildConfigDecodeEntities(const TTaString<char>& text)
{
    struct SEntity
    {
        const char* name;
        char character;
    };
    static const SEntity s_entities[] = {
        {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'},
    };
    std::string out;
    const char* p = text.GetText();
    while (*p)
    {
        bool decoded = false;
        if (*p == '&')
        {
            for (const SEntity& entity : s_entities)
            {
                const size_t length = std::strlen(entity.name);
                // The comparison stops at the terminator, so a cut-off "&qu" at the end of the
                // text matches nothing and is not read past.
                if (std::strncmp(p, entity.name, length) == 0)
                {
                    out += entity.character;
                    p += length;
                    decoded = true;
                    break;
                }
            }
        }
        // An '&' that begins no listed entity is copied like any other character: "a&b &lt;" gives
        // "a&b <".
        if (!decoded)
            out += *p++;
    }
    return TTaString<char>(out.c_str());
}
