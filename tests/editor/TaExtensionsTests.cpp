// Extension packages: discovery, activation of the test libraries, the
// broadcasts, gui.xml menus and tool bars, plug-in buttons and the
// main-window reload actions. Each test has its own extensions folder.
#include "editor/TaEditorTestSupport.h"

#include "extensions/TaExtension.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "project/QTaEditorProjectManager.h"
#include "scene/TaGlobalSettings.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaExtensionsManager.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeAttribute.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace ta_editor_test;

namespace
{
// Drives the extensions manager against packages written to a temporary folder, with real shared
// libraries copied in from the test extensions directory. Package writes a package, Initialize
// lists it, and ActivateExtension loads its library and applies its style and gui.xml. The test
// libraries report their calls as trace lines, which a sink collects, so a test clears the trace,
// acts and compares what Calls returns. Whether a library is loaded is read from the process's
// memory map. The managers are singletons, so the fixture has to undo in TearDown what a test left
// in them.
std::string Maps()
{
    // The kernel produces this text at the moment of reading, so it must be read again for each
    // check and not kept. It exists on Linux only.
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

// The byte array from toUtf8 lives until the end of this expression, so the pointer is valid
// during the constructor call and not after it.
TTaString<char> T(const QString& text) { return TTaString<char>(text.toUtf8().constData()); }

// Gives each test an empty extensions folder, a trace and a main window. Googletest builds a new
// fixture object for each test, so the members start fresh, while the singletons, the base
// directory, the trace sink and the application style sheet outlive it.
class Extensions : public ::testing::Test
{
protected:
    // Must finish before a test calls Initialize: the scan needs the base directory, and menus and
    // tool bars need the main window.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The trailing slash matters, because the tests and helpers append file names to m_folder
        // directly.
        m_folder = m_dir.path() + "/Extensions/";
        QDir().mkpath(m_folder);
        CTaExtension::SetExtensionBaseDirectory(T(m_folder));
        // The sink captures this fixture, so it has to be taken away again before the fixture is
        // destroyed; TearDown does that.
        TaSetExtensionTraceSink([this](const std::string& line) { m_trace.push_back(line); });
        m_window = new QMainWindow;
        // QMainWindow creates its menu bar on the first call, so this makes sure one exists before
        // an extension adds menus to it.
        m_window->menuBar();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(m_window);
        qApp->setStyleSheet(QString());
    }

    // The order matters. The records are released while the window and the trace sink still exist,
    // because deactivation removes menus and tool bars from the window and the libraries trace
    // their release.
    void TearDown() override
    {
        // With the folder emptied first, the Initialize below finds no package and is left with no
        // record.
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        M()->Initialize(); // releases every record
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
        // The GUI manager lets go of the window before it is deleted, so that it does not keep a
        // dangling pointer into the next test.
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        delete m_window;
        TaSetExtensionTraceSink(nullptr);
        CTaExtension::SetExtensionBaseDirectory(TTaString<char>());
        qApp->setStyleSheet(QString());
    }

    static CTaExtensionsManager* M() { return CTaExtensionsManager::GetInstance(); }

    // A package: <file>.configext naming `name` and `identifier`, the test
    // library `library` as <identifier>.so, and gui.xml and a style sheet
    // when given.
    void Package(const QString& file, const QString& name, const QString& identifier, const QString& library,
                 const QString& gui = QString(), const QString& style = QString())
    {
        // The values are pasted into the XML without escaping, so a name or identifier passed here
        // must not contain characters such as & or a quote.
        QString config = "<extension name=\"" + name + "\" identifier=\"" + identifier + "\">";
        if (!style.isEmpty())
            config += "<style name=\"style.qss\"/>";
        config += "<description value=\"about " + name + "\"/><version value=\"1.5\"/></extension>";
        WriteFile(m_folder + file + ".configext", config.toUtf8());
        if (!library.isEmpty())
        {
            // QFile::copy refuses to overwrite an existing file, so an earlier library under this
            // identifier has to go first.
            QFile::remove(m_folder + identifier + ".so");
            // The library's own name and its installed name may differ: with library ExtNoPre and
            // identifier ExtN, ExtNoPre.so is installed as ExtN.so. A failed assertion here leaves
            // this helper only, and the test body runs on.
            ASSERT_TRUE(QFile::copy(TA_TEST_EXTENSIONS_DIR "/" + library + ".so", m_folder + identifier + ".so"));
        }
        if (!gui.isEmpty())
            WriteFile(m_folder + identifier + "/gui.xml", gui.toUtf8());
        if (!style.isEmpty())
            WriteFile(m_folder + identifier + "/style.qss", style.toUtf8());
    }

    // The trace lines written by the test libraries (those with "<tag>:").
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> calls;
        // A library line has its colon among the first ten characters and no space before it.
        // "a:MenuOne" passes even without a space, because find then gives npos, which is larger
        // than any position. "ERROR : 'Top' ..." has its colon at 6 but a space at 5, so it is
        // dropped; in "Extensions : ..." the colon is at 11, too late.
        for (const std::string& line : m_trace)
            if (line.find(':') != std::string::npos && line.find(':') < 10 && line.find(' ') > line.find(':'))
                calls.push_back(line);
        return calls;
    }

