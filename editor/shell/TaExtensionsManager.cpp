/*
 * Finds the ".configext" files in the extension base folder, builds package objects from them and
 * passes editor events on to those packages. The manager owns the packages, while the current
 * project holds a list of extension names; EachListed joins the two by name, and the methods that
 * release, unload or destroy extensions work through it. ReleaseAllExtensions and
 * ReloadAllExtensions form a pair: the first notes identifiers in m_aAwaiting, the second puts
 * those extensions back.
 */
#include "shell/TaExtensionsManager.h"

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "shell/QTaEditorGuiManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

namespace
{
// Plain concatenation that adds no separator, so a folder passed as `a` must already end in one. A
// null text counts as empty.
TTaString<char> Join(const TTaString<char>& a, const QString& b)
{
    return TTaString<char>((QString::fromUtf8(a.GetText() ? a.GetText() : "") + b).toUtf8().constData());
}

QString Q(const TTaString<char>& text) { return QString::fromUtf8(text.GetText() ? text.GetText() : ""); }

// Loads a configuration file; a file that does not load shows the warning box.
bool LoadConfig(CTaScriptTree& tree, const TTaString<char>& path)
{
    // Only the name used for loading gets forward slashes; the warning shows the path as it was
    // given.
    QString onDisk = Q(path);
    onDisk.replace('\\', '/');
    CTaScriptTreeSerializerXML reader;
    // A file that parses but has no root node counts as failed, which lets callers use GetRootNode
    // without a null test.
    if (reader.Load(tree, TTaString<char>(onDisk.toUtf8().constData())) && tree.GetRootNode())
        return true;
    QMessageBox::warning(nullptr, "Fail to load config extension file",
                         "ERROR : Config extension file : " + Q(path) + " doesn't exist");
    return false;
}

// Parses the file anew on each call. The result is empty when the file does not load, when its
// root is not "extension" or when the attribute is missing, so a caller cannot tell these cases
// apart.
TTaString<char> RootAttribute(const TTaString<char>& path, const char* name)
{
    CTaScriptTree tree;
    if (!LoadConfig(tree, path))
        return TTaString<char>();
    const CTaScriptTreeNode* root = tree.GetRootNode();
    if (!(root->GetIdentifier() == CTaIdentifier("extension")))
        return TTaString<char>();
    const CTaScriptTreeAttribute* attribute = root->FindAttribute(CTaIdentifier(name));
    return attribute ? attribute->GetValue() : TTaString<char>();
}

CTaProject* Project() { return CTaProjectManager::GetInstance()->GetCurrentProject(); }
} // namespace

CTaExtensionsManager* CTaExtensionsManager::GetInstance()
{
    // The lambda runs once, on the first call, so the folder is scanned at that moment. Code
    // reached from Initialize must not call GetInstance, because re-entering a static's
    // initialisation is undefined behaviour.
    static CTaExtensionsManager* manager = [] {
        auto* created = new CTaExtensionsManager;
        created->Initialize();
        return created;
    }();
    return manager;
}

TTaString<char> CTaExtensionsManager::GetExtensionNameByConfigFile(const TTaString<char>& path)
{
    return RootAttribute(path, "name");
}

TTaString<char> CTaExtensionsManager::GetExtensionIdentifierByConfigFile(const TTaString<char>& path)
{
    return RootAttribute(path, "identifier");
}

TTaString<char> CTaExtensionsManager::GetExtensionStyleSheetByConfigFile(const TTaString<char>& path)
{
    CTaScriptTree tree;
    if (!LoadConfig(tree, path))
        return TTaString<char>();
    // The style name sits on a "style" child of the root, not on the root itself, so RootAttribute
    // cannot fetch it. A missing child or attribute gives an empty text.
    const CTaScriptTreeNode* style = tree.GetRootNode()->FindChild(CTaIdentifier("style"));
    const CTaScriptTreeAttribute* name = style ? style->FindAttribute(CTaIdentifier("name")) : nullptr;
    return name ? name->GetValue() : TTaString<char>();
}

TTaString<char> CTaExtensionsManager::GetExtensionDirectoryByIdentifier(const TTaString<char>& identifier)
{
    return CTaExtension::GetExtensionDirectoryByName(identifier);
}

TTaString<char> CTaExtensionsManager::GetExtensionBinaryFileByIdentifier(const TTaString<char>& identifier)
{
    return CTaExtension::GetExtensionBinaryFileByName(identifier);
}

TTaString<char> CTaExtensionsManager::GetExtensionGuiFileByIdentifier(const TTaString<char>& identifier)
{
    // Relies on the directory text ending in a separator: "ext/a/" gives "ext/a/gui.xml".
    return Join(GetExtensionDirectoryByIdentifier(identifier), "gui.xml");
}

