// CTaExtension: one extension package of the editor's Extensions folder -- its
// configuration (<identifier>.configext), its library (<identifier>.so), its
// folder (style sheet, gui.xml) -- and, while active, the loaded library with
// its bound entry points. Activation loads the library, applies the style
// sheet and gui.xml's menus and tool bars, then calls ExtensionInitialize;
// deactivation removes all of that and unloads the library. A failed
// activation leaves nothing behind. GUI thread only.
//
// CTaFunctionSlotForward forwards a Qt signal to a library function;
// CTaPluginButton (for extensions) is a tool button calling library functions
// on mouse clicks.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaDynamicLibrary.h"

#include <QObject>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <map>
#include <memory>
#include <string>


class CTaEditorInterface;
class CTaReflectionInformation;
class CTaScriptTreeNode;
class QAction;
class QMenu;
class QTaMainWindow;
class QToolBar;

// The extensions' diagnostic trace. Discarded unless a sink is set (tests).
using TTaExtensionTraceSink = std::function<void(const std::string& line)>;
void TaSetExtensionTraceSink(TTaExtensionTraceSink sink);
void TaExtensionTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when the text is one plain file-name component: not empty, no
// separator ('/' or '\\'), not "." or "..".
bool TaIsPlainFileName(const TTaString<char>& text);

using TTaExtensionFunction = void (*)();

class CTaFunctionSlotForward : public QObject
{
    Q_OBJECT
public:
    explicit CTaFunctionSlotForward(QObject* parent) : QObject(parent) {}
    void SetFunction(TTaExtensionFunction function) { m_function = function; }
public Q_SLOTS:
    void forward();

private:
    TTaExtensionFunction m_function = nullptr;
};

class CTaPluginButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CTaPluginButton(QWidget* parent);
    // Binds the library's functions (empty name: none) to the left, right and
    // middle mouse buttons; the node's "checkable" and "shortcut" apply (a
    // shortcut runs the left function). A missing function stops the binding
    // after its trace.
    void Initialize(const TTaString<char>& leftMethod, const TTaString<char>& rightMethod,
                    const TTaString<char>& middleMethod, const CTaDynamicLibrary& library,
                    const CTaScriptTreeNode& node);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    CTaFunctionSlotForward* m_pLeft = nullptr;
    CTaFunctionSlotForward* m_pRight = nullptr;
    CTaFunctionSlotForward* m_pMiddle = nullptr;
    QAction* m_pDefaultAction = nullptr;
    // The button pressed over this button; its release over it is the click.
    Qt::MouseButton m_pressed = Qt::NoButton;
};

class CTaExtension
{
public:
    CTaExtension() = default;
    virtual ~CTaExtension();
    CTaExtension(const CTaExtension&) = delete;
    CTaExtension& operator=(const CTaExtension&) = delete;

    void Initialize(const TTaString<char>& name, const TTaString<char>& identifier,
                    const TTaString<char>& libraryPath, const TTaString<char>& guiPath,
                    const TTaString<char>& styleSheet, const TTaString<char>& configPath);
    bool ActivateExtension();
    bool DeActivateExtension();
    void Release();

    void OnPreUpdate();
    void OnPostUpdate(float milliseconds);
    void OnCreateObject(void* object);
    void OnDestroyObject(void* object);
    void OnChangeProperties(const CTaArray<void*>& objects, const CTaArray<CTaReflectionInformation>& members,
                            bool first);
    void OnChangeObjectName(const TTaString<char>& oldName, const TTaString<char>& newName);
    void OnAddDataSet(const CTaArray<void*>& objects, const CTaIdentifier& identifier);
    void OnRemoveDataSet(const CTaArray<void*>& objects, const CTaIdentifier& identifier);
    void OnLevelLoaded(const CTaIdentifier& level);
    void OnLevelReleased(const CTaIdentifier& level);
    void OnPluginStarted(const CTaIdentifier& level);
    void OnPluginStoped(const CTaIdentifier& level);