    // Searches for the full path inside this test's own folder, so a library of the same name
    // loaded from elsewhere does not count.
    bool Mapped(const QString& identifier) const
    {
        return Maps().find((m_folder + identifier + ".so").toStdString()) != std::string::npos;
    }

    // A project file in the test folder listing the names, made current.
    CTaProject* Project(const std::vector<const char*>& names)
    {
        auto* project = new CTaProject(T("P"), T(m_dir.path() + "/P.project"), T(m_dir.path() + "/"),
                                       T(m_dir.path() + "/tmp/"), T(""), T(""), 1, 0);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed save is recorded and
        // the project is still returned. The names are added after this save; tests that read
        // P.project back rely on the calls below to bring the file up to date.
        EXPECT_TRUE(project->Save());
        for (const char* name : names)
            project->AddExtension(TTaString<char>(name));
        CTaProjectManager::GetInstance()->SetCurrentProject(project);
        return project;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    std::vector<std::string> m_trace;
    QMainWindow* m_window = nullptr;
};

std::vector<std::string> Names(const CTaExtensionsManager& manager)
{
    std::vector<std::string> names;
    // An empty record can return a null text, and building a std::string from null is undefined,
    // so null is turned into "".
    for (const auto& extension : manager.GetExtensions())
        names.push_back(extension->GetName().GetText() ? extension->GetName().GetText() : "");
    return names;
}

// Accepts every message box that opens while it lives, counting them.
struct BoxCounter
{
    BoxCounter()
    {
        // A message box blocks its caller in a nested event loop, so the answer has to come from a
        // timer that this loop keeps running. The lambda captures this object, which therefore
        // must not be copied or moved.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The cast gives null both when no modal window is open and when it is of another
            // kind, so other dialogs are left alone.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            {
                texts.push_back(box->windowTitle().toStdString() + "|" + box->text().toStdString());
                // Accepting hides the box, so the next tick does not count it a second time.
                box->accept();
            }
        });
        timer.start(5);
    }
    QTimer timer;
    std::vector<std::string> texts;
};
} // namespace