TTaString<char> CTaExtensionsManager::GetExtensionConfigFileByIdentifier(const TTaString<char>& identifier)
{
    return Join(GetExtensionBaseDirectory(), Q(identifier) + ".configext");
}

// Looks at the base folder only, not at its subfolders, and calls `found` in name order ignoring
// case. The suffix is what follows the last dot and is compared case-sensitively, so
// "a.b.configext" is taken and "a.CONFIGEXT" is not; isFile drops folders with such a name. The
// path handed on keeps the base directory's own spelling, without the slash conversion.
void CTaExtensionsManager::Scan(const std::function<void(const TTaString<char>& path)>& found) const
{
    QString folder = Q(GetExtensionBaseDirectory());
    folder.replace('\\', '/');
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries)
        if (!entry.fileName().isEmpty() && entry.suffix() == "configext" && entry.isFile())
            found(Join(GetExtensionBaseDirectory(), entry.fileName()));
}

// Reads the file three times, once per value. The binary and GUI paths are derived from the
// identifier, not from the name.
void CTaExtensionsManager::Append(const TTaString<char>& path)
{
    const TTaString<char> name = GetExtensionNameByConfigFile(path);
    const TTaString<char> identifier = GetExtensionIdentifierByConfigFile(path);
    const TTaString<char> style = GetExtensionStyleSheetByConfigFile(path);
    auto extension = std::make_unique<CTaExtension>();
    extension->Initialize(name, identifier, GetExtensionBinaryFileByIdentifier(identifier),
                          GetExtensionGuiFileByIdentifier(identifier), style, path);
    // Each package lives in its own heap object, so pointers returned by the Find methods stay
    // valid when the vector grows.
    m_extensions.push_back(std::move(extension));
}

void CTaExtensionsManager::Initialize()
{
    // Destroys the present packages, so pointers obtained from the Find methods earlier must not
    // be used afterwards.
    m_extensions.clear();
    m_aAwaiting = CTaArray<CTaIdentifier>();
    Scan([this](const TTaString<char>& path) { Append(path); });
}

// The first match in m_extensions wins when identifiers repeat. The returned pointer stays owned
// by the manager; null means no match.
CTaExtension* CTaExtensionsManager::FindExtensionByIdentifier(const CTaIdentifier& identifier) const
{
    for (const std::unique_ptr<CTaExtension>& extension : m_extensions)
        if (extension->GetIdentifier() == identifier)
            return extension.get();
    return nullptr;
}

// The project's list stores names, so EachListed depends on this lookup; with duplicate names only
// the first package is reached.
CTaExtension* CTaExtensionsManager::FindExtensionByName(const TTaString<char>& name) const
{
    for (const std::unique_ptr<CTaExtension>& extension : m_extensions)
        if (extension->GetName() == name)
            return extension.get();
    return nullptr;
}

CTaArray<TTaString<char>> CTaExtensionsManager::GetAvailableExtensionName() const
{
    CTaArray<TTaString<char>> names;
    for (const std::unique_ptr<CTaExtension>& extension : m_extensions)
        names.Add(extension->GetName());
    return names;
}

// The event methods from here on wrap their arguments in a lambda and leave the choice of
// receivers to Broadcast.
void CTaExtensionsManager::OnPreUpdate() { Broadcast([](CTaExtension& e) { e.OnPreUpdate(); }); }
void CTaExtensionsManager::OnPostUpdate(float ms) { Broadcast([ms](CTaExtension& e) { e.OnPostUpdate(ms); }); }
void CTaExtensionsManager::OnCreateObject(void* o) { Broadcast([o](CTaExtension& e) { e.OnCreateObject(o); }); }
void CTaExtensionsManager::OnDestroyObject(void* o) { Broadcast([o](CTaExtension& e) { e.OnDestroyObject(o); }); }
void CTaExtensionsManager::OnChangeProperties(const CTaArray<void*>& objects,
                                              const CTaArray<CTaReflectionInformation>& members, bool first)
{
    Broadcast([&](CTaExtension& e) { e.OnChangeProperties(objects, members, first); });
}
void CTaExtensionsManager::OnChangeObjectName(const TTaString<char>& oldName, const TTaString<char>& newName)
{
    Broadcast([&](CTaExtension& e) { e.OnChangeObjectName(oldName, newName); });
}
void CTaExtensionsManager::OnAddDataSet(const CTaArray<void*>& objects, const CTaIdentifier& identifier)
{
    Broadcast([&](CTaExtension& e) { e.OnAddDataSet(objects, identifier); });
}
void CTaExtensionsManager::OnRemoveDataSet(const CTaArray<void*>& objects, const CTaIdentifier& identifier)
{
    Broadcast([&](CTaExtension& e) { e.OnRemoveDataSet(objects, identifier); });
}
void CTaExtensionsManager::OnLevelLoaded(const CTaIdentifier& l) { Broadcast([&](CTaExtension& e) { e.OnLevelLoaded(l); }); }
void CTaExtensionsManager::OnLevelReleased(const CTaIdentifier& l)
{
    Broadcast([&](CTaExtension& e) { e.OnLevelReleased(l); });
}

