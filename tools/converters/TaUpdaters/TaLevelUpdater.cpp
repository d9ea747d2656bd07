#include "TaUpdaters/TaLevelUpdater.h"

#include "TaUpdaters/TaXmlWellFormed.h"
#include "files/TaFile.h"
#include "files/TaFileHandle.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsMemory.h"

#include <cstdio>
#include <cstring>

ETaLevelUpdateResult TaUpdateLevelFile(const TTaString<char>& path, const STaLevelUpgradeStep* chain, int count)
{
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, false) !=
            e_file_system_error_none ||
        !handle)
    {
        printf("Cannot open file %s\n", path.GetText());
        return e_level_update_open_failed;
    }
    // The text is read once and parsed where it lies; when TinyXML parses it,
    // it is kept for the well-formedness check that comes before a rewrite. `size` bytes of it are
    // the file; the NUL bytes after them end it for the parser. A large level
    // is held in huge pages where the system offers them (fewer page faults).
    CTaOsLargeBlock text;
    size_t size = 0;
    {
        CTaFile file(handle);
        const int fileSize = file.GetSize();
        if (fileSize > 0 && text.Allocate(static_cast<size_t>(fileSize) + TA_XML_TEXT_PADDING) &&
            file.Read(text.GetData(), fileSize) == fileSize)
        {
            size = static_cast<size_t>(fileSize);
            std::memset(text.GetData() + size, 0, TA_XML_TEXT_PADDING);
        }
    }
    CTaFileSystemUnCached::Close(handle);
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    // One pass of expat both checks the document and builds the tree, for
    // the texts where that tree is sure to be the one TinyXML's parse builds;
    // any other text is parsed by TinyXML and checked apart below, as before.
    const bool wellFormed = size > 0 && TaParseWellFormedXmlTree(text.GetData(), size, tree);
    const bool loaded = wellFormed || (size > 0 && xml.ParsePadded(tree, text.GetData()));
    if (!loaded || !tree.GetRootNode())
    {
        printf("Cannot load XML from file %s\n", path.GetText());
        return e_level_update_load_failed;
    }
    // Checked already: the text is not needed again, and the steps and the
    // save that follow are the run's peak.
    if (wellFormed)
        text.Release();

    CTaScriptTreeNode* root = tree.GetRootNode();
    // Any well-formed XML would take the steps (a version and an object list
    // added to a project file): only levels and prefabs are upgraded.
    if (root->GetIdentifier() != CTaIdentifier("level") && root->GetIdentifier() != CTaIdentifier("prefab"))
    {
        const char* name = root->GetIdentifier().GetName();
        printf("Not a level or prefab file %s: its root element is <%s>\n", path.GetText(), name ? name : "");
        return e_level_update_not_a_level;
    }
    TTaString<char> current = GetLevelFileVersion(root);
    int first = 0;
    while (first < count && !IsVersionLower(current, chain[first].Target))
        ++first;
    if (first < count && !wellFormed && !TaIsWellFormedXmlDocument(text.GetData(), size))
    {
        // TinyXML read it leniently (a second root, an undefined entity...):
        // the tree is not what the file says, and writing it back would lose
        // the difference.
        printf("Failed to update file %s to %s\n", path.GetText(), chain[first].Target);
        return e_level_update_not_well_formed;
    }
    bool changed = false;
    for (int i = first; i < count; ++i)
    {
        if (!IsVersionLower(current, chain[i].Target))
            continue;
        fputs(chain[i].Line, stdout);
        if (!chain[i].Step(root))
        {
            // Nothing has been written yet: the file keeps its old version
            // rather than a half-upgraded tree.
            printf("Failed to update file %s to %s\n", path.GetText(), chain[i].Target);
            return e_level_update_step_failed;
        }
        current = chain[i].Target;
        changed = true;
    }
    if (!changed)
        return e_level_update_current;
    // The serializer writes a temporary file and renames it over the old one
    // only once it is complete.
    if (!xml.Save(tree, path))
    {
        printf("Failed to save file %s\n", path.GetText());
        return e_level_update_save_failed;
    }
    return e_level_update_updated;
}

ETaLevelUpdateResult TaUpdateLevelFile(const TTaString<char>& path)
{
    int count = 0;
    const STaLevelUpgradeStep* chain = TaGetLevelUpgradeChain(count);
    return TaUpdateLevelFile(path, chain, count);
}

int TaLevelUpdaterMain(int argc, const char* const* argv)
{
    if (argc < 2)
    {
        fputs("TaLevelUpdater <level file>\n", stdout);
        return -1;
    }
    const ETaLevelUpdateResult result = TaUpdateLevelFile(TTaString<char>(argv[1]));
    fflush(stdout);
    return result == e_level_update_current || result == e_level_update_updated ? 0 : -1;
}