TEST_F(Extensions, DiscoveryListsConfigurationFilesByNameOnly)
{
    // B is written before A, yet the expected list is A, B: the result does not follow the order
    // in which the packages were created.
    Package("b", "B", "ExtB", "ExtB");
    Package("a", "A", "ExtA", "ExtA");
    // The upper-case suffix, the extra .bak suffix and the folder named like a configuration file
    // are near misses that must not become records.
    WriteFile(m_folder + "x.CONFIGEXT", "<extension name=\"X\" identifier=\"X\"/>");
    WriteFile(m_folder + "y.configext.bak", "<extension name=\"Y\" identifier=\"Y\"/>");
    QDir().mkpath(m_folder + "dir.configext");
    M()->Initialize();
    EXPECT_EQ(Names(*M()), (std::vector<std::string>{"A", "B"}));
    CTaExtension* a = M()->FindExtensionByName(T("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetIdentifier(), CTaIdentifier("ExtA"));
    EXPECT_EQ(std::wstring(a->GetDescription().GetText()), L"about A");
    EXPECT_FLOAT_EQ(a->GetVersion(), 1.5f);
    EXPECT_FALSE(a->IsActive());
    // The lookup is case-sensitive: "a" does not find "A".
    EXPECT_EQ(M()->FindExtensionByName(T("a")), nullptr);
    // Listing a package reads its configuration and does not load its library.
    EXPECT_FALSE(Mapped("ExtA"));
}

TEST_F(Extensions, BadConfigurationsGiveEmptyRecords)
{
    struct Case
    {
        const char* text;
        // The number of message boxes Initialize is expected to show. Well-formed XML with the
        // wrong root element is passed over silently, while truncated or empty text gives three
        // boxes.
        size_t boxes;
    } cases[] = {
        {"<package name=\"P\" identifier=\"P\"/>", 0},
        {"<extension name=\"P\" identifier=", 3},
        {"", 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        QDir(m_folder).removeRecursively();
        WriteFile(m_folder + "p.configext", c.text);
        // Has to exist before Initialize, which otherwise would block on the first box with nobody
        // to accept it.
        BoxCounter boxes;
        M()->Initialize();
        EXPECT_EQ(Names(*M()), (std::vector<std::string>{""}));
        // An assertion and not an expectation, because texts[0] is read below and would be out of
        // range if no box had opened.
        ASSERT_EQ(boxes.texts.size(), c.boxes);
        if (c.boxes)
        {
            EXPECT_EQ(boxes.texts[0], "Fail to load config extension file|ERROR : Config extension file : " +
                                          (m_folder + "p.configext").toStdString() + " doesn't exist");
        }
        // The bad file still leaves a record in the list, but one without a name, and such a
        // record refuses to activate.
        EXPECT_FALSE(M()->GetExtensions()[0]->ActivateExtension());
    }
}

TEST_F(Extensions, EveryHookReachesTheLibrariesInOrder)
{
    Package("a", "A", "ExtA", "ExtA");
    Package("b", "B", "ExtB", "ExtB");
    M()->Initialize();
    for (const auto& extension : M()->GetExtensions())
        ASSERT_TRUE(extension->ActivateExtension());
    CTaArray<void*> objects;
    char ball[] = "ball";
    // Objects travel as untyped pointers. This one points to text, so the expected trace can show
    // that the same pointer arrived in the library, as "ball".
    objects.Add(ball);
    CTaArray<CTaReflectionInformation> members;
    // Pairs each broadcast with the text both libraries must trace. For OnChangeProperties the
    // expected "1 0 1" stands for one object, no members and the flag true.
    struct Case
    {
        std::function<void()> broadcast;
        const char* call;
    } cases[] = {
        {[] { M()->OnPreUpdate(); }, "ExtensionOnPreUpdate"},
        {[] { M()->OnPostUpdate(16.5f); }, "ExtensionOnPostUpdate 16.5"},
        {[&] { M()->OnCreateObject(ball); }, "ExtensionOnCreateObject ball"},
        {[&] { M()->OnDestroyObject(ball); }, "ExtensionOnDestroyObject ball"},
        {[&] { M()->OnChangeProperties(objects, members, true); }, "ExtensionOnChangeProperties 1 0 1"},
        {[] { M()->OnChangeObjectName(T("old"), T("new")); }, "ExtensionOnChangeObjectName old new"},
        {[&] { M()->OnAddDataSet(objects, CTaIdentifier("set")); }, "ExtensionOnAddDataSet 1 set"},
        {[&] { M()->OnRemoveDataSet(objects, CTaIdentifier("set")); }, "ExtensionOnRemoveDataSet 1 set"},
        {[] { M()->OnLevelLoaded(CTaIdentifier("level1")); }, "ExtensionOnLevelLoaded level1"},
        {[] { M()->OnLevelReleased(CTaIdentifier("level1")); }, "ExtensionOnLevelReleased level1"},
        {[] { M()->OnPluginStarted(CTaIdentifier("global")); }, "ExtensionOnPluginStarted global"},
        {[] { M()->OnPluginStoped(CTaIdentifier("level1")); }, "ExtensionOnPluginStoped level1"},
    };
    // Checked before the loop, which clears the trace: activation has initialized each library
    // once, in list order.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:ExtensionInitialize interface", "b:ExtensionInitialize interface"}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        m_trace.clear();
        c.broadcast();
        // Comparing the whole list also catches a hook that is called twice, that reaches just one
        // library, or that arrives in the wrong order.
        EXPECT_EQ(Calls(), (std::vector<std::string>{std::string("a:") + c.call, std::string("b:") + c.call}));
    }
    // Activating an active one changes nothing; deactivation calls release once.
    m_trace.clear();
    EXPECT_TRUE(M()->GetExtensions()[0]->ActivateExtension());
    EXPECT_TRUE(M()->GetExtensions()[0]->DeActivateExtension());
    EXPECT_TRUE(M()->GetExtensions()[0]->DeActivateExtension());
    // One release line for three calls: activating again traced nothing, and the second
    // deactivation returned true without calling release again.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a:ExtensionRelease"}));
    EXPECT_FALSE(Mapped("ExtA"));
    m_trace.clear();
    // The library of A is unmapped by now, so a broadcast that still held its function pointers
    // would jump into memory that is gone. B must go on receiving calls.
    M()->OnPreUpdate();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"b:ExtensionOnPreUpdate"}));
}

TEST_F(Extensions, MissingExportsAndBadGuiFiles)
{
    // Well-formed XML, but with a root element other than the extension element that Gui writes
    // for the valid cases.
    const QString menuRoot = "<menu/>";
    struct Case
    {
        const char* library;
        QString gui;
        // A missing update hook costs a warning and the extension still starts, whereas a missing
        // ExtensionRelease or a bad gui.xml stops the activation.
        bool activated;
        const char* trace;
    } cases[] = {
        {"ExtNoPre", "", true, "Extensions : Warning while loading function 'ExtensionOnPreUpdate' in extension : 'N'!"},
        {"ExtNoRelease", "", false, "Extensions : Error while loading function 'ExtensionRelease' in extension : 'N'!"},
        {"ExtA", menuRoot, false, "not a valid extension initialization file !\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.library);
        QDir(m_folder).removeRecursively();
        Package("n", "N", "ExtN", c.library, c.gui, "QLabel { color: red; }");
        M()->Initialize();
        m_trace.clear();
        CTaExtension* n = M()->FindExtensionByName(T("N"));
        ASSERT_NE(n, nullptr);
        // The second attempt shows that a failed activation can be repeated with the same result,
        // and that an active extension accepts another call.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            EXPECT_EQ(n->ActivateExtension(), c.activated);
            EXPECT_EQ(n->IsActive(), c.activated);
            // Initialized means the configuration was taken in; it stays true when the activation
            // fails.
            EXPECT_TRUE(n->IsInitialized());
            if (!c.activated)
            {
                // Nothing left behind: no library, no style, no hooks.
                EXPECT_FALSE(Mapped("ExtN"));
                EXPECT_EQ(qApp->styleSheet(), QString());
                EXPECT_TRUE(m_window->findChildren<QMenu*>().isEmpty());
            }
        }
        size_t matches = 0;
        for (const std::string& line : m_trace)
            matches += line.find(c.trace) != std::string::npos;
        // Each failed attempt traces its error again, which gives 2 matches. For the active case
        // the second attempt returns before loading anything, so its warning appears once.
        EXPECT_EQ(matches, c.activated ? 1u : 2u); // an active one is not activated again
        m_trace.clear();
        M()->OnPreUpdate();
        M()->OnPostUpdate(1.0f);
        // ExtNoPre lacks the pre-update hook, so OnPreUpdate passes it by and its post-update hook
        // still runs; 1.0f is traced as "1". The extensions that failed to start receive neither
        // call.
        const std::vector<std::string> expected =
            c.activated ? std::vector<std::string>{"nopre:ExtensionOnPostUpdate 1"} : std::vector<std::string>{};
        EXPECT_EQ(Calls(), expected);
        if (c.activated)
        {
            EXPECT_EQ(qApp->styleSheet(), "QLabel { color: red; }");
        }
        // Takes the red style out again, so that the next case can expect an empty style sheet.
        n->DeActivateExtension();
    }
}

