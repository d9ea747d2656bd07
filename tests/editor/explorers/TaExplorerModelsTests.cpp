// The explorer rows and the list models: the display rule, the frozen
// flags, rows without a view, the move of a row, the named columns and the
// proxy that orders sizes by number and dates by date.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QPersistentModelIndex>

#include <string>
#include <vector>

#include "TaExplorersTestSupport.h"
#include "explorers/QTaViewModel.h"

using namespace ta_editor_test;

namespace
{

// Checks the explorer rows and their models one level below the manager, mostly on objects a test
// builds itself. The row tests use the level fixture because a row takes its colour from a real
// engine object, while the view model tests need no level. Rows are read back through their text,
// foreground colour and parent, and models through their headers or a sorting proxy, since that is
// what a view would show.
class ExplorerRows : public ExplorerLevel
{
};

TEST_F(ExplorerRows, DisplayRuleCopiesAndRowsWithoutAView)
{
    CTaDummySphere* sphere = MakeSphere("ball");
    CTaPickableObject handle(CTaPickableObject::e_type_dummy_sphere, sphere);
    QTaItemExplorer row("ball");
    EXPECT_TRUE(row.IsShow());
    EXPECT_FALSE(row.IsFrozen());
    EXPECT_EQ(QColor(Qt::white), row.foreground().color());
    row.SetCorrespondingObject(&handle);
    sphere->SetFrozen(true);
    // Freezing the sphere does not by itself tell the row. The colour is worked out in SetShow
    // from the object's frozen state, so SetShow is called after each change.
    row.SetShow(true);
    EXPECT_EQ(QColor(Qt::gray), row.foreground().color());
    row.SetShow(false);
    EXPECT_EQ(QColor(QTaItemExplorer::HIDDEN_ROW_COLOUR), row.foreground().color());
    sphere->SetFrozen(false);
    row.SetShow(true);
    EXPECT_EQ(QColor(Qt::white), row.foreground().color());

    // No view: not selected, no proxy index, selecting does nothing.
    EXPECT_FALSE(row.IsSelected());
    EXPECT_FALSE(row.GetProxyModelIndex().isValid());
    // Selection belongs to a view, so a row without one has nowhere to store it and the call must
    // do nothing.
    row.SetSelected(QItemSelectionModel::Select);
    EXPECT_FALSE(row.IsSelected());

    // A copy keeps the five fields.
    QTaItemExplorer other("other");
    row.SetOtherItem(&other);
    row.SetShow(false);
    row.SetFrozen(true);
    const QTaItemExplorer copy(row);
    EXPECT_FALSE(copy.IsShow());
    EXPECT_TRUE(copy.IsFrozen());
    // The copy shares the linked row and the object by pointer; neither is duplicated.
    EXPECT_EQ(&other, copy.GetOtherItem());
    EXPECT_EQ(&handle, copy.GetCorrespondingObject());
    EXPECT_EQ("ball", copy.text().toStdString());
    // Release drops the links without destroying what they point to: other and handle are locals
    // of this test.
    row.Release();
    EXPECT_EQ(nullptr, row.GetOtherItem());
    EXPECT_EQ(nullptr, row.GetCorrespondingObject());

    EXPECT_TRUE(QTaItemExplorer("alpha") < QTaItemExplorer("beta"));
    EXPECT_FALSE(QTaItemExplorer("beta") < QTaItemExplorer("alpha"));
    EXPECT_STREQ("ball", copy.GetItemName().GetText());
}

TEST_F(ExplorerRows, MoveRowTakesTheSubtreeAndRefusesLoops)
{
    QTaItemExplorerModel model;
    QTaItemExplorer* root = new QTaItemExplorer("root");
    model.appendRow(root);
    QTaItemExplorer* a = new QTaItemExplorer("a");
    QTaItemExplorer* b = new QTaItemExplorer("b");
    QTaItemExplorer* aChild = new QTaItemExplorer("a1");
    root->appendRow(a);
    root->appendRow(b);
    a->appendRow(aChild);
    // These indexes are taken before any move. They stay valid only if the rows are moved inside
    // the model and not removed and inserted again.
    const QPersistentModelIndex child(aChild->index());
    const QPersistentModelIndex moved(a->index());

    // A top-level row, a row onto itself or below itself: nothing.
    model.MoveRow(root, b);
    model.MoveRow(a, a);
    // a1 is below a, so this move would cut the branch off from the root and close it into a loop.
    model.MoveRow(a, aChild);
    EXPECT_EQ(root, a->parent());
    EXPECT_EQ(2, root->rowCount());

    model.MoveRow(a, b);
    EXPECT_EQ(b, a->parent());
    EXPECT_EQ(aChild, a->child(0));
    // root had a and b; with a now under b, only b is left directly below it.
    EXPECT_EQ(1, root->rowCount());
    // Persistent indexes into the moved rows follow; no helper row stays.
    EXPECT_EQ(a, model.itemFromIndex(moved));
    EXPECT_EQ(aChild, model.itemFromIndex(child));
    // A helper row used during the move and left behind would show up here as a second top-level
    // row.
    EXPECT_EQ(1, model.rowCount());
}

TEST(ExplorerViewModels, NamedColumnsAndTheirHeaders)
{
    QTaViewModel model;
    model.setColumnCount(3);
    model.AddColumn("Name");
    model.AddColumn("Name");
    // A repeated title is ignored, so two calls with "Name" count once.
    EXPECT_EQ(1, model.GetColumnTitleCount());
    model.AddColumn("Size");
    model.AddColumn("Date");
    EXPECT_EQ("Name", model.headerData(0, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ("Date", model.headerData(2, Qt::Horizontal).toString().toStdString());
    model.RemoveColumn("Size");
    model.RemoveColumn("Absent");
    EXPECT_EQ(2, model.GetColumnTitleCount());
    // Titles close up after a removal: "Date" moves from section 2 to section 1. The unknown title
    // "Absent" changes nothing, which leaves two of the three.
    EXPECT_EQ("Date", model.headerData(1, Qt::Horizontal).toString().toStdString());
    model.RemoveColumn("Date");
    // Past the titles: the standard model's header (the section number).
    EXPECT_EQ("2", model.headerData(1, Qt::Horizontal).toString().toStdString());
    model.setRowCount(1);
    EXPECT_EQ("1", model.headerData(0, Qt::Vertical).toString().toStdString());
}

TEST(ExplorerViewModels, SizesSortByNumberAndDatesByDate)
{
    QTaViewModel model;
    // The values are chosen so that text order and number order are opposite. As text "1,048,576"
    // comes before "2,048" and "900", giving big, medium, small; by bytes it is small, medium,
    // big. A proxy comparing the wrong thing cannot pass by luck.
    const struct
    {
        const char* name;
        const char* size;
        uint bytes;
        const char* date; // dd.MM.yyyy, which sorts wrongly as text
    } rows[] = {
        {"big", "1,048,576", 1048576u, "01.02.2024"},
        {"small", "900", 900u, "15.01.2023"},
        {"medium", "2,048", 2048u, "31.12.2023"},
    };
    for (const auto& row : rows)
    {
        QStandardItem* size = new QStandardItem(row.size);
        // The displayed size has separators, so the number to sort by is stored apart from it
        // under the user role.
        size->setData(row.bytes, Qt::UserRole);
        QStandardItem* date = new QStandardItem(row.date);
        date->setData(QDateTime::fromString(row.date, "dd.MM.yyyy"), Qt::UserRole);
        model.appendRow({new QStandardItem(row.name), size, date});
    }
    QTaViewSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    const auto names = [&proxy] {
        std::vector<std::string> out;
        for (int i = 0; i < proxy.rowCount(); ++i)
            out.push_back(proxy.index(i, 0).data().toString().toStdString());
        return out;
    };
    proxy.sort(1, Qt::AscendingOrder);
    EXPECT_EQ((std::vector<std::string>{"small", "medium", "big"}), names());
    proxy.sort(2, Qt::AscendingOrder);
    EXPECT_EQ((std::vector<std::string>{"small", "medium", "big"}), names());
    proxy.sort(0, Qt::AscendingOrder);
    EXPECT_EQ((std::vector<std::string>{"big", "medium", "small"}), names());
    // Without numbers under the role, column 1 sorts as text.
    for (int i = 0; i < model.rowCount(); ++i)
        model.item(i, 1)->setData(QVariant(), Qt::UserRole);
    proxy.sort(1, Qt::AscendingOrder);
    // With the numbers gone, the same column gives the reverse of the first result, which shows
    // that the order above came from the user role.
    EXPECT_EQ((std::vector<std::string>{"big", "medium", "small"}), names());
}

} // namespace
