// The editor in real windows on a virtual X server: the program itself
// started without arguments, with a missing project file and ended by a
// fatal signal (its crash report), and a native
// child widget that the GPU layer's X11 back-end draws into. Screens are read
// back with ImageMagick's import and compared with the colours the widgets
// are given. Without a display or a GL context these tests fail.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "support/TaTestSupport.h"
#include "platform/gpu/TaGpuDevice.h"
#include "platform/gpu/TaGpuGL.h"
#include "TaEditorXvfbSupport.h"
#include "shell/TaEditorStart.h"

namespace
{

using ta_editor_xvfb::EditorEnvironment;
using ta_editor_xvfb::EditorProgram;
using ta_editor_xvfb::RunCommand;
using ta_editor_xvfb::WindowSize;

TEST(EditorProgram, WithoutArgumentsShowsTheLauncherOnly)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QTemporaryDir config;
    QProcess editor;
    editor.setProcessEnvironment(EditorEnvironment(config));
    editor.start(EditorProgram(), QStringList());
    ASSERT_TRUE(editor.waitForStarted(ta_test_support::kTestWaitLimitMs));

    // Windows of the editor with that exact title, once the launcher is up.
    const QStringList windows = ta_editor_xvfb::WaitForWindows("^Talvo Editor - Launcher$");
    ASSERT_EQ(1, windows.size()) << "the launcher did not appear";
    const QString id = windows.first();
    EXPECT_EQ(QSize(570, 518), WindowSize(id));
    EXPECT_EQ("", RunCommand("xdotool", {"search", "--onlyvisible", "--name", "^Talvo Editor$"}).trimmed());

    QTemporaryDir shots;
    // The first frames may still be on their way.
    const QImage shot = ta_editor_xvfb::GrabWindowWhen(id, shots, [](const QImage& picture) {
        return picture.size() == QSize(570, 518) && picture.pixelColor(285, 125 + 250) == QColor(0xe5, 0xe5, 0xe5);
    });
    ASSERT_FALSE(shot.isNull());
    ASSERT_EQ(QSize(570, 518), shot.size());
    // Table of (x, y) and colour: the tile row below the tiles, the empty
    // recent-project row.
    const struct
    {
        int x, y;
        QRgb colour;
    } cases[] = {
        {285, 125 + 250, 0xe5e5e5}, {5, 125 + 250, 0xe5e5e5}, {565, 125 + 250, 0xe5e5e5},
        {285, 518 - 60, 0x444444},  {5, 518 - 5, 0x444444},    {565, 518 - 5, 0x444444},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.colour, shot.pixel(c.x, c.y) & 0xFFFFFF) << c.x << ", " << c.y;

    editor.kill();
    editor.waitForFinished(ta_test_support::kTestWaitLimitMs);
}