TEST_F(Extensions, NamesOutsideTheFolderAreRefused)
{
    struct Case
    {
        const char* name;
        // Covers a parent path, a backslash, an absolute path and the bare "..". A backslash is an
        // ordinary character in a Linux file name and is refused all the same. The fourth case
        // puts the bad part in the name and keeps a good identifier.
        const char* identifier;
    } cases[] = {{"N", "../ExtA"}, {"N", "..\\ExtA"}, {"N", "/tmp/ExtA"}, {"../N", "ExtN"}, {"N", ".."}};
    Package("n", "N", "ExtN", "ExtA");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        // Built directly and not through a scan, so that the checks in ActivateExtension itself
        // are exercised.
        CTaExtension extension;
        extension.Initialize(T(c.name), T(c.identifier), CTaExtensionsManager::GetExtensionBinaryFileByIdentifier(T(c.identifier)),
                             CTaExtensionsManager::GetExtensionGuiFileByIdentifier(T(c.identifier)), T(""), T(""));
        m_trace.clear();
        EXPECT_FALSE(extension.ActivateExtension());
        // Exactly one line means the refusal comes before the library is touched: a library that
        // had been initialized would have traced a call of its own.
        ASSERT_EQ(m_trace.size(), 1u);
        EXPECT_NE(m_trace[0].find("is not a plain file name"), std::string::npos);
    }
    // A style sheet named outside the package folder is not read.
    WriteFile(m_dir.path() + "/evil.qss", "QLabel { color: blue; }");
    CTaExtension styled;
    // Counted from Extensions/ExtN/, "../../evil.qss" leads to the file just written in the test's
    // top folder. The file therefore exists, and the empty style sheet below comes from the
    // refusal. The extension itself still starts.
    styled.Initialize(T("N"), T("ExtN"), CTaExtensionsManager::GetExtensionBinaryFileByIdentifier(T("ExtN")),
                      CTaExtensionsManager::GetExtensionGuiFileByIdentifier(T("ExtN")), T("../../evil.qss"), T(""));
    EXPECT_TRUE(styled.ActivateExtension());
    EXPECT_EQ(qApp->styleSheet(), QString());
}

TEST_F(Extensions, DeactivationRemovesItsOwnStyleCopyOnly)
{
    const QString style = "QLabel { color: red; }";
    Package("a", "A", "ExtA", "ExtA", "", style);
    Package("b", "B", "ExtB", "ExtB", "", style);
    M()->Initialize();
    // A style that belongs to the application and not to an extension; it has to survive both
    // deactivations.
    qApp->setStyleSheet("QWidget { }");
    ASSERT_TRUE(M()->GetExtensions()[0]->ActivateExtension());
    ASSERT_TRUE(M()->GetExtensions()[1]->ActivateExtension());
    // Both extensions append the same text, so the sheet holds it twice. Removing every match when
    // A goes would also take B's copy; one copy must remain until B is deactivated.
    EXPECT_EQ(qApp->styleSheet(), "QWidget { }" + style + style);
    M()->GetExtensions()[0]->DeActivateExtension();
    EXPECT_EQ(qApp->styleSheet(), "QWidget { }" + style);
    M()->GetExtensions()[1]->DeActivateExtension();
    EXPECT_EQ(qApp->styleSheet(), "QWidget { }");
}

namespace
{
// Menus, actions and tool bars in the body refer to entries of the string table by name, so an
// entry used in body has to be present in strings.
QString Gui(const QString& strings, const QString& body)
{
    return "<extension><string_table>" + strings + "</string_table><gui>" + body + "</gui></extension>";
}
} // namespace

