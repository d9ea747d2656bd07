/*
 * Loads an extension's shared library and its XML files, ties the library's functions to menus,
 * toolbars and buttons, and passes editor events on to it. Initialize records names and paths;
 * ActivateExtension loads the library, adds the style sheet, builds the GUI and then calls the
 * library; DeActivateExtension takes this back. Forwarder objects carry Qt signals and clicks to
 * plain function addresses inside the library. Those addresses are valid only while the library is
 * loaded, so the GUI and the stored entry points go before it is unloaded.
 */
#include "extensions/TaExtension.h"

#include "app/TaPluginManager.h"
#include "files/TaDynamicLibrary.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "shell/TaGameEditorSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

#include <cstdarg>
#include <cstdio>

namespace
{
// A function-local static is built on first use, so tracing also works while other static objects
// are still being constructed.
TTaExtensionTraceSink& TraceSink()
{
    static TTaExtensionTraceSink sink;
    return sink;
}

// The editor builds its paths with backslashes; the file layers take either.
QString OnDisk(const TTaString<char>& path)
{
    // For example "Extensions\Foo\Foo.xml" becomes "Extensions/Foo/Foo.xml"; a null text becomes
    // the empty path.
    QString text = QFile::decodeName(path.GetText() ? path.GetText() : "");
    text.replace('\\', '/');
    return text;
}

TTaString<char> ToText(const QString& text)
{
    return TTaString<char>(text.toUtf8().constData());
}

// An attribute's text; the empty text when it is absent.
std::string Attribute(const CTaScriptTreeNode& node, const char* name)
{
    const CTaScriptTreeAttribute* attribute = node.FindAttribute(CTaIdentifier(name));
    // Callers cannot tell an absent attribute from an empty one.
    if (!attribute || !attribute->GetValue().GetText())
        return std::string();
    return attribute->GetValue().GetText();
}

bool Is(const CTaScriptTreeNode& node, const char* name)
{
    return node.GetIdentifier() == CTaIdentifier(name);
}

QTaEditorGuiManager* G() { return QTaEditorGuiManager::GetInstance(); }

// The cast is unchecked: T has to match the signature the library exports under this name. A
// function that is not found sets the entry to null, so no address from an earlier load stays
// behind.
template <class T>
bool Bind(const CTaDynamicLibrary& library, T& entry, const char* name)
{
    entry = reinterpret_cast<T>(library.GetFunctionAddress(name));
    return entry != nullptr;
}

void ShowStatus(const QString& message)
{
    if (QMainWindow* window = G()->GetMainWindow())
        window->statusBar()->showMessage(message);
}
} // namespace

void TaSetExtensionTraceSink(TTaExtensionTraceSink sink) { TraceSink() = std::move(sink); }

void TaExtensionTrace(const char* format, ...)
{
    // Tested before the formatting, so a trace costs next to nothing while no sink is set.
    if (!TraceSink())
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    // A longer line is cut at 1023 characters and still ends with a zero byte.
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    TraceSink()(line);
}

// Accepts a single path component: "style.css" and "..a" pass, while "", ".", "..", "a/b" and
// "a\b" do not. The backslash counts as a separator because OnDisk turns it into a slash.
bool TaIsPlainFileName(const TTaString<char>& text)
{
    const char* name = text.GetText();
    if (!name || !*name)
        return false;
    const std::string s = name;
    return s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\\') == std::string::npos;
}

// ---------------------------------------------------------------------------

void CTaFunctionSlotForward::forward()
{
    // Without a function the signal simply has no effect.
    if (m_function)
        m_function();
}

CTaPluginButton::CTaPluginButton(QWidget* parent) : QToolButton(parent) {}