    // For extensions: the engine's game plug-ins started (always for
    // "global", whatever the identifier), paused, or stopped for the
    // identifier, the editor then showing the scene as the level puts it.
    static void PlayPlugins(const CTaIdentifier& identifier);
    static void PausePlugins(const CTaIdentifier& identifier);
    static void StopPlugins(const CTaIdentifier& identifier);

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    const TTaString<char>& GetName() const { return m_name; }
    const TTaString<wchar_t>& GetDescription() const { return m_description; }
    float GetVersion() const { return m_version; }
    const CTaArray<TTaString<char>>& GetDependencies() const { return m_aDependencies; }
    bool IsInitialized() const { return m_initialized; }
    bool IsActive() const { return m_active; }
    // The loaded library; null while nothing is loaded.
    const CTaDynamicLibrary* GetLibrary() const { return m_pLibrary.get(); }
    const std::map<std::string, std::string>& GetStringTable() const { return m_stringTable; }

    // <editor directory>Extensions\, or the folder set below.
    static TTaString<char> GetExtensionBaseDirectory();
    // Another extensions folder (with its trailing separator); empty: the
    // editor's own. For tests.
    static void SetExtensionBaseDirectory(const TTaString<char>& folder);
    static TTaString<char> GetExtensionDirectoryByName(const TTaString<char>& name);
    static TTaString<char> GetExtensionBinaryFileByName(const TTaString<char>& name);
    static TTaString<char> GetExtensionConfigFileByName(const TTaString<char>& name);
    // Base names of the ".so" files directly in the extensions folder.
    static CTaArray<TTaString<char>> GetAvailableExtensionName();

private:
    bool SerializeMenuBar(const CTaScriptTreeNode& node);
    bool RecursiveLoadMenu(QMenu* menu, const CTaScriptTreeNode& node);
    bool GenerateActionFromXml(const TTaString<char>& method, QAction* action, const CTaScriptTreeNode& node,
                               CTaFunctionSlotForward* forward);
    bool SerializeToolBar(const CTaScriptTreeNode& node);
    bool ConfigureToolBar(QToolBar* toolBar, const CTaScriptTreeNode& node);
    // A tool bar's children are not read (an extension fills its tool bar
    // itself): does nothing, false. Nothing calls it.
    bool RecursiveLoadToolBar(QToolBar*, const CTaScriptTreeNode&) { return false; }
    QString Text(const CTaScriptTreeNode& node);
    void SetIcon(QAction* action, const TTaString<char>& icon) const;
    // The style sheet's path; empty when the configuration names none or a
    // name that is not a plain file name.
    QString StyleSheetPath() const;
    void RemoveStyleSheet();
    void ClearEntryPoints();

    CTaIdentifier m_identifier;
    // The identifier as the configuration spells it: the file names.
    TTaString<char> m_identifierText;
    TTaString<char> m_name;
    TTaString<char> m_libraryPath, m_guiPath, m_styleSheet, m_configPath;
    TTaString<wchar_t> m_description;
    float m_version = 0.0f;
    CTaArray<TTaString<char>> m_aDependencies;
    std::unique_ptr<CTaDynamicLibrary> m_pLibrary;
    std::map<std::string, std::string> m_stringTable;
    bool m_initialized = false;
    bool m_active = false;
    // The style text this extension appended, as appended; empty: none.
    QString m_appendedStyle;

    void (*m_pInitialize)(QTaMainWindow*, CTaEditorInterface*) = nullptr;
    void (*m_pRelease)() = nullptr;
    void (*m_pPreUpdate)() = nullptr;
    void (*m_pPostUpdate)(float) = nullptr;
    void (*m_pCreateObject)(void*) = nullptr;
    void (*m_pDestroyObject)(void*) = nullptr;
    void (*m_pChangeProperties)(const CTaArray<void*>&, const CTaArray<CTaReflectionInformation>&, bool) = nullptr;
    void (*m_pChangeObjectName)(const TTaString<char>&, const TTaString<char>&) = nullptr;
    void (*m_pAddDataSet)(const CTaArray<void*>&, const CTaIdentifier&) = nullptr;
    void (*m_pRemoveDataSet)(const CTaArray<void*>&, const CTaIdentifier&) = nullptr;
    void (*m_pLevelLoaded)(const CTaIdentifier&) = nullptr;
    void (*m_pLevelReleased)(const CTaIdentifier&) = nullptr;
    void (*m_pPluginStarted)(const CTaIdentifier&) = nullptr;
    void (*m_pPluginStoped)(const CTaIdentifier&) = nullptr;
};
