// Helpers of the tests in real windows: commands run to completion, and
// windows read back from the X server with ImageMagick's import and measured
// with xwininfo.
#pragma once

#include <gtest/gtest.h>

#include "support/TaTestSupport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPoint>
#include <QImage>
#include <QRect>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

namespace ta_editor_xvfb
{

inline QString EditorProgram()
{
    return QStringLiteral(TA_EDITOR_BIN_DIR "/TaGameEditor");
}

// The editor's environment: its own settings store (empty unless the test
// writes one), and the sanitizer suppressions of the desktop libraries.
inline QProcessEnvironment EditorEnvironment(const QTemporaryDir& config)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? "" : asan + ":") + "suppressions=" TA_EDITOR_ASAN_SUPP);
    return environment;
}

// Runs a command and returns its standard output; exit code in `status`.
inline QString RunCommand(const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(ta_test_support::kTestWaitLimitMs);
    if (status)
        *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The visible windows whose title matches the pattern, waited for up to
// the shared limit; empty if none came. A search fails now and then while other
// windows come and go (an X error on a window closed under it), so it is
// run again until it finds one rather than trusted once with --sync.
inline QStringList WaitForWindows(const QString& titlePattern)
{
    QElapsedTimer clock;
    clock.start();
    for (;;)
    {
        int status = -1;
        const QStringList found = RunCommand("xdotool", {"search", "--onlyvisible", "--name", titlePattern}, &status)
                                      .split('\n', Qt::SkipEmptyParts);
        if (status == 0 && !found.isEmpty())
            return found;
        if (clock.elapsed() > ta_test_support::kTestWaitLimitMs)
            return {};
        QThread::msleep(200);
    }
}

// The window as the X server shows it, read with import.
inline QImage GrabWindow(const QString& windowId, const QTemporaryDir& folder)
{
    const QString file = folder.filePath("window.png");
    int status = 0;
    RunCommand("import", {"-window", windowId, file}, &status);
    EXPECT_EQ(0, status) << "import failed";
    return QImage(file);
}

// The window as the X server shows it once `drawn` holds for the picture: a
// window exposed or changed reaches the screen some time later, so it is read
// again until it shows what the test expects, for at most the shared limit.
// The last picture either way, for the test to judge.
inline QImage GrabWindowWhen(const QString& windowId, const QTemporaryDir& folder,
                             const std::function<bool(const QImage&)>& drawn)
{
    QImage shot;
    (void)QTest::qWaitFor(
        [&] {
            shot = GrabWindow(windowId, folder);
            return !shot.isNull() && drawn(shot);
        },
        ta_test_support::kTestWaitLimitMs);
    return shot;
}

// Moves the server's pointer to the point of the screen and waits until this
// process has seen it there: a motion to that point reached one of its
// windows. False when none came within the shared limit. A pointer that rests
// there already moves nowhere and reports nothing; the motion that brought it
// there was seen when it came through here.
inline bool MovePointerTo(const QPoint& global)
{
    if (QCursor::pos() == global)
        return true;
    struct CMotionSeen : QObject
    {
        QPoint at;
        bool seen = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->globalPos() == at)
                seen = true;
            return false;
        }
    } motion;
    motion.at = global;
    QCoreApplication::instance()->installEventFilter(&motion);
    RunCommand("xdotool", {"mousemove", "--sync", QString::number(global.x()), QString::number(global.y())});
    const bool seen = QTest::qWaitFor([&motion] { return motion.seen; }, ta_test_support::kTestWaitLimitMs);
    QCoreApplication::instance()->removeEventFilter(&motion);
    return seen;
}

// A window's width and height from xwininfo.
inline QSize WindowSize(const QString& windowId)
{
    const QString info = RunCommand("xwininfo", {"-id", windowId});
    const QRegularExpressionMatch width = QRegularExpression("Width: (\\d+)").match(info);
    const QRegularExpressionMatch height = QRegularExpression("Height: (\\d+)").match(info);
    if (!width.hasMatch() || !height.hasMatch())
        return {};
    return {width.captured(1).toInt(), height.captured(1).toInt()};
}

// Whether the image appears somewhere inside the rectangle of the shot, each
// channel within 2 of the image's.
inline bool HoldsImage(const QImage& shot, const QRect& area, const QImage& image)
{
    for (int top = area.top(); top + image.height() <= area.bottom() + 1; ++top)
    {
        for (int left = area.left(); left + image.width() <= area.right() + 1; ++left)
        {
            bool same = true;
            for (int y = 0; same && y < image.height(); ++y)
            {
                for (int x = 0; same && x < image.width(); ++x)
                {
                    const QRgb a = shot.pixel(left + x, top + y), b = image.pixel(x, y);
                    same = qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
                           qAbs(qBlue(a) - qBlue(b)) <= 2;
                }
            }
            if (same)
                return true;
        }
    }
    return false;
}

// The window, of that size, as the X server shows it once the area holds the
// image (the last picture when the shared limit passed first).
inline QImage GrabWindowHolding(const QString& windowId, const QTemporaryDir& folder, const QSize& windowSize,
                                const QRect& area, const QImage& image)
{
    return GrabWindowWhen(windowId, folder, [&](const QImage& shot) {
        return shot.size() == windowSize && HoldsImage(shot, area, image);
    });
}

}  // namespace ta_editor_xvfb