// Binds up to three methods, one for each mouse button. An empty name is skipped; a name the
// library lacks ends the binding before the event filter is installed, so eventFilter forwards no
// clicks then.
void CTaPluginButton::Initialize(const TTaString<char>& leftMethod, const TTaString<char>& rightMethod,
                                 const TTaString<char>& middleMethod, const CTaDynamicLibrary& library,
                                 const CTaScriptTreeNode& node)
{
    const bool checkable = Attribute(node, "checkable") == "true";
    const std::string shortcut = Attribute(node, "shortcut");
    if (!shortcut.empty())
    {
        m_pDefaultAction = new QAction(this);
        // The default action sets the button's checkable state.
        m_pDefaultAction->setCheckable(checkable);
        setDefaultAction(m_pDefaultAction);
        m_pDefaultAction->setShortcut(QKeySequence(QString::fromStdString(shortcut)));
        // The shortcut works while any window of the application is active, not just the button's
        // own.
        m_pDefaultAction->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (checkable)
        setCheckable(true);
    // Each forwarder belongs to this button and goes with it.
    auto bind = [&](const TTaString<char>& method, CTaFunctionSlotForward*& slot, bool left) {
        if (method.IsEmpty())
            return true;
        auto function = reinterpret_cast<TTaExtensionFunction>(library.GetFunctionAddress(method.GetText()));
        if (!function)
        {
            TaExtensionTrace("Function %s address not loaded\n", method.GetText());
            return false;
        }
        TaExtensionTrace("Function %s address loaded\n", method.GetText());
        auto* forward = new CTaFunctionSlotForward(this);
        forward->SetFunction(function);
        // With a default action, a left click already triggers that action inside QToolButton.
        // m_pLeft stays null in this case, so eventFilter does not call the method a second time.
        if (left && m_pDefaultAction)
        {
            if (!connect(m_pDefaultAction, &QAction::triggered, forward, &CTaFunctionSlotForward::forward))
                TaExtensionTrace("Connect %s shortcut error\n", method.GetText());
        }
        else
            slot = forward;
        return true;
    };
    if (!bind(leftMethod, m_pLeft, true) || !bind(rightMethod, m_pRight, false) ||
        !bind(middleMethod, m_pMiddle, false))
        return;
    installEventFilter(this);
}

bool CTaPluginButton::eventFilter(QObject* object, QEvent* event)
{
    if (object == this)
    {
        auto forwarderOf = [this](Qt::MouseButton button) -> CTaFunctionSlotForward* {
            switch (button)
            {
            case Qt::LeftButton: return m_pLeft;
            case Qt::RightButton: return m_pRight;
            case Qt::MiddleButton: return m_pMiddle;
            default: return nullptr;
            }
        };
        // Only the latest press is remembered. For left down, right down, left up, the release
        // does not match the right button, so nothing is called and the memory is reset; the right
        // release then meets NoButton and calls nothing either.
        if (event->type() == QEvent::MouseButtonPress)
            m_pressed = static_cast<QMouseEvent*>(event)->button();
        else if (event->type() == QEvent::MouseButtonRelease)
        {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // One click, one call: at the release of the pressed button over
            // the button.
            const bool click = mouse->button() == m_pressed && rect().contains(mouse->pos());
            // Cleared before the forwarding, so mouse events handled inside the called function do
            // not meet the old press.
            m_pressed = Qt::NoButton;
            if (click)
                if (CTaFunctionSlotForward* forward = forwarderOf(mouse->button()))
                    forward->forward();
        }
        else if (event->type() == QEvent::Shortcut && m_pLeft)
            m_pLeft->forward();
    }
    // The event is passed on after a forwarded click too, so the button still draws its pressed
    // state and emits its own signals.
    return QToolButton::eventFilter(object, event);
}

// ---------------------------------------------------------------------------

CTaExtension::~CTaExtension() { Release(); }

namespace
{
TTaString<char>& BaseOverride()
{
    static TTaString<char> folder;
    return folder;
}
} // namespace

// The folder has to end in a separator, since names are appended directly: "D:\Ext" and "Foo"
// would give "D:\ExtFoo\". An empty folder brings back the default below the editor's directory.
void CTaExtension::SetExtensionBaseDirectory(const TTaString<char>& folder) { BaseOverride() = folder; }

TTaString<char> CTaExtension::GetExtensionBaseDirectory()
{
    if (!BaseOverride().IsEmpty())
        return BaseOverride();
    TTaString<char> dir = CTaGameEditorSettings::GetCurrentEditorDirectory();
    return ToText(QString::fromUtf8(dir.GetText() ? dir.GetText() : "") + "Extensions\\");
}

TTaString<char> CTaExtension::GetExtensionDirectoryByName(const TTaString<char>& name)
{
    return ToText(QString::fromUtf8(GetExtensionBaseDirectory().GetText()) + QString::fromUtf8(name.GetText()) + "\\");
}

// The library lies beside the extension's folder, the config file inside it. For "Foo" under
// "Extensions\" they are "Extensions\Foo.so" and "Extensions\Foo\Foo.xml".
TTaString<char> CTaExtension::GetExtensionBinaryFileByName(const TTaString<char>& name)
{
    return ToText(QString::fromUtf8(GetExtensionBaseDirectory().GetText()) + QString::fromUtf8(name.GetText()) + ".so");
}

TTaString<char> CTaExtension::GetExtensionConfigFileByName(const TTaString<char>& name)
{
    return ToText(QString::fromUtf8(GetExtensionDirectoryByName(name).GetText()) + QString::fromUtf8(name.GetText()) +
                ".xml");
}

CTaArray<TTaString<char>> CTaExtension::GetAvailableExtensionName()
{
    CTaArray<TTaString<char>> names;
    const QFileInfoList entries = QDir(OnDisk(GetExtensionBaseDirectory())).entryInfoList(QDir::Files);
    // The suffix is what follows the last dot and the complete base name what precedes it. So
    // "a.b.so" yields "a.b", from which GetExtensionBinaryFileByName builds the same file name
    // again. The comparison is case-sensitive.
    for (const QFileInfo& entry : entries)
        if (entry.suffix() == "so")
            names.Add(ToText(entry.completeBaseName()));
    return names;
}

// Takes effect once; later calls are ignored until Release clears m_initialized. The record counts
// as initialised even if the config file cannot be read; description and version then keep the
// values they had.
void CTaExtension::Initialize(const TTaString<char>& name, const TTaString<char>& identifier,
                              const TTaString<char>& libraryPath, const TTaString<char>& guiPath,
                              const TTaString<char>& styleSheet, const TTaString<char>& configPath)
{
    if (m_initialized)
        return;
    m_name = name;
    m_identifier = CTaIdentifier(identifier.GetText() ? identifier.GetText() : "");
    m_identifierText = identifier;
    m_libraryPath = libraryPath;
    m_guiPath = guiPath;
    m_styleSheet = styleSheet;
    m_configPath = configPath;
    m_initialized = true;

    CTaScriptTree tree;
    CTaScriptTreeSerializerXML reader;
    if (!reader.Load(tree, ToText(OnDisk(configPath))) || !tree.GetRootNode())
        return;
    const CTaScriptTreeNode* root = tree.GetRootNode();
    // The extension node may be the root itself or a direct child of it.
    const CTaScriptTreeNode* config = Is(*root, "extension") ? root : root->FindChild(CTaIdentifier("extension"));
    if (!config)
        return;
    if (const CTaScriptTreeNode* description = config->FindChild(CTaIdentifier("description")))
        if (const CTaScriptTreeAttribute* value = description->FindAttribute(CTaIdentifier("value")))
            m_description = value->GetWValue();
    // toFloat reads "1.5" as 1.5 and gives 0 for text that is no number.
    if (const CTaScriptTreeNode* version = config->FindChild(CTaIdentifier("version")))
        m_version = QString::fromStdString(Attribute(*version, "value")).toFloat();
}

// The result is empty both when no sheet is named and when the name is refused, so callers need a
// single test.
QString CTaExtension::StyleSheetPath() const
{
    if (m_styleSheet.IsEmpty())
        return QString();
    if (!TaIsPlainFileName(m_styleSheet))
    {
        TaExtensionTrace("Extensions : style sheet '%s' is not a plain file name !\n", m_styleSheet.GetText());
        return QString();
    }
    return OnDisk(GetExtensionDirectoryByName(m_identifierText)) +
           QFile::decodeName(m_styleSheet.GetText());
}

// Cuts out this extension's text and leaves what others appended. If the sheet is "ABC" and this
// extension added "B", "AC" remains. When the text is no longer found, the sheet stays as it is
// and only the remembered text is cleared.
void CTaExtension::RemoveStyleSheet()
{
    if (m_appendedStyle.isEmpty())
        return;
    QString sheet = qApp->styleSheet();
    const int at = sheet.lastIndexOf(m_appendedStyle);
    if (at >= 0)
    {
        sheet.remove(at, m_appendedStyle.size());
        if (sheet != qApp->styleSheet())
            qApp->setStyleSheet(sheet);
    }
    m_appendedStyle.clear();
}

// Needed whenever the library is unloaded, or the hooks would call addresses that are gone. An
// entry point added to the class needs a line here too.
void CTaExtension::ClearEntryPoints()
{
    m_pInitialize = nullptr;
    m_pRelease = nullptr;
    m_pPreUpdate = nullptr;
    m_pPostUpdate = nullptr;
    m_pCreateObject = nullptr;
    m_pDestroyObject = nullptr;
    m_pChangeProperties = nullptr;
    m_pChangeObjectName = nullptr;
    m_pAddDataSet = nullptr;
    m_pRemoveDataSet = nullptr;
    m_pLevelLoaded = nullptr;
    m_pLevelReleased = nullptr;
    m_pPluginStarted = nullptr;
    m_pPluginStoped = nullptr;
}

// Works in stages: library, required entry points, optional hooks, style sheet, GUI, and last the
// library's own initialisation. It also returns true, without doing anything, when Initialize has
// not run, so true alone does not prove that the extension is running.
bool CTaExtension::ActivateExtension()
{
    if (m_active || !m_initialized)
        return true;
    const TTaString<char>& identifierText = m_identifierText;
    // Both texts become folder names, the identifier for the style sheet and m_name for the icons,
    // so neither may hold a separator or be "..". Nothing has been loaded yet, hence no clean-up
    // on this return.
    if (!TaIsPlainFileName(identifierText) || !TaIsPlainFileName(m_name))
    {
        TaExtensionTrace("Extensions : '%s' ('%s') is not a plain file name !\n", identifierText.GetText(),
                         m_name.GetText());
        return false;
    }
    // Whatever a failed activation did is undone; the record stays initialised.
    auto fail = [this] {
        // The GUI goes first, because its forwarders hold addresses inside the library, and the
        // library goes last. The steps also fit an early failure: an empty style and null pointers
        // need no work.
        G()->RemoveImportedGuiObjectOfAnExtension(m_identifier);
        RemoveStyleSheet();
        ClearEntryPoints();
        m_pLibrary.reset();
        return false;
    };
    m_pLibrary = std::make_unique<CTaDynamicLibrary>(m_libraryPath.GetText());
    if (!m_pLibrary->Initialize())
    {
        TaExtensionTrace("Extensions : Error while loading library '%s' !", m_libraryPath.GetText());
        return fail();
    }
    const CTaDynamicLibrary& library = *m_pLibrary;
    // ExtensionInitialize and ExtensionRelease are required. The second is looked up already here,
    // so an extension that could not be shut down is refused before it has started.
    if (!Bind(library, m_pInitialize, "ExtensionInitialize"))
    {
        TaExtensionTrace("Extensions : Error while loading function '%s' in extension : '%s'!",
                         "ExtensionInitialize", m_name.GetText());
        return fail();
    }
    if (!Bind(library, m_pRelease, "ExtensionRelease"))
    {
        TaExtensionTrace("Extensions : Error while loading function '%s' in extension : '%s'!", "ExtensionRelease",
                         m_name.GetText());
        return fail();
    }
    // A missing hook is only traced; its pointer stays null and the matching method below does
    // nothing.
    auto hook = [&](auto& entry, const char* name) {
        if (!Bind(library, entry, name))
            TaExtensionTrace("Extensions : Warning while loading function '%s' in extension : '%s'!", name,
                             m_name.GetText());
    };
    hook(m_pPreUpdate, "ExtensionOnPreUpdate");
    hook(m_pPostUpdate, "ExtensionOnPostUpdate");
    hook(m_pCreateObject, "ExtensionOnCreateObject");
    hook(m_pDestroyObject, "ExtensionOnDestroyObject");
    hook(m_pChangeProperties, "ExtensionOnChangeProperties");
    hook(m_pChangeObjectName, "ExtensionOnChangeObjectName");
    hook(m_pAddDataSet, "ExtensionOnAddDataSet");
    hook(m_pRemoveDataSet, "ExtensionOnRemoveDataSet");
    hook(m_pLevelLoaded, "ExtensionOnLevelLoaded");
    hook(m_pLevelReleased, "ExtensionOnLevelReleased");
    hook(m_pPluginStarted, "ExtensionOnPluginStarted");
    hook(m_pPluginStoped, "ExtensionOnPluginStoped");

    const QString stylePath = StyleSheetPath();
    if (!stylePath.isEmpty())
    {
        QFile file(stylePath);
        // A missing or unreadable sheet is reported in the status bar and does not stop the
        // activation.
        if (!QFileInfo(stylePath).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            ShowStatus("Stylesheet not found");
        else
        {
            const QString text = QString::fromUtf8(file.readAll());
            if (!text.isEmpty())
            {
                // Appended behind the current rules, so the extension's rules win over earlier
                // ones of equal specificity. The exact text is kept because RemoveStyleSheet finds
                // it again by searching.
                const QString sheet = qApp->styleSheet() + text;
                m_appendedStyle = text;
                if (sheet.localeAwareCompare(qApp->styleSheet()) != 0)
                    qApp->setStyleSheet(sheet);
            }
        }
    }

    CTaScriptTree tree;
    CTaScriptTreeSerializerXML reader;
    // If the GUI file cannot be loaded, the activation goes on and the extension adds no menus or
    // toolbars. A loaded file with a different root node does make it fail.
    if (!reader.Load(tree, ToText(OnDisk(m_guiPath))) || !tree.GetRootNode())
        TaExtensionTrace("ERROR : Unable to load file : '%s'\n", m_guiPath.GetText());
    else
    {
        const CTaScriptTreeNode& root = *tree.GetRootNode();
        if (!Is(root, "extension"))
        {
            TaExtensionTrace("ERROR : '%s' is not a valid extension initialization file !\n", m_guiPath.GetText());
            return fail();
        }
        // The string tables get a pass of their own, because the gui nodes look up their texts
        // there; a table may thus follow the gui node in the file. For a repeated name the last
        // value holds.
        for (int i = 0; i < root.GetChildCount(); ++i)
        {
            const CTaScriptTreeNode& table = *root.GetChild(i);
            if (!Is(table, "string_table"))
                continue;
            for (int j = 0; j < table.GetChildCount(); ++j)
                if (Is(*table.GetChild(j), "string"))
                    m_stringTable[Attribute(*table.GetChild(j), "name")] = Attribute(*table.GetChild(j), "value");
        }
        for (int i = 0; i < root.GetChildCount(); ++i)
        {
            const CTaScriptTreeNode& gui = *root.GetChild(i);
            if (!Is(gui, "gui"))
                continue;
            for (int j = 0; j < gui.GetChildCount(); ++j)
            {
                // Both methods see each child, and each ignores a node that is not of its kind.
                SerializeMenuBar(*gui.GetChild(j));
                SerializeToolBar(*gui.GetChild(j));
            }
        }
    }
    // Called last, when the extension's menus and toolbars are already in place. The cast gives
    // null if the main window is of another class.
    m_pInitialize(qobject_cast<QTaMainWindow*>(G()->GetMainWindow()), &g_EditorInterface);
    m_active = true;
    return true;
}

bool CTaExtension::DeActivateExtension()
{
    if (!m_active)
        return true;
    // Cleared first, so a nested call made from the extension's release function returns at once.
    m_active = false;
    G()->RemoveImportedGuiObjectOfAnExtension(m_identifier);
    // This is only a notice: the removal below works from the remembered text and does not need
    // the file.
    if (!m_styleSheet.IsEmpty() && TaIsPlainFileName(m_styleSheet) && !QFileInfo(StyleSheetPath()).isFile())
        ShowStatus("Stylesheet not found");
    RemoveStyleSheet();
    // The release function runs while its code is still loaded; only then are the entry points
    // cleared and the library dropped.
    if (m_pRelease)
        m_pRelease();
    ClearEntryPoints();
    m_pLibrary.reset();
    return true;
}

// The destructor calls this too. It deactivates first, since that step still needs the identifier
// and the style sheet name cleared below. Afterwards Initialize can fill the record anew.
void CTaExtension::Release()
{
    DeActivateExtension();
    if (m_pLibrary)
    {
        // A record whose activation never completed holds nothing else.
        ClearEntryPoints();
        m_pLibrary.reset();
    }
    m_name = TTaString<char>();
    m_identifier = CTaIdentifier();
    m_identifierText = TTaString<char>();
    m_libraryPath = m_guiPath = m_styleSheet = m_configPath = TTaString<char>();
    m_initialized = false;
}

// --- hooks -----------------------------------------------------------------

void CTaExtension::OnPreUpdate() { if (m_pPreUpdate) m_pPreUpdate(); }
// A hook reaches the library only if its entry point was found. ClearEntryPoints sets the pointers
// to null, so after a deactivation these calls do nothing and callers need not test for it.
void CTaExtension::OnPostUpdate(float milliseconds) { if (m_pPostUpdate) m_pPostUpdate(milliseconds); }
void CTaExtension::OnCreateObject(void* object) { if (m_pCreateObject) m_pCreateObject(object); }
void CTaExtension::OnDestroyObject(void* object) { if (m_pDestroyObject) m_pDestroyObject(object); }
void CTaExtension::OnChangeProperties(const CTaArray<void*>& objects,
                                      const CTaArray<CTaReflectionInformation>& members, bool first)
{
    if (m_pChangeProperties)
        m_pChangeProperties(objects, members, first);
}
void CTaExtension::OnChangeObjectName(const TTaString<char>& oldName, const TTaString<char>& newName)
{
    if (m_pChangeObjectName)
        m_pChangeObjectName(oldName, newName);
}
void CTaExtension::OnAddDataSet(const CTaArray<void*>& objects, const CTaIdentifier& identifier)
{
    if (m_pAddDataSet)
        m_pAddDataSet(objects, identifier);
}
void CTaExtension::OnRemoveDataSet(const CTaArray<void*>& objects, const CTaIdentifier& identifier)
{
    if (m_pRemoveDataSet)
        m_pRemoveDataSet(objects, identifier);
}
void CTaExtension::OnLevelLoaded(const CTaIdentifier& level) { if (m_pLevelLoaded) m_pLevelLoaded(level); }
void CTaExtension::OnLevelReleased(const CTaIdentifier& level) { if (m_pLevelReleased) m_pLevelReleased(level); }
void CTaExtension::OnPluginStarted(const CTaIdentifier& level) { if (m_pPluginStarted) m_pPluginStarted(level); }
void CTaExtension::OnPluginStoped(const CTaIdentifier& level) { if (m_pPluginStoped) m_pPluginStoped(level); }

void CTaExtension::PlayPlugins(const CTaIdentifier&)
{
    static const CTaIdentifier global("global");
    CTaPluginManager::GetInstance()->SetPlayPlugins(global);
}

void CTaExtension::PausePlugins(const CTaIdentifier& identifier)
{
    CTaPluginManager::GetInstance()->SetPausePlugins(identifier);
}

void CTaExtension::StopPlugins(const CTaIdentifier& identifier)
{
    CTaPluginManager::GetInstance()->SetStopPlugins(identifier);
    g_EditorInterface.ShowSceneAfterPluginsStopped();
}

// --- gui.xml ---------------------------------------------------------------

QString CTaExtension::Text(const CTaScriptTreeNode& node)
{
    // An unknown key is entered with the empty text.
    return QString::fromStdString(m_stringTable[Attribute(node, "string")]);
}

void CTaExtension::SetIcon(QAction* action, const TTaString<char>& icon) const
{
    if (icon.IsEmpty())
        return;
    if (!TaIsPlainFileName(icon))
    {
        TaExtensionTrace("Extensions : icon '%s' is not a plain file name !\n", icon.GetText());
        return;
    }
    const QPixmap pixmap(OnDisk(GetExtensionDirectoryByName(m_name)) + QFile::decodeName(icon.GetText()));
    QIcon result;
    // The same pixmap is entered for four modes and two states, eight entries in all. Without an
    // entry for the disabled mode, QIcon would derive an image of its own, such as a greyed one.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Active, QIcon::Disabled})
        for (QIcon::State state : {QIcon::On, QIcon::Off})
            result.addPixmap(pixmap, mode, state);
    action->setIcon(result);
}

// A menu whose text is already known is reused and extended; a new one is recorded under the
// extension's identifier, by which it is removed later. Nodes of another kind are passed over.
bool CTaExtension::SerializeMenuBar(const CTaScriptTreeNode& node)
{
    if (!Is(node, "menu_bar"))
        return true;
    QMainWindow* window = G()->GetMainWindow();
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& child = *node.GetChild(i);
        if (!Is(child, "menu"))
            continue;
        const QString text = Text(child);
        QMenu* menu = G()->FindMenu(text);
        if (!menu)
        {
            menu = new QTaMenu(text, window->menuBar());
            menu->setObjectName(text);
            window->menuBar()->addMenu(menu);
            G()->AddImportedMenu(menu, m_identifier);
        }
        RecursiveLoadMenu(menu, child);
    }
    return true;
}

bool CTaExtension::RecursiveLoadMenu(QMenu* menu, const CTaScriptTreeNode& node)
{
    // Actions created below an imported menu are owned through it and go with it, so they are not
    // recorded one by one. In a menu that was there before, new actions have to be recorded, or
    // they would outlive the library their forwarders point into.
    const bool imported = G()->IsImportedMenu(menu);
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        const CTaScriptTreeNode& child = *node.GetChild(i);
        if (Is(child, "menu"))
        {
            const QString text = Text(child);
            QMenu* sub = G()->FindMenuInMenu(text, menu);
            if (!sub)
            {
                sub = new QTaMenu(text, menu);
                sub->setObjectName(text);
                menu->addMenu(sub);
            }
            if (!imported)
                G()->AddImportedMenu(sub, m_identifier);
            RecursiveLoadMenu(sub, child);
        }
        else if (Is(child, "action"))
        {
            const QString text = Text(child);
            QAction* action = G()->FindAction(text);
            // An action already known under this text keeps its method and its place; just the
            // icon and the enabled state are set below.
            if (!action)
            {
                action = new QAction(text, menu);
                action->setObjectName(text);
                // The forwarder goes with its action.
                GenerateActionFromXml(TTaString<char>(Attribute(child, "method").c_str()), action, child,
                                      new CTaFunctionSlotForward(action));
                if (!imported)
                    G()->AddImportedAction(action, m_identifier);
                menu->addAction(action);
            }
            SetIcon(action, TTaString<char>(Attribute(child, "icon").c_str()));
            // Only the exact text "false" disables the action; an absent attribute leaves it
            // enabled.
            action->setEnabled(Attribute(child, "enabled") != "false");
        }
        else if (Is(child, "radio_group"))
        {
            // The menu owns the group and the group owns its actions, so they are deleted
            // together.
            auto* group = new QActionGroup(menu);
            group->setExclusive(true);
            group->setObjectName(Text(child));
            for (int j = 0; j < child.GetChildCount(); ++j)
            {
                const CTaScriptTreeNode& item = *child.GetChild(j);
                const QString text = Text(item);
                // An item whose text already names an action is left out of the group.
                if (G()->FindAction(text))
                    continue;
                auto* action = new QAction(text, group);
                action->setObjectName(text);
                GenerateActionFromXml(TTaString<char>(Attribute(item, "method").c_str()), action, child,
                                      new CTaFunctionSlotForward(action));
                if (!imported)
                    G()->AddImportedAction(action, m_identifier);
                SetIcon(action, TTaString<char>(Attribute(item, "icon").c_str()));
                if (Attribute(child, "enabled") == "false")
                    action->setEnabled(false);
            }
            // Being children of the group does not list the actions in the menu, so they are added
            // here, once the group is complete.
            menu->addActions(group->actions());
            if (!imported)
                G()->AddImportedActions(group->actions(), m_identifier);
        }
        else if (Is(child, "separator"))
            menu->addSeparator();
    }
    return true;
}