TEST_F(Extensions, GuiFileBuildsMenusActionsAndToolBars)
{
    // The value of a string becomes the object name that the checks pass to findChild: "one" gives
    // an action named "One". The last entry resolves to actionExisting, the name of an action that
    // the window owns already.
    const QString strings = "<string name=\"tools\" value=\"Tools\"/><string name=\"one\" value=\"One\"/>"
                            "<string name=\"two\" value=\"Two\"/><string name=\"sub\" value=\"Sub\"/>"
                            "<string name=\"grp\" value=\"Group\"/><string name=\"bar\" value=\"Bar\"/>"
                            "<string name=\"existing\" value=\"actionExisting\"/>";
    struct Case
    {
        const char* what;
        QString body;
        // The exact trace lines of the activation, in order, without those the library writes
        // itself.
        std::vector<std::string> trace;
        std::function<void(QMainWindow*, CTaExtension&)> check;
    } cases[] = {
        {"action bound and triggered",
         "<menu_bar><menu string=\"tools\"><action string=\"one\" method=\"MenuOne\" shortcut=\"Ctrl+Shift+E\"/>"
         "<action string=\"two\" method=\"Nope\" enabled=\"false\"/></menu></menu_bar>",
         {"Function MenuOne address loaded\n", "Function Nope address not loaded\n"},
         [](QMainWindow* w, CTaExtension&) {
             QAction* one = w->findChild<QAction*>("One");
             // An ASSERT inside one of these lambdas ends the lambda, not the test, so the steps
             // after the check still run.
             ASSERT_NE(one, nullptr);
             EXPECT_EQ(one->shortcut(), QKeySequence("Ctrl+Shift+E"));
             one->trigger();
             ASSERT_NE(w->findChild<QAction*>("Two"), nullptr);
             EXPECT_FALSE(w->findChild<QAction*>("Two")->isEnabled());
             // Must do nothing: the action is disabled, and its method Nope was not found in the
             // library. The single MenuOne in the list of calls below confirms it.
             w->findChild<QAction*>("Two")->trigger();
         }},
        {"signal Clicked is unknown",
         "<menu_bar><menu string=\"tools\"><action string=\"one\" method=\"MenuOne\" signal=\"Clicked\"/></menu>"
         "</menu_bar>",
         {"Function MenuOne address loaded\n", "Signal Clicked unkwnown\n"},
         [](QMainWindow* w, CTaExtension&) { w->findChild<QAction*>("One")->trigger(); }},
        {"existing action name",
         "<menu_bar><menu string=\"tools\"><action string=\"existing\" method=\"MenuOne\" enabled=\"false\"/></menu>"
         "</menu_bar>",
         {},
         [](QMainWindow* w, CTaExtension&) {
             // The entry names an action the window has already, so that action is changed in
             // place: it is disabled, it is not put in the new menu, and its method is not even
             // looked up, which is why the expected trace is empty.
             QAction* existing = w->findChild<QAction*>("actionExisting");
             EXPECT_FALSE(existing->isEnabled());
             EXPECT_TRUE(w->findChild<QMenu*>("Tools")->actions().isEmpty());
             existing->trigger();
         }},
        {"nested menu and separator built once",
         "<menu_bar><menu string=\"tools\"><menu string=\"sub\"><action string=\"one\" method=\"MenuOne\"/>"
         "<separator/><action string=\"two\" method=\"MenuTwo\"/></menu></menu></menu_bar>",
         {"Function MenuOne address loaded\n", "Function MenuTwo address loaded\n"},
         [](QMainWindow* w, CTaExtension&) {
             QMenu* sub = w->findChild<QMenu*>("Sub");
             ASSERT_NE(sub, nullptr);
             // Two actions and the separator between them; building the nested menu twice would
             // leave more entries.
             EXPECT_EQ(sub->actions().size(), 3);
             EXPECT_TRUE(sub->actions()[1]->isSeparator());
             EXPECT_TRUE(QTaEditorGuiManager::GetInstance()->IsImportedMenu(sub));
         }},
        {"radio group",
         "<menu_bar><menu string=\"tools\"><radio_group string=\"grp\" checkable=\"true\">"
         "<item string=\"one\" method=\"MenuOne\" default=\"true\"/><item string=\"two\" method=\"MenuTwo\"/>"
         "</radio_group></menu></menu_bar>",
         {"Function MenuOne address loaded\n", "Function MenuTwo address loaded\n"},
         [](QMainWindow* w, CTaExtension&) {
             QAction* one = w->findChild<QAction*>("One");
             QAction* two = w->findChild<QAction*>("Two");
             ASSERT_TRUE(one && two);
             EXPECT_TRUE(one->isCheckable() && two->isCheckable());
             one->trigger();
             // Triggering the second item has to clear the first, since the items of a radio group
             // exclude each other. Each trigger still calls its own method once.
             two->trigger();
             EXPECT_FALSE(one->isChecked());
             EXPECT_TRUE(two->isChecked());
         }},
        {"tool bar Top and no floatable",
         "<tool_bar string=\"bar\" position=\"Top\" movable=\"false\"/>",
         {"Added Tool Bar : Bar\n", "ERROR : 'Top' is not good value for attribute position !\n",
          "ERROR : '' is not good value for attribute floatable !\n"},
         [](QMainWindow* w, CTaExtension&) {
             QToolBar* bar = w->findChild<QToolBar*>("Bar");
             ASSERT_NE(bar, nullptr);
             // The capital in "Top" makes the value unknown, and the missing floatable attribute
             // reads as ''. Both are traced as errors, yet the bar is created and lands in the top
             // area; movable="false" still takes effect.
             EXPECT_EQ(w->toolBarArea(bar), Qt::TopToolBarArea);
             EXPECT_FALSE(bar->isMovable());
         }},
        {"tool bar left",
         "<tool_bar string=\"bar\" position=\"left\" floatable=\"false\" movable=\"true\"/>",
         {"Added Tool Bar : Bar\n"},
         [](QMainWindow* w, CTaExtension&) {
             QToolBar* bar = w->findChild<QToolBar*>("Bar");
             ASSERT_NE(bar, nullptr);
             EXPECT_EQ(w->toolBarArea(bar), Qt::LeftToolBarArea);
             EXPECT_FALSE(bar->isFloatable());
         }},
    };
    // Library calls expected from each check, matched to the cases by position, so a new case
    // needs an entry at the same place here. The second is empty because an unknown signal leaves
    // the action unconnected.
    const std::vector<std::vector<std::string>> calls = {
        {"a:MenuOne"}, {}, {}, {}, {"a:MenuOne", "a:MenuTwo"}, {}, {}};
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QDir(m_folder).removeRecursively();
        Package("a", "A", "ExtA", "ExtA", Gui(strings, c.body));
        M()->Initialize();
        // Has to exist before the activation, which looks it up by object name among the window's
        // children.
        auto* existing = new QAction("existing", m_window);
        existing->setObjectName("actionExisting");
        CTaExtension& a = *M()->GetExtensions()[0];
        m_trace.clear();
        ASSERT_TRUE(a.ActivateExtension());
        std::vector<std::string> trace;
        // Leaves out the library's own lines, such as its initialize call, which all start with
        // its tag "a:".
        for (const std::string& line : m_trace)
            if (line.find("a:") != 0)
                trace.push_back(line);
        EXPECT_EQ(trace, c.trace);
        m_trace.clear();
        c.check(m_window, a);
        std::vector<std::string> expectedCalls = calls[static_cast<size_t>(index++)];
        EXPECT_EQ(Calls(), expectedCalls);
        // Deactivation takes the menus, actions and tool bars away.
        a.DeActivateExtension();
        EXPECT_TRUE(m_window->findChildren<QToolBar*>().isEmpty());
        EXPECT_EQ(m_window->findChild<QMenu*>("Tools"), nullptr);
        // Deactivation removes what the extension created. This action was merely adjusted by it,
        // so it stays.
        EXPECT_NE(m_window->findChild<QAction*>("actionExisting"), nullptr);
        // Otherwise the next round would add a second action with the same object name, and
        // findChild could return the old one.
        delete existing;
    }
}

