// A property list shown on the X server: the colour row's button draws the
// bound object's colour, and draws it again after the colour dialog picked
// another colour and was cancelled -- as read back from the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "support/TaTestSupport.h"
#include "TaEditorXvfbSupport.h"
#include "editor/properties/TaPropertyListTestSupport.h"

using namespace ta_property_test;

namespace
{
// The colour the server shows at the button's centre, once it is the
// expected one (a change reaches the screen some time after it is made) or
// the shared limit passed.
QRgb PropertyListButtonCentre(QTaPropertyList& list, QWidget* button, const QTemporaryDir& shots, QRgb expected)
{
    const QPoint centre = button->mapTo(&list, button->rect().center());
    const auto colourAt = [centre](const QImage& shot) {
        return shot.rect().contains(centre) ? shot.pixel(centre) & 0xFFFFFF : 0;
    };
    const QImage shot = ta_editor_xvfb::GrabWindowWhen(
        QString::number(list.winId()), shots, [&](const QImage& picture) { return colourAt(picture) == expected; });
    EXPECT_TRUE(shot.rect().contains(centre));
    return colourAt(shot);
}
} // namespace

TEST(PropertyListWindow, TheColourButtonShowsTheObjectsColourAgainAfterACancel)
{
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "no X display";
    SAllTypes object;
    object.color = CTaRGBA<float>(0.2f, 0.4f, 0.6f, 1.0f);
    SBoundList bound({Record(R::e_color, "colour")}, {&object});
    bound.list.resize(600, 300);
    bound.list.move(0, 0);
    bound.list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bound.list, ta_test_support::kTestWaitLimitMs));
    auto* row = bound.Carrier<QTaPropertyListColor>(0);
    QWidget* button = row->GetColorWidget()->GetColorButton();
    ASSERT_TRUE(button->isVisible());
    const QTemporaryDir shots;
    EXPECT_EQ(PropertyListButtonCentre(bound.list, button, shots, 0x336699u), 0x336699u);

    QTest::mouseClick(button, Qt::LeftButton);
    QColorDialog* dialog = row->GetColorWidget()->GetColorDialog();
    ASSERT_TRUE(dialog->isVisible());
    // Beside the list, not over it.
    dialog->window()->move(700, 0);
    dialog->setCurrentColor(QColor(255, 0, 0));
    EXPECT_EQ(object.color, CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(PropertyListButtonCentre(bound.list, button, shots, 0xFF0000u), 0xFF0000u);
    dialog->reject();
    EXPECT_EQ(PropertyListButtonCentre(bound.list, button, shots, 0x336699u), 0x336699u);
    bound.list.hide();
}
