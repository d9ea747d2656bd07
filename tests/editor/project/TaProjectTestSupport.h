// Helpers of the project windows' tests: the fake tools in the test program's
// Tools/ folder (a recipe beside a fake, a log of its runs), answers to the
// modal windows a project load opens, and the console's lines.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <ostream>

#include "shell/QTaConsole.h"

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ta_project_test
{

// The fake standing for a tool in the test program's Tools/ folder.
inline QString FakeTool(const char* name)
{
    return QCoreApplication::applicationDirPath() + "/Tools/" + name;
}

// A recipe for the fake tool of that name while the scope lasts
// ("exit 3\n", "stderr text\n"; tests/support/TaFakeTool.cpp).
class CScopedRecipe
{
public:
    CScopedRecipe(const char* tool, const QByteArray& recipe) : m_path(FakeTool(tool) + ".fake")
    {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(recipe);
    }
    ~CScopedRecipe() { QFile::remove(m_path); }
    CScopedRecipe(const CScopedRecipe&) = delete;
    CScopedRecipe& operator=(const CScopedRecipe&) = delete;

private:
    QString m_path;
};

// Every fake run while the scope lasts, one line each: the tool's name and
// its arguments, tab-separated.
class CScopedFakeLog
{
public:
    CScopedFakeLog() : m_path(m_dir.path() + "/runs.log") { qputenv("TA_FAKE_TOOL_LOG", QFile::encodeName(m_path)); }
    ~CScopedFakeLog() { qunsetenv("TA_FAKE_TOOL_LOG"); }
    CScopedFakeLog(const CScopedFakeLog&) = delete;
    CScopedFakeLog& operator=(const CScopedFakeLog&) = delete;
    QStringList Runs() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The "assetswindow/autoskip" choice while the scope lasts; absent after it.
class CScopedAutoSkip
{
public:
    explicit CScopedAutoSkip(bool on) { QSettings("TalvoResearch", "TalvoEditor").setValue("assetswindow/autoskip", on); }
    ~CScopedAutoSkip() { QSettings("TalvoResearch", "TalvoEditor").remove("assetswindow"); }
    CScopedAutoSkip(const CScopedAutoSkip&) = delete;
    CScopedAutoSkip& operator=(const CScopedAutoSkip&) = delete;
};

// While the scope lasts, every 10 ms: when a modal window is up, hands it to
// `act` (which answers it, or waits for a later poll).
class CModalDriver
{
public:
    explicit CModalDriver(std::function<void(QWidget*)> act)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [act] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible())
                act(modal);
        });
        m_timer.start(10);
    }
    CModalDriver(const CModalDriver&) = delete;
    CModalDriver& operator=(const CModalDriver&) = delete;

private:
    QTimer m_timer;
};

// Clicks the button of that object name of the modal window of that object
// name once the button is enabled.
inline bool ClickWhenEnabled(QWidget* modal, const char* window, const char* button)
{
    if (modal->objectName() != window)
        return false;
    QPushButton* push = modal->findChild<QPushButton*>(button);
    if (!push || !push->isEnabled())
        return false;
    push->click();
    return true;
}

// The console's lines.
inline QStringList Lines(const QTaConsole* console)
{
    return console->toPlainText().split('\n', Qt::SkipEmptyParts);
}

// The colour of the console's line that holds the text; invalid when none.
inline QColor LineColor(const QTaConsole* console, const QString& text)
{
    for (QTextBlock block = console->document()->begin(); block.isValid(); block = block.next())
    {
        if (block.text() != text)
            continue;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            return it.fragment().charFormat().foreground().color();
    }
    return QColor();
}

} // namespace ta_project_test