void CTaExtensionsManager::OnPluginStarted(const CTaIdentifier& level)
{
    Broadcast([&](CTaExtension& e) { e.OnPluginStarted(level); });
    // The listener is optional and hears of the event after the packages have.
    if (m_listener)
        m_listener("OnPluginStarted", level);
}

void CTaExtensionsManager::OnPluginStoped(const CTaIdentifier& level)
{
    Broadcast([&](CTaExtension& e) { e.OnPluginStoped(level); });
    // The listener gets the event as text, so code comparing it has to use this exact spelling.
    if (m_listener)
        m_listener("OnPluginStoped", level);
}

// Calls `act` for each name the current project lists that has a package, in
// the list's order as it was on entry; names without a package are skipped
// and stay listed. Nothing without a current project.
void CTaExtensionsManager::EachListed(const std::function<void(CTaProject&, const TTaString<char>&, CTaExtension&)>& act)
{
    CTaProject* project = Project();
    if (!project)
        return;
    // A copy, because some callbacks remove the name from the project during the loop. On the live
    // list [A, B, C], removing A at i = 0 would move B to 0, and i = 1 would skip it. The copy
    // also keeps the name passed to `act` valid after the removal.
    const CTaArray<TTaString<char>> names = project->GetExtensions();
    for (int32_t i = 0; i < names.GetCount(); ++i)
        if (CTaExtension* extension = FindExtensionByName(names[i]))
            act(*project, names[i], *extension);
}

void CTaExtensionsManager::ReloadExtensions()
{
    QTaEditorGuiManager::GetInstance()->RemoveAllImportedGuiObject();
    // Every listed extension is deactivated; the list stays as it was.
    EachListed([](CTaProject&, const TTaString<char>&, CTaExtension& extension) { extension.DeActivateExtension(); });
}

// Takes the listed extensions out of the project and remembers their identifiers for
// ReloadAllExtensions. The note is emptied first, so a second call before the reload finds those
// names no longer listed and loses what the first call recorded.
void CTaExtensionsManager::ReleaseAllExtensions()
{
    m_aAwaiting = CTaArray<CTaIdentifier>();
    EachListed([this](CTaProject& project, const TTaString<char>& name, CTaExtension& extension) {
        project.RemoveExtension(name);
        m_aAwaiting.Add(extension.GetIdentifier());
        extension.DeActivateExtension();
    });
}

void CTaExtensionsManager::ReloadAllExtensions()
{
    // Adds packages only for names not known yet. A known package is kept as it is, so later edits
    // to its config file are not picked up here.
    Scan([this](const TTaString<char>& path) {
        if (!FindExtensionByName(GetExtensionNameByConfigFile(path)))
            Append(path);
    });
    if (CTaProject* project = Project())
        for (int32_t i = 0; i < m_aAwaiting.GetCount(); ++i)
            if (CTaExtension* extension = FindExtensionByIdentifier(m_aAwaiting[i]))
            {
                // Extensions return in the order they were released, each listed in the project
                // before it is activated. An identifier without a package is passed over.
                project->AddExtension(extension->GetName());
                extension->ActivateExtension();
            }
    // Cleared even when there is no current project, so a release can be undone only once.
    m_aAwaiting = CTaArray<CTaIdentifier>();
}

// Unlike ReleaseAllExtensions, this leaves m_aAwaiting alone, so a later ReloadAllExtensions does
// not bring these extensions back. The packages stay in m_extensions and can still be found by
// name.
void CTaExtensionsManager::UnloadExtensions()
{
    QTaEditorGuiManager::GetInstance()->RemoveAllImportedGuiObject();
    EachListed([](CTaProject& project, const TTaString<char>& name, CTaExtension& extension) {
        extension.DeActivateExtension();
        project.RemoveExtension(name);
    });
}

void CTaExtensionsManager::ReleaseExtensions()
{
    QTaEditorGuiManager::GetInstance()->RemoveAllImportedGuiObject();
    // Each listed extension once; the list stays as it is.
    EachListed([](CTaProject&, const TTaString<char>&, CTaExtension& extension) { extension.Release(); });
}

// Differs from ReleaseExtensions in also removing each name from the project, and does so before
// the release. The package objects themselves remain in m_extensions.
void CTaExtensionsManager::DestroyExtensions()
{
    QTaEditorGuiManager::GetInstance()->RemoveAllImportedGuiObject();
    EachListed([](CTaProject& project, const TTaString<char>& name, CTaExtension& extension) {
        project.RemoveExtension(name);
        extension.Release();
    });
}
