// Helpers of the tests of the project extensions window, the new-project
// wizard and the project settings window: engine text, xmllint read-backs of
// a project file, and extension packages made by the test.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TaTestSupport.h"
#include "../TaEditorTestSupport.h"
#include "extensions/TaExtension.h"
#include "project/TaProjectManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/TaExtensionsManager.h"

namespace ta_project_editing_test
{

inline TTaString<char> T(const QString& text)
{
    return TTaString<char>(text.toUtf8().constData());
}

// The answer of `xmllint --xpath` on the file (trimmed); "<error>" when it
// fails.
inline QString XPath(const QString& file, const QString& expression)
{
    QProcess xmllint;
    xmllint.start("xmllint", {"--xpath", expression, file});
    if (!xmllint.waitForFinished(ta_test_support::kTestWaitLimitMs) || xmllint.exitCode() != 0)
        return "<error>";
    return QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
}

// Answers the next message box: checks its title and text (when given) and
// clicks the button.
inline void AnswerBox(const QString& title, const QString& text, QMessageBox::StandardButton button,
                      QString* seenText = nullptr)
{
    ta_editor_test::OnNextModal([=](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(nullptr, box) << modal->metaObject()->className();
        if (!title.isNull())
        {
            EXPECT_EQ(title, box->windowTitle());
        }
        if (!text.isNull())
        {
            EXPECT_EQ(text, box->text());
        }
        if (seenText)
            *seenText = box->text();
        ASSERT_NE(nullptr, box->button(button));
        box->button(button)->click();
    });
}

// An extensions folder of the test's own, with a main window for the
// extensions' menus; every record is released and no project is current
// afterwards.
class CExtensionsFolder
{
public:
    CExtensionsFolder()
    {
        m_folder = m_dir.path() + "/Extensions/";
        QDir().mkpath(m_folder);
        CTaExtension::SetExtensionBaseDirectory(T(m_folder));
        m_window.menuBar();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(&m_window);
    }
    ~CExtensionsFolder()
    {
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
        CTaExtensionsManager::GetInstance()->Initialize();
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        CTaExtension::SetExtensionBaseDirectory(TTaString<char>());
        qApp->setStyleSheet(QString());
    }

    // A package named `name` with the test library `library` (none: a
    // configuration file alone).
    void Package(const QString& name, const QString& identifier, const QString& library)
    {
        ta_editor_test::WriteFile(m_folder + name + ".configext",
                                  ("<extension name=\"" + name + "\" identifier=\"" + identifier +
                                   "\"><description value=\"about " + name + "\"/><version value=\"1.5\"/></extension>")
                                      .toUtf8());
        if (!library.isEmpty())
        {
            ASSERT_TRUE(QFile::copy(TA_TEST_EXTENSIONS_DIR "/" + library + ".so", m_folder + identifier + ".so"));
        }
    }
    void Remove(const QString& name) { QFile::remove(m_folder + name + ".configext"); }
    void Discover() { CTaExtensionsManager::GetInstance()->Initialize(); }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    QMainWindow m_window;
};

} // namespace ta_project_editing_test