// Ties the action to the library function named by the method. If the function is not found, it
// returns before the checkable, shortcut and signal attributes are read; the action then stays in
// the menu but calls nothing.
bool CTaExtension::GenerateActionFromXml(const TTaString<char>& method, QAction* action,
                                         const CTaScriptTreeNode& node, CTaFunctionSlotForward* forward)
{
    auto function = reinterpret_cast<TTaExtensionFunction>(
        m_pLibrary ? m_pLibrary->GetFunctionAddress(method.GetText() ? method.GetText() : "") : nullptr);
    if (!function)
    {
        TaExtensionTrace("Function %s address not loaded\n", method.GetText() ? method.GetText() : "");
        return false;
    }
    TaExtensionTrace("Function %s address loaded\n", method.GetText());
    forward->SetFunction(function);
    if (Attribute(node, "checkable") == "true")
        action->setCheckable(true);
    const std::string shortcut = Attribute(node, "shortcut");
    if (!shortcut.empty())
        action->setShortcut(QKeySequence(QString::fromStdString(shortcut)));
    // An absent signal counts as "clicked", which maps to triggered and so covers the shortcut as
    // well. Any other name but "hovered" is traced and leaves the action unconnected.
    const std::string signal = Attribute(node, "signal");
    bool connected = true;
    if (signal == "clicked" || signal.empty())
        connected = QObject::connect(action, &QAction::triggered, forward, &CTaFunctionSlotForward::forward);
    else if (signal == "hovered")
        connected = QObject::connect(action, &QAction::hovered, forward, &CTaFunctionSlotForward::forward);
    else
    {
        TaExtensionTrace("Signal %s unkwnown\n", signal.c_str());
        return false;
    }
    if (!connected)
    {
        TaExtensionTrace("Connect %s error\n", method.GetText());
        return false;
    }
    return true;
}

