// The trophy editor shown on the X server: the icon of the shown trophy, read
// from the project's Generic/Trophies folder, is drawn on its icon button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "support/TaTestSupport.h"
#include "TaEditorXvfbSupport.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "tools/QTaTrophyManagerWindow.h"

namespace
{

TTaString<char> Text(const QString& text)
{
    return TTaString<char>(QFile::encodeName(text).constData());
}

TEST(EditorTrophyWindow, TheShownTrophysIconIsDrawn)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(QDir().mkpath(root + "/Generic/Trophies"));
    // Four quadrants of their own colours: the middle of the picture is found
    // nowhere else in the window.
    QImage icon(64, 64, QImage::Format_RGB32);
    {
        QPainter painter(&icon);
        painter.fillRect(0, 0, 32, 32, QColor(250, 0, 200));
        painter.fillRect(32, 0, 32, 32, QColor(240, 230, 10));
        painter.fillRect(0, 32, 32, 32, QColor(10, 200, 220));
        painter.fillRect(32, 32, 32, 32, QColor(120, 60, 10));
    }
    ASSERT_TRUE(icon.save(root + "/Generic/Trophies/star.png"));
    QFile file(root + "/Generic/Trophies/trophies.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<trophies>\n"
               "    <trophy name=\"Star\" difficulty=\"Hard\" icon=\"Generic/Trophies/star.png\"/>\n"
               "</trophies>\n");
    file.close();
    CTaProjectManager::GetInstance()->SetCurrentProject(
        new CTaProject(Text("P"), Text(root + "/P.project"), Text("Generic"), Text(root + "/tmp/"), Text(""),
                       Text(""), 1, 0));

    {
        QTaTrophyManagerWindow window;
        ASSERT_TRUE(window.Initialize(nullptr));
        window.setWindowTitle("trophies under test");
        window.move(0, 0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, ta_test_support::kTestWaitLimitMs));
        QPushButton* button = window.findChild<QPushButton*>("pushButtonTrophyIcon");
        ASSERT_NE(nullptr, button);
        const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
        const QImage middle = icon.copy(24, 24, 16, 16);
        // Exposed is not yet drawn on the screen: read until the icon shows.
        QTemporaryDir shots;
        const QImage shot =
            ta_editor_xvfb::GrabWindowHolding(QString::number(window.winId()), shots, window.size(), area, middle);
        ASSERT_EQ(window.size(), shot.size());
        EXPECT_TRUE(ta_editor_xvfb::HoldsImage(shot, area, middle));
        window.hide();
    }
    CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
}

}  // namespace
