// The editor program opening a copy of the sample project: the real asset
// compiler runs for the editor's own target from the editor's Tools/ folder,
// and with "autoskip" on its success builds the editor windows with no click.
// A second start finds the content compiled and goes on the same way. Each
// editor is ended by a signal (SIGINT, then SIGTERM), as a Qt program is.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <sys/types.h>

#include "TaEditorXvfbSupport.h"
#include "support/TaTestSupport.h"
#include "documents/TaEditorFileManager.h"

namespace
{

using ta_editor_xvfb::EditorEnvironment;
using ta_editor_xvfb::EditorProgram;
using ta_editor_xvfb::RunCommand;
using ta_editor_xvfb::WaitForWindows;

// The big files of the compiled folder with their modification times (the
// hash map is written by every compile).
QMap<QString, QDateTime> BigFiles(const QString& folder)
{
    QMap<QString, QDateTime> files;
    for (const QFileInfo& file : QDir(folder).entryInfoList({"BF-*.bf"}, QDir::Files))
        files.insert(file.fileName(), file.lastModified());
    return files;
}

TEST(EditorProgram, OpensTheSampleCompilesItAndBuildsTheEditorWithoutAClick)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QTemporaryDir work;
    ASSERT_TRUE(CTaEditorFileManager::CopyRecursively(TA_EXAMPLES_DIR "/SampleGame", work.filePath("SampleGame")));
    const QString project = work.filePath("SampleGame/SampleGame.project");
    const QString compiled = work.filePath("SampleGame/Cooking/Linux/OpenGL3");
    // Two of the sample's levels are kept at old versions for the updaters:
    // brought to the current formats first, as the sample pipeline does.
    int status = -1;
    RunCommand(TA_EDITOR_BIN_DIR "/TaProjectUpdater", {project}, &status);
    ASSERT_EQ(0, status);

    QTemporaryDir config;
    QDir(config.path()).mkpath("TalvoResearch");
    QFile store(config.filePath("TalvoResearch/TalvoEditor.conf"));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("[assetswindow]\nautoskip=true\n");
    store.close();

    // A shell that starts a program in the background has it ignore SIGINT,
    // and a child inherits that: the editors get the default action.
    std::signal(SIGINT, SIG_DFL);
    QMap<QString, QDateTime> first;
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        QProcess editor;
        editor.setProcessEnvironment(EditorEnvironment(config));
        editor.start(EditorProgram(), {project});
        ASSERT_TRUE(editor.waitForStarted(ta_test_support::kTestWaitLimitMs));
        // The main window shows once the compile's continuation has run,
        // titled after the empty document the start-up loads.
        const QStringList found = WaitForWindows("^Talvo Editor - $");
        EXPECT_EQ(1, found.size()) << "the editor windows did not appear";
        EXPECT_EQ("", RunCommand("xdotool", {"search", "--onlyvisible", "--name", "^Asset Compiler$"}).trimmed());
        // With its view running (SDL started), SIGINT ends the first editor and
        // SIGTERM the second, by the signal's own action: nothing turns them
        // into a quit message that no loop reads.
        const int signal = start == 0 ? SIGINT : SIGTERM;
        ASSERT_EQ(0, ::kill(pid_t(editor.processId()), signal));
        const bool ended = editor.waitForFinished(ta_test_support::kTestWaitLimitMs);
        EXPECT_TRUE(ended) << "the editor did not end on signal " << signal;
        if (!ended)
        {
            editor.kill();
            editor.waitForFinished(ta_test_support::kTestWaitLimitMs);
        }
        else
        {
            EXPECT_EQ(QProcess::CrashExit, editor.exitStatus());
            EXPECT_EQ(signal, editor.exitCode());
        }
        // The compile the editor started: its own target, from Tools/.
        const QString trace = QString::fromLocal8Bit(editor.readAllStandardError());
        EXPECT_TRUE(trace.contains(TA_EDITOR_BIN_DIR "/Tools/TaAssetCompiler (" + project +
                                   ", Linux, OpenGL3, -no_sprite_downscale)"))
            << trace.toStdString();

        const QMap<QString, QDateTime> files = BigFiles(compiled);
        EXPECT_TRUE(QFileInfo(compiled + "/HashMap.dat").size() > 0);
        EXPECT_GT(files.size(), 0);
        if (start == 0)
        {
            first = files;
        }
        else
        {
            QStringList rewritten;
            for (auto it = files.begin(); it != files.end(); ++it)
                if (first.value(it.key()) != it.value())
                    rewritten.append(it.key());
            EXPECT_EQ(first.keys(), files.keys());
            EXPECT_TRUE(rewritten.isEmpty()) << "written again: " << rewritten.join(", ").toStdString();
        }
    }
}

} // namespace