bool CTaExtension::SerializeToolBar(const CTaScriptTreeNode& node)
{
    if (!Is(node, "tool_bar"))
        return true;
    QMainWindow* window = G()->GetMainWindow();
    const QString text = Text(node);
    auto* toolBar = new QTaToolBar(text, window);
    toolBar->setObjectName(text);
    // The toolbar starts at the top; ConfigureToolBar moves it if the node names another area.
    window->addToolBar(Qt::TopToolBarArea, toolBar);
    // Recorded, so that it goes with the extension.
    G()->AddImportedToolBar(toolBar, m_identifier);
    TaExtensionTrace("Added Tool Bar : %s\n", text.toUtf8().constData());
    // Comes after the toolbar is recorded, so a bad attribute cannot leave an unrecorded toolbar
    // behind.
    ConfigureToolBar(toolBar, node);
    return false;
}

bool CTaExtension::ConfigureToolBar(QToolBar* toolBar, const CTaScriptTreeNode& node)
{
    QMainWindow* window = G()->GetMainWindow();
    bool result = true;
    const std::string position = Attribute(node, "position");
    // addToolBar moves a toolbar the window already holds, so it need not be removed first. An
    // unknown value is traced and leaves the toolbar where SerializeToolBar put it.
    if (position == "left")
        window->addToolBar(Qt::LeftToolBarArea, toolBar);
    else if (position == "right")
        window->addToolBar(Qt::RightToolBarArea, toolBar);
    else if (position == "bottom")
        window->addToolBar(Qt::BottomToolBarArea, toolBar);
    else if (position == "top" || position.empty())
        window->addToolBar(Qt::TopToolBarArea, toolBar);
    else
    {
        TaExtensionTrace("ERROR : '%s' is not good value for attribute position !\n", position.c_str());
        result = false;
    }
    // Both attributes are expected: an absent one reads as the empty text, counts as an error and
    // leaves that toolbar property unchanged. The two names are told apart by their first letter,
    // so a further name in this list would need another test.
    for (const char* attribute : {"floatable", "movable"})
    {
        const std::string value = Attribute(node, attribute);
        if (value != "true" && value != "false")
        {
            TaExtensionTrace("ERROR : '%s' is not good value for attribute %s !\n", value.c_str(), attribute);
            result = false;
        }
        else if (attribute[0] == 'f')
            toolBar->setFloatable(value == "true");
        else
            toolBar->setMovable(value == "true");
    }
    // False means that at least one attribute was bad; the good ones have been applied all the
    // same.
    return result;
}
