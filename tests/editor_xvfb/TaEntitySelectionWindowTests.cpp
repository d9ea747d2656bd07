// The entity selection window shown on the X server: choosing a sprite shows
// its TGA picture in the preview, scaled into the label with its aspect kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "support/TaTestSupport.h"
#include "TaEditorXvfbSupport.h"
#include "editor/entities/TaTgaTestFile.h"
#include "entities/QTaEntityPreviewWidget.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "objects/TaSpriteManager.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "shell/QTaEditorGuiManager.h"

namespace
{

// QFile::encodeName gives a path in the bytes the file system calls take. Its temporary byte array
// lives until the constructor has returned, so the pointer is valid while the string is built.
TTaString<char> Text(const QString& text)
{
    return TTaString<char>(QFile::encodeName(text).constData());
}

TEST(EditorEntitySelectionWindow, TheChosenSpritesPictureIsDrawnWithItsAspect)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(QDir().mkpath(root + "/Generic/Resources/Sprites"));
    QFile file(root + "/Generic/Resources/Sprites/lib.a.tga");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One flat colour, so scaling the picture up blends nothing and the enlarged block can be
    // compared pixel by pixel.
    file.write(ta_editor_test::SolidTga24(64, 32, qRgb(0xC8, 0x28, 0xA0)));
    file.close();
    CTaProjectManager::GetInstance()->SetCurrentProject(new CTaProject(
        Text("P"), Text(root + "/P.project"), Text(root + "/Generic/"), Text(root + "/tmp/"), Text(""), Text(""), 1, 0));
    // The library is put together here and marked as loaded. It is registered under "lib", the
    // name it carries itself, and with its sprite "a" gives the row that reads back as "lib.a".
    CTaSpriteLibrary* library = new CTaSpriteLibrary(CTaIdentifier("lib"));
    library->SetStatus(CTaResource::e_status_loaded);
    CTaSprite* sprite = new CTaSprite;
    sprite->Initialize(CTaIdentifier("a"), CTaIdentifier("lib.a.tga"), 64, 32, 0, 0, 64, 32);
    library->AddSprite(sprite);
    CTaSpriteManager::GetInstance()->AddVoidObject(library, TTaString<char>("lib"));
    QMainWindow mainWindow;  // holds no "actionModifierAdd": triggering it does nothing
    QTaEditorGuiManager::GetInstance()->SetMainWindow(&mainWindow);

    {
        // The inner scope destroys the window before the main window, the sprites and the project
        // it was opened with are taken away.
        QTaEntitySelectionWindow window;
        window.Initialize(nullptr);
        QTaEntityPreviewWidget* preview = window.GetPreviewWidget();
        preview->setFixedSize(300, 300);
        window.setWindowTitle("entity selection under test");
        window.move(0, 0);
        window.Open(QTaEntitySelectionWindow::e_entity_2d);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, ta_test_support::kTestWaitLimitMs));
        QApplication::processEvents();
        // Choosing the row shows its picture.
        QTreeView* view = window.GetTreeView();
        view->clearSelection();
        view->setCurrentIndex(view->model()->index(0, 0));
        ASSERT_STREQ(window.GetSelectedName().GetText(), "lib.a");
        // In the 300 x 300 label the width is the limit: 300 / 64 = 4.6875, and 32 * 4.6875 = 150.
        ASSERT_EQ(preview->pixmap(Qt::ReturnByValue).size(), QSize(300, 150));
        // In the window's coordinates, as the screenshot is of the whole window. The area is the
        // full label, so the block may lie at any height in it.
        const QRect area(preview->mapTo(&window, QPoint(0, 0)), preview->size());
        QImage block(300, 150, QImage::Format_RGB32);
        block.fill(QColor(0xC8, 0x28, 0xA0));
        // The picture reaches the screen some time after the choice: read
        // until it shows.
        QTemporaryDir shots;
        const QImage shot =
            ta_editor_xvfb::GrabWindowHolding(QString::number(window.winId()), shots, window.size(), area, block);
        // The size comes first: HoldsImage reads pixels by the label's position without checking
        // them against the shot.
        ASSERT_EQ(window.size(), shot.size());
        EXPECT_TRUE(ta_editor_xvfb::HoldsImage(shot, area, block));
        // A picture stretched to fill the label would hold the 150-row block too. That one more
        // row of the colour is not found shows that the height stopped at 150.
        QImage taller(300, 151, QImage::Format_RGB32);
        taller.fill(QColor(0xC8, 0x28, 0xA0));
        EXPECT_FALSE(ta_editor_xvfb::HoldsImage(shot, area, taller));
        window.close();
    }
    // The main window is a local of this test, so the manager must let go of it before it is
    // destroyed.
    QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    CTaSpriteManager::DeleteInstance();
    CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
}

}  // namespace