TEST_F(Extensions, SharedMenuAndToolBarsOverActivations)
{
    const QString strings = "<string name=\"tools\" value=\"Tools\"/><string name=\"one\" value=\"One\"/>"
                            "<string name=\"two\" value=\"Two\"/><string name=\"bar\" value=\"Bar\"/>";
    Package("a", "A", "ExtA", "ExtA",
            Gui(strings, "<menu_bar><menu string=\"tools\"><action string=\"one\" method=\"MenuOne\"/></menu>"
                         "</menu_bar><tool_bar string=\"bar\" floatable=\"true\" movable=\"true\"/>"));
    Package("b", "B", "ExtB", "ExtB",
            Gui(strings, "<menu_bar><menu string=\"tools\"><action string=\"two\" method=\"MenuTwo\"/></menu>"
                         "</menu_bar>"));
    M()->Initialize();
    CTaExtension& a = *M()->GetExtensions()[0];
    CTaExtension& b = *M()->GetExtensions()[1];
    // A second round shows that tool bars do not pile up: there is one bar after each activation
    // and none after each deactivation.
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(a.ActivateExtension());
        EXPECT_EQ(m_window->findChildren<QToolBar*>().size(), 1);
        EXPECT_TRUE(a.DeActivateExtension());
        EXPECT_TRUE(m_window->findChildren<QToolBar*>().isEmpty());
    }
    ASSERT_TRUE(a.ActivateExtension());
    ASSERT_TRUE(b.ActivateExtension());
    QMenu* tools = m_window->findChild<QMenu*>("Tools");
    ASSERT_NE(tools, nullptr);
    // Both packages name the menu "Tools". The second finds the one the first has made and adds
    // its action there, giving One and Two in a single menu.
    EXPECT_EQ(tools->actions().size(), 2);
    // An action the extension deleted itself is skipped at removal.
    delete m_window->findChild<QAction*>("One");
    // The first one made the menu: it goes with it, the second's entry too.
    a.DeActivateExtension();
    EXPECT_EQ(m_window->findChild<QMenu*>("Tools"), nullptr);
    EXPECT_EQ(m_window->findChild<QAction*>("Two"), nullptr);
    // The menu entry of B was destroyed together with the menu of A, so B must cope with its
    // action being gone and still report success.
    EXPECT_TRUE(b.DeActivateExtension());
}