// A fatal signal: the crash report under the working folder's _logs, for
// the user only, and the process ended by that signal.
TEST(EditorProgram, AFatalSignalWritesTheCrashReportAndEndsTheEditorByIt)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QTemporaryDir config;
    QTemporaryDir work;
    QProcess editor;
    editor.setProcessEnvironment(EditorEnvironment(config));
    editor.setWorkingDirectory(work.path());
    editor.start(EditorProgram(), QStringList());
    ASSERT_TRUE(editor.waitForStarted(ta_test_support::kTestWaitLimitMs));
    ASSERT_EQ(1, ta_editor_xvfb::WaitForWindows("^Talvo Editor - Launcher$").size());

    ASSERT_EQ(0, kill(pid_t(editor.processId()), SIGSEGV));
    ASSERT_TRUE(editor.waitForFinished(ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(QProcess::CrashExit, editor.exitStatus());
    EXPECT_EQ(SIGSEGV, editor.exitCode()); // the signal, for a crash

    const QStringList reports = QDir(work.filePath("_logs")).entryList({"crash-*.txt"}, QDir::Files);
    ASSERT_EQ(1, reports.size()) << editor.readAllStandardError().toStdString();
    const QString path = work.filePath("_logs/" + reports.first());
    struct stat st = {};
    ASSERT_EQ(0, stat(path.toUtf8().constData(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("Stack trace:\n\nRegisters:\n")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("\nComputer : ")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nUser : ")) << text.toStdString();
}

TEST(EditorProgram, MissingProjectFilePrintsUsageAndExits254)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QTemporaryDir config;
    QProcess editor;
    editor.setProcessEnvironment(EditorEnvironment(config));
    editor.start(EditorProgram(), {config.filePath("missing/none.project")});
    ASSERT_TRUE(editor.waitForFinished(ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(QProcess::NormalExit, editor.exitStatus());
    EXPECT_EQ(254, editor.exitCode());
    EXPECT_EQ(QByteArray("TaGameEditor <project file>\n"), editor.readAllStandardOutput());
    EXPECT_EQ("", RunCommand("xdotool", {"search", "--name", "^Talvo Editor"}).trimmed());
}

// A native child widget's window id handed to the GPU layer's X11 back-end:
// the cleared and presented frame covers the widget's rectangle.
TEST(EditorNativeView, GpuDeviceDrawsIntoTheWidgetsWindow)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QWidget top;
    top.setWindowTitle("native view");
    top.resize(240, 160);
    top.setStyleSheet("background-color: #ffffff;");
    QWidget view(&top);
    view.setAttribute(Qt::WA_NativeWindow);
    view.setAttribute(Qt::WA_PaintOnScreen);
    view.setAttribute(Qt::WA_NoSystemBackground);
    view.setGeometry(20, 30, 160, 100);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top, ta_test_support::kTestWaitLimitMs));
    QApplication::processEvents();

    // The GL driver keeps blocks of its own for the life of the process,
    // which the leak check cannot name (the GPU layer's own tests check the
    // device's memory).
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler driverBlocks;
#endif
    // The device talks to the server over a connection of its own.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    CTaGpuGLSystem system;
    STaGpuPresentParameters parameters;
    parameters.DeviceWindow.Kind = TA_GPU_WINDOW_X11;
    parameters.DeviceWindow.Handle = display;
    parameters.DeviceWindow.Native = uint64_t(view.winId());
    ITaGpuDevice* device = nullptr;
    ASSERT_EQ(TA_GPU_OK, system.CreateDevice(0, parameters.DeviceWindow, 0, &parameters, &device))
        << "no GL context on the widget's window:\n"
        << RunCommand("xwininfo", {"-id", QString::number(view.winId())}).toStdString();
    EXPECT_EQ(160u, parameters.BackBufferWidth);
    EXPECT_EQ(100u, parameters.BackBufferHeight);
    for (int frame = 0; frame < 2; ++frame)
    {
        device->Clear(0, nullptr, TA_GPU_CLEAR_TARGET, 0xFF204080, 1.0f, 0);
        EXPECT_EQ(TA_GPU_OK, device->Present());
    }

    // Every seventh pixel each way, and the last corner, not in the cleared
    // colour.
    const auto wrongPixels = [](const QImage& shot) {
        int wrong = (shot.pixel(159, 99) & 0xFFFFFF) != 0x204080;
        for (int y = 0; y < shot.height(); y += 7)
        {
            for (int x = 0; x < shot.width(); x += 7)
                wrong += (shot.pixel(x, y) & 0xFFFFFF) != 0x204080;
        }
        return wrong;
    };
    // The presented frame reaches the screen some time after the call.
    QTemporaryDir shots;
    const QImage shot = ta_editor_xvfb::GrabWindowWhen(QString::number(view.winId()), shots, [&](const QImage& picture) {
        return picture.size() == QSize(160, 100) && wrongPixels(picture) == 0;
    });
    device->Release();
    XCloseDisplay(display);
    ASSERT_EQ(QSize(160, 100), shot.size());
    EXPECT_EQ(0, wrongPixels(shot));
    EXPECT_EQ(0x204080u, shot.pixel(159, 99) & 0xFFFFFF);
}

}  // namespace

// Read before the environment's options, which keep it unless they name
// suppressions of their own.
extern "C" const char* __asan_default_options()
{
    return "suppressions=" TA_EDITOR_ASAN_SUPP;
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    TaEditorPrepareEnvironment();
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
