// A plug-in button in an extension's tool bar, clicked on the X server, runs
// its library function once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "support/TaTestSupport.h"
#include "TaEditorXvfbSupport.h"
#include "extensions/TaExtension.h"
#include "files/TaScriptTreeNode.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/TaExtensionsManager.h"

namespace
{

using ta_editor_xvfb::RunCommand;

// Returns void because ASSERT_TRUE needs that; a failed open ends only this helper, not the test
// that called it. The file is closed, and so flushed, when it goes out of scope.
void Write(const QString& path, const QByteArray& bytes)
{
    // QFile does not create missing folders. For ExtA/gui.xml this makes both Extensions and ExtA;
    // a folder that already exists is fine.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(EditorPluginButton, AClickOnTheServerRunsTheFunctionOnce)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/Extensions/";
    Write(folder + "a.configext", "<extension name=\"A\" identifier=\"ExtA\"/>");
    Write(folder + "ExtA/gui.xml", "<extension><string_table><string name=\"bar\" value=\"Bar\"/></string_table>"
                                   "<gui><tool_bar string=\"bar\" floatable=\"false\" movable=\"false\"/></gui>"
                                   "</extension>");
    // QFile::copy creates no folders either, so this has to follow the writes above, which made
    // Extensions.
    ASSERT_TRUE(QFile::copy(TA_TEST_EXTENSIONS_DIR "/ExtA.so", folder + "ExtA.so"));
    CTaExtension::SetExtensionBaseDirectory(TTaString<char>(folder.toUtf8().constData()));
    std::vector<std::string> calls;
    // The sink holds a reference to the local list, so it must be cleared before the test returns.
    // The prefix keeps a line such as "a:ButtonLeft" and drops other traces.
    TaSetExtensionTraceSink([&](const std::string& line) {
        if (line.rfind("a:Button", 0) == 0)
            calls.push_back(line);
    });
    QMainWindow window;
    window.setWindowTitle("plug-in button under test");
    QTaEditorGuiManager::GetInstance()->SetMainWindow(&window);
    CTaExtensionsManager* manager = CTaExtensionsManager::GetInstance();
    manager->Initialize();
    ASSERT_EQ(manager->GetExtensions().size(), 1u);
    CTaExtension& a = *manager->GetExtensions()[0];
    ASSERT_TRUE(a.ActivateExtension());
    // The tool bar is looked up by "Bar", the value that the string table in gui.xml gives for
    // "bar".
    QToolBar* bar = window.findChild<QToolBar*>("Bar");
    ASSERT_NE(bar, nullptr);
    // The tool bar owns the button and deletes it with itself, so the pointer must not be used
    // once the bar is released.
    auto* button = new CTaPluginButton(bar);
    button->setText("Run");
    button->Initialize(TTaString<char>("ButtonLeft"), TTaString<char>(""), TTaString<char>(""), *a.GetLibrary(),
                       CTaScriptTreeNode(CTaIdentifier("button")));
    bar->addWidget(button);
    window.resize(400, 200);
    window.move(0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, ta_test_support::kTestWaitLimitMs));
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible() && button->width() > 0, ta_test_support::kTestWaitLimitMs);
    // Without a window argument xdotool moves the pointer in screen coordinates, hence the global
    // mapping.
    const QPoint centre = button->mapToGlobal(button->rect().center());
    RunCommand("xdotool", {"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
    RunCommand("xdotool", {"click", "1"});
    // A call made and the button up again: the click's release is handled,
    // and with it every call the click makes.
    QTRY_VERIFY_WITH_TIMEOUT(!calls.empty() && !button->isDown(), ta_test_support::kTestWaitLimitMs);
    // The wait is content with one or more calls; comparing the whole list makes a second call
    // fail.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:ButtonLeft"}));

    manager->Initialize(); // releases the record: library, tool bar
    EXPECT_EQ(window.findChild<QToolBar*>("Bar"), nullptr);
    QDir(folder).removeRecursively();
    // Runs again with the extension's files gone, since the manager is shared and outlives this
    // test.
    manager->Initialize();
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    TaSetExtensionTraceSink(nullptr);
    CTaExtension::SetExtensionBaseDirectory(TTaString<char>());
}

} // namespace