TEST_F(Extensions, PluginButtonCallsOncePerClick)
{
    Package("a", "A", "ExtA", "ExtA");
    M()->Initialize();
    CTaExtension& a = *M()->GetExtensions()[0];
    // Needed before GetLibrary is dereferenced below, because the buttons look up their functions
    // in the loaded library.
    ASSERT_TRUE(a.ActivateExtension());
    CTaScriptTreeNode plain(CTaIdentifier("button"));
    {
        CTaPluginButton button(nullptr);
        // The fixed size puts the release point (100, 100) used below well outside the 20 by 20
        // button.
        button.resize(20, 20);
        button.Initialize(T("ButtonLeft"), T("ButtonRight"), T("ButtonMiddle"), *a.GetLibrary(), plain);
        m_trace.clear();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::RightButton);
        QTest::mouseClick(&button, Qt::MiddleButton);
        // Pressed over the button, released outside: no click.
        QTest::mousePress(&button, Qt::LeftButton);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(100, 100));
        // Three calls for four presses, each click reaching the function of its own mouse button
        // exactly once.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"a:ButtonLeft", "a:ButtonRight", "a:ButtonMiddle"}));
    }
    {
        CTaScriptTreeNode node(CTaIdentifier("button"));
        // The node's attributes configure the button. A shortcut gives it a default action, and
        // triggering that action calls the left-button function.
        node.AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("shortcut"), T("Ctrl+K")));
        node.AddAttribute(CTaScriptTreeAttribute(CTaIdentifier("checkable"), T("true")));
        CTaPluginButton button(nullptr);
        button.Initialize(T("ButtonLeft"), T(""), T(""), *a.GetLibrary(), node);
        EXPECT_TRUE(button.isCheckable());
        ASSERT_NE(button.defaultAction(), nullptr);
        EXPECT_EQ(button.defaultAction()->shortcut(), QKeySequence("Ctrl+K"));
        m_trace.clear();
        button.defaultAction()->trigger();
        EXPECT_EQ(Calls(), (std::vector<std::string>{"a:ButtonLeft"}));
    }
    {
        CTaPluginButton button(nullptr);
        button.resize(20, 20);
        m_trace.clear();
        button.Initialize(T("Missing"), T("ButtonRight"), T(""), *a.GetLibrary(), plain);
        // The setup stops at the missing left function. ButtonRight exists in the library, but it
        // is not bound either, so the right click below calls nothing.
        EXPECT_EQ(m_trace, (std::vector<std::string>{"Function Missing address not loaded\n"}));
        QTest::mouseClick(&button, Qt::RightButton);
        EXPECT_TRUE(Calls().empty());
    }
}

TEST_F(Extensions, ReloadReleaseAndReloadAll)
{
    Package("a", "A", "ExtA", "ExtA");
    Package("b", "B", "ExtB", "ExtB");
    M()->Initialize();
    // Ghost has no package. It sits between the two real names to show that the operations below
    // neither drop it nor stumble over it.
    CTaProject* project = Project({"A", "Ghost", "B"});
    for (const auto& extension : M()->GetExtensions())
        ASSERT_TRUE(extension->ActivateExtension());

    // Reads the list from the live project on each call, in its stored order.
    auto listed = [&] {
        std::vector<std::string> names;
        for (int32_t i = 0; i < project->GetExtensions().GetCount(); ++i)
            names.push_back(project->GetExtensions()[i].GetText());
        return names;
    };
    // Leaves both extensions inactive but keeps their names in the project, unlike
    // ReleaseAllExtensions further down.
    M()->ReloadExtensions();
    EXPECT_FALSE(M()->GetExtensions()[0]->IsActive());
    EXPECT_FALSE(M()->GetExtensions()[1]->IsActive());
    EXPECT_EQ(listed(), (std::vector<std::string>{"A", "Ghost", "B"}));
    // A second project object read from the file shows that the list on disk is unchanged too, not
    // just the one in memory.
    CTaProject reread(T(m_dir.path() + "/P.project"));
    ASSERT_EQ(reread.GetExtensions().GetCount(), 3);
    EXPECT_STREQ(reread.GetExtensions()[2].GetText(), "B");

    for (const auto& extension : M()->GetExtensions())
        ASSERT_TRUE(extension->ActivateExtension());
    M()->ReleaseAllExtensions();
    // The libraries have to be out of the process before their files are replaced, or the old code
    // could stay in use.
    EXPECT_FALSE(Mapped("ExtA"));
    EXPECT_FALSE(Mapped("ExtB"));
    // Releasing takes A and B off the project's list; Ghost was not active and keeps its place.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ghost"}));
    // Meanwhile: a rebuilt ExtA and a new package.
    QFile::remove(m_folder + "ExtA.so");
    ASSERT_TRUE(QFile::copy(TA_TEST_EXTENSIONS_DIR "/ExtA_v2.so", m_folder + "ExtA.so"));
    Package("c", "C", "ExtC", "ExtNoPre");
    m_trace.clear();
    // Scans the folder again and starts what was active before the release. C is new, so it is
    // listed but stays inactive.
    M()->ReloadAllExtensions();
    EXPECT_EQ(Names(*M()), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(M()->GetExtensions()[0]->IsActive());
    EXPECT_TRUE(M()->GetExtensions()[1]->IsActive());
    EXPECT_FALSE(M()->GetExtensions()[2]->IsActive());
    // A and B are added again at the end, so Ghost, first in the original order only after A, now
    // leads the list.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Ghost", "A", "B"}));
    EXPECT_TRUE(Mapped("ExtA"));
    m_trace.clear();
    M()->OnPreUpdate();
    // The tag "a2" proves that the rebuilt library was loaded and not the earlier one.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"a2:ExtensionOnPreUpdate", "b:ExtensionOnPreUpdate"}));
}

// A project load activates the extensions its file lists, in the list's
// order. A name without a package is traced, skipped and stays in the
// file; an extension that fails to start does not stop the ones after it.
TEST_F(Extensions, AProjectLoadActivatesTheListedExtensions)
{
    Package("a", "A", "ExtA", "ExtA");
    Package("b", "B", "ExtB", "ExtB");
    // ExtNoRelease lacks a required export, so this package is found but fails to start. It comes
    // before A in the project's list, which shows that the load goes on after a failure.
    Package("c", "Bad", "ExtBad", "ExtNoRelease");
    M()->Initialize();
    // A current file: the load asks nothing.
    ASSERT_TRUE(Project({"B", "Ghost", "Bad", "A"})->CheckProjectVersion());
    const TTaString<char> file = T(m_dir.path() + "/P.project");
    // The project made above was needed for its file; with no current project, what becomes active
    // below comes from the load.
    CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);

    // The load changes the working folder and the resource paths: put them back.
    const QString folder = QDir::currentPath();
    CTaGlobalSettings* paths = CTaGlobalSettings::GetInstance();
    const TTaString<char> compiled = paths->GetResourcePath();
    const TTaString<char> generic = paths->GetGenericResourcePath();
    m_trace.clear();
    // The result is kept and asserted only after the paths are restored, because a failing
    // ASSERT_TRUE here would leave the test and pass the changed paths on to later ones.
    const bool loaded = QTaEditorProjectManager::GetInstance()->LoadProject(file);
    QDir::setCurrent(folder);
    paths->SetResourcePath(compiled);
    paths->SetGenericResourcePath(generic);
    QSettings("TalvoResearch", "TalvoEditor").remove("recent_project");
    ASSERT_TRUE(loaded);

    // Filters out whatever other hooks the load broadcasts and keeps just the initialize calls.
    auto initialized = [this] {
        std::vector<std::string> calls;
        for (const std::string& call : Calls())
            if (call.find(":ExtensionInitialize") != std::string::npos)
                calls.push_back(call);
        return calls;
    };
    // B comes before A, as in the project's list and not as in the manager's. There is no line for
    // Bad, since it is refused before its initialize function runs.
    EXPECT_EQ(initialized(),
              (std::vector<std::string>{"b:ExtensionInitialize interface", "a:ExtensionInitialize interface"}));
    EXPECT_TRUE(M()->FindExtensionByName(TTaString<char>("A"))->IsActive());
    EXPECT_TRUE(M()->FindExtensionByName(TTaString<char>("B"))->IsActive());
    EXPECT_FALSE(M()->FindExtensionByName(TTaString<char>("Bad"))->IsActive());
    EXPECT_NE(std::find(m_trace.begin(), m_trace.end(), "Extensions : No extension package named 'Ghost' !"),
              m_trace.end());
    // The user is told which one is missing.
    EXPECT_TRUE(QTaStatusBar::GetInstance()->currentMessage().contains("Ghost"))
        << QTaStatusBar::GetInstance()->currentMessage().toStdString();
    CTaProject reread(file);
    // All four names are still in the file, the missing and the failing one included, so a package
    // that is installed later can be picked up.
    ASSERT_EQ(reread.GetExtensions().GetCount(), 4);
    EXPECT_STREQ(reread.GetExtensions()[1].GetText(), "Ghost");

    // Again: the active ones stay as they are; the result still says not all.
    m_trace.clear();
    // Ghost and Bad still cannot start, which makes the result false although A and B are active.
    // No initialize call follows, so the active ones were not started again.
    EXPECT_FALSE(QTaEditorProjectManager::GetInstance()->ActivateExtensions());
    EXPECT_TRUE(initialized().empty());
    // A project that lists only packages that start: true.
    CTaProjectManager::GetInstance()->GetCurrentProject()->RemoveExtension(TTaString<char>("Ghost"));
    CTaProjectManager::GetInstance()->GetCurrentProject()->RemoveExtension(TTaString<char>("Bad"));
    // Only B and A remain listed, and being active already counts as success.
    EXPECT_TRUE(QTaEditorProjectManager::GetInstance()->ActivateExtensions());
}
