// The explorer manager on a small level: the trees, the filter, renaming by
// editing a row, hiding by a kind row's check box, the selection both ways,
// linking by the drop's step, and the kind row a creation tool opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TaExplorersTestSupport.h"
#include "undo/TaEditorActionChangeObjectName.h"
#include "undo/TaEditorActionLink.h"

using namespace ta_editor_test;

namespace
{

// Drives the explorer manager singleton through a level the fixture builds. Objects are registered
// as the editor does it, and the tests then act on rows, views or the manager and read back rows,
// engine objects and the undo stack. The name map links the two trees: one lookup yields an
// object's row in the object tree and its row in the scene tree. The views show proxies over the
// source models, so a row's proxy index is needed wherever a view or its selection model is
// addressed. The manager, selection, undo stack and property sheet pointer are global, so what a
// test changes there must be put back.
const char* const KIND_TEXTS[] = {"Billboard",    "Camera",       "Collision Segment", "Collision Shape",
                                  "Dummy AABB2",  "Dummy AABB3",  "Dummy Circle",      "Dummy Sphere",
                                  "Entity 2",     "Entity 3",     "Light",             "Particle System",
                                  "Path",         "Prefab",       "Ruler",             "Text Zone"};

// Flags of an ordinary object row: those a QStandardItem has by default plus ItemIsUserCheckable.
// The tests compare the whole value, so an extra flag fails as surely as a lost one.
constexpr Qt::ItemFlags ALL_SIX = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                                  Qt::ItemIsDropEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;

// The class has the same name as the support function that returns the manager. Inside the fixture
// and its tests the plain name means the class, hence the qualified ta_editor_test::Explorers()
// calls.
class Explorers : public ExplorerLevel
{
protected:
    // The dock as its own window, so that views lay out and take edits.
    void ShowDock()
    {
        QTaExplorerManager* explorers = ta_editor_test::Explorers();
        explorers->setFloating(true);
        explorers->resize(400, 700);
        explorers->show();
        explorers->GetObjectTreeView()->expandAll();
        explorers->GetSceneTreeView()->expandAll();
        // Showing and laying out the window depends on pending events. Without this pass the row
        // rectangles and editors the tests ask for might not be there yet.
        QApplication::processEvents();
    }
    // The manager outlives the test, so the floating, visible dock and the chosen tab would carry
    // over into the next one. The window state is reset first, and the base class then empties the
    // explorers and the level.
    void TearDown() override
    {
        QTaExplorerManager* explorers = ta_editor_test::Explorers();
        explorers->hide();
        explorers->setFloating(false);
        explorers->GetTabWidget()->setCurrentIndex(0);
        ExplorerLevel::TearDown();
    }
    static QColor Colour(const QTaItemExplorer* row) { return row->foreground().color(); }
    // Edits the row's text in the view as a user does: the editor opened,
    // its text replaced, Return.
    static void TypeName(QTreeView* view, QTaItemExplorer* item, const char* typed)
    {
        // The view works on the proxy, so the source row's own index would belong to the wrong
        // model. A row that is filtered out has no valid proxy index and stops the helper here.
        const QModelIndex index = item->GetProxyModelIndex();
        ASSERT_TRUE(index.isValid());
        view->setCurrentIndex(index);
        view->edit(index);
        // While an edit is open, indexWidget returns the delegate's editor for that index. Null
        // means the row refused the edit.
        QLineEdit* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
        ASSERT_NE(nullptr, editor);
        editor->selectAll();
        // The old text is removed by its own key press because keyClicks with "" types nothing.
        // Without it the empty-name case would commit the old name unchanged.
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        // A closed editor is destroyed through a deferred delete, which processEvents does not
        // deliver by itself here. Sending it explicitly lets the next check see that the editor is
        // gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(nullptr, view->indexWidget(index));
    }
};

TEST_F(Explorers, TheTreesHoldKindRowsObjectsByKindAndScenesByHierarchy)
{
    BuildLevel();
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    QStandardItem* objectRoot = explorers->GetRootItem(QTaExplorerManager::e_explorer_object);
    QStandardItem* sceneRoot = explorers->GetRootItem(QTaExplorerManager::e_explorer_scene);
    ASSERT_NE(nullptr, objectRoot);
    ASSERT_NE(nullptr, sceneRoot);
    // The two explorers are ids 0 and 1, so 2 is the first id out of range and must give null.
    EXPECT_EQ(nullptr, explorers->GetRootItem(2));
    EXPECT_EQ("m_pParentRootObjectExplorer", objectRoot->text().toStdString());
    EXPECT_EQ("m_pParentRootSceneExplorer", sceneRoot->text().toStdString());
    // Roots are the views' root indexes: never drawn.
    EXPECT_EQ(explorers->GetObjectProxy()->mapFromSource(objectRoot->index()),
              explorers->GetObjectTreeView()->rootIndex());
    EXPECT_EQ(explorers->GetSceneProxy()->mapFromSource(sceneRoot->index()),
              explorers->GetSceneTreeView()->rootIndex());
    // The model has a single top-level row, the root. The kind rows are its children, which is why
    // the view's root index has to point at it.
    EXPECT_EQ(1, explorers->GetObjectModel()->rowCount());

    ASSERT_EQ(16, objectRoot->rowCount());
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(KIND_TEXTS[i]);
        QTaItemExplorer* kind = static_cast<QTaItemExplorer*>(objectRoot->child(i));
        EXPECT_EQ(kind, explorers->GetKindRow(i));
        EXPECT_EQ(KIND_TEXTS[i], kind->text().toStdString());
        EXPECT_TRUE(kind->isCheckable());
        EXPECT_EQ(Qt::Checked, kind->checkState());
        // A kind row can be neither selected, edited, dragged nor dropped on; its check box is
        // what the user can act on.
        EXPECT_EQ(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled, kind->flags());
        // Object rows hold their own name under this role, as checked further down, so "@" sets a
        // kind row apart from them.
        EXPECT_EQ("@", kind->data(Qt::UserRole).toString().toStdString());
        EXPECT_FALSE(kind->icon().pixmap(16, 16).isNull());
        CTaArray<QTaItemExplorer*> rows;
        ASSERT_TRUE(explorers->FindItemInMap(KIND_TEXTS[i], rows));
        // Kind rows are in the name map too, with the same two slots as an object. The second is
        // null because the scene tree has no kind rows, so code that takes slot 1 must be ready
        // for null.
        ASSERT_EQ(2, rows.GetCount());
        EXPECT_EQ(kind, rows[0]);
        EXPECT_EQ(nullptr, rows[1]);
    }

    // Expected parents in both trees. lamp_a_child shows the difference: a sphere attached to a
    // light sits under "Dummy Sphere" in the object tree but under lamp_a in the scene tree. Path
    // points have no kind row, so route.0 is below route in both.
    const struct
    {
        const char* name;
        const char* objectParent;
        const char* sceneParent;
        bool subordinate; // scene row neither editable nor draggable
    } rows[] = {
        {"lamp_a", "Light", "<root>", false},
        {"lamp_b", "Light", "<root>", false},
        {"lamp_a_child", "Dummy Sphere", "lamp_a", false},
        {"ball", "Dummy Sphere", "<root>", false},
        {"ball_child", "Dummy Sphere", "ball", false},
        {"route", "Path", "<root>", false},
        {"route.0", "route", "route", true},
        {"route.1", "route", "route", true},
        {"house", "Prefab", "<root>", false},
        {"house_door", "Dummy Sphere", "house", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        QTaItemExplorer* objectRow = ObjectRow(row.name);
        QTaItemExplorer* sceneRow = SceneRow(row.name);
        ASSERT_NE(nullptr, objectRow);
        ASSERT_NE(nullptr, sceneRow);
        EXPECT_EQ(row.objectParent, ParentOf(objectRow));
        EXPECT_EQ(row.sceneParent, ParentOf(sceneRow));
        // The two rows point at each other and share one pickable object, so a change made from
        // either tree can reach the other row and the object.
        EXPECT_EQ(sceneRow, objectRow->GetOtherItem());
        EXPECT_EQ(objectRow, sceneRow->GetOtherItem());
        EXPECT_NE(nullptr, objectRow->GetCorrespondingObject());
        EXPECT_EQ(objectRow->GetCorrespondingObject(), sceneRow->GetCorrespondingObject());
        // The name is kept under the user role apart from the displayed text, which an edit in the
        // view can overwrite.
        EXPECT_EQ(row.name, objectRow->data(Qt::UserRole).toString().toStdString());
        EXPECT_EQ(explorers->GetObjectTreeView(), objectRow->GetTreeView());
        EXPECT_EQ(explorers->GetSceneTreeView(), sceneRow->GetTreeView());
        // Path points and prefab members lose three of the six flags: editing, dragging and also
        // accepting drops. Mere attachment does not do this, since ball_child keeps all six.
        const Qt::ItemFlags expected =
            row.subordinate ? Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled : ALL_SIX;
        EXPECT_EQ(expected, sceneRow->flags());
    }

    // Outside local modification an attached object is not picked alone.
    const bool local = g_EditorInterface.IsLocalModification();
    // The mode is global and SetUp does not set it, so the earlier value is put back after these
    // checks.
    g_EditorInterface.SetLocalModification(false);
    EXPECT_FALSE(SceneRow("ball_child")->CorrespondingObjectIsSelectable());
    EXPECT_TRUE(SceneRow("ball")->CorrespondingObjectIsSelectable());
    // A kind row answers true even with local modification off; the restriction concerns attached
    // objects.
    EXPECT_TRUE(explorers->GetKindRow(0)->CorrespondingObjectIsSelectable());
    g_EditorInterface.SetLocalModification(true);
    EXPECT_TRUE(SceneRow("ball_child")->CorrespondingObjectIsSelectable());
    g_EditorInterface.SetLocalModification(local);

    // Parents given as one element: both rows under the roots.
    CTaPickableObject* loose = new CTaPickableObject(CTaPickableObject::e_type_dummy_sphere, MakeSphere("loose"));
    CTaArray<QTaItemExplorer*> one;
    // Row 7 is "Dummy Sphere", the kind that fits this object, and still it does not become the
    // parent. The rows go below the roots because the array has one element.
    one.Add(explorers->GetKindRow(7));
    explorers->AddObjectInExplorers(loose, one);
    EXPECT_EQ("<root>", ParentOf(ObjectRow("loose")));
    EXPECT_EQ("<root>", ParentOf(SceneRow("loose")));
    // The pickable object lists its own rows as well, one from each tree.
    EXPECT_EQ(2, loose->GetCorrespondingItems().GetCount());

    // Removing a name takes both rows and the entry; an unknown name nothing.
    explorers->RemoveObjectInExplorers("loose");
    EXPECT_FALSE(explorers->ItemInMapExists("loose"));
    explorers->RemoveObjectInExplorers("never_there");
    // "loose" stood directly below the object root as a seventeenth row. A count of 16 shows that
    // its row left the tree and not just the map, and that the unknown name removed nothing.
    EXPECT_EQ(16, objectRoot->rowCount());
}

TEST_F(Explorers, TheFilterKeepsKindRowsAndMatchingNamesWithoutCase)
{
    // Identifiers keep their names case folded: the rows read "boxtrigger"
    // and "camera".
    for (const char* name : {"BoxTrigger", "trigger_box", "mybox", "bo", "main_camera", "CAMERA"})
        AddSphere(name);
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    // The pattern is a wildcard that may match anywhere in the name: "box*" finds "trigger_box"
    // and "mybox". The name "bo" tells it from a regular expression, where "x*" would also accept
    // no x at all and let "bo" through.
    const struct
    {
        const char* pattern;
        std::set<std::string> objects;
    } rows[] = {
        {"box*", {"boxtrigger", "trigger_box", "mybox"}},
        {"BoX*", {"boxtrigger", "trigger_box", "mybox"}},
        {"cam*", {"main_camera", "camera"}},
        {"CAM*", {"main_camera", "camera"}},
        {"", {"boxtrigger", "trigger_box", "mybox", "bo", "main_camera", "camera"}},
        {"zzz*", {}},
    };
    const std::set<std::string> kinds(std::begin(KIND_TEXTS), std::end(KIND_TEXTS));
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pattern);
        // setText emits textChanged, and the rows are read right after it with no event processing
        // between, so the filter has to take effect synchronously.
        explorers->GetFilterLineEdit()->setText(row.pattern);
        for (QTreeView* view : {explorers->GetObjectTreeView(), explorers->GetSceneTreeView()})
        {
            // The root is never lost.
            EXPECT_EQ(1, view->model()->rowCount());
            // The root's own text matches none of the non-empty patterns. If the proxy dropped
            // that row, the view's root index would become invalid and the tree below it would be
            // lost.
            EXPECT_TRUE(view->rootIndex().isValid());
            std::set<std::string> shownKinds, shownObjects;
            // Sorting the texts into two sets works because the comparison minds case: the kind is
            // "Camera", while the object added as "CAMERA" reads "camera".
            for (const std::string& text : ShownRows(view))
                (kinds.count(text) ? shownKinds : shownObjects).insert(text);
            EXPECT_EQ(row.objects, shownObjects);
            if (view == explorers->GetObjectTreeView())
            {
                // Kind rows stay even when nothing below them matches, as with "zzz*". The scene
                // tree has none, so the check is limited to the object tree.
                EXPECT_EQ(kinds, shownKinds);
            }
        }
    }
}

TEST_F(Explorers, RenamingARowPushesOneActionOrRestoresTheText)
{
    AddSphere("ball");
    AddSphere("other");
    ShowDock();
    // The rename is recorded through the base property sheet.
    QTabWidget tabs;
    QTaPropertySheetBase sheet;
    sheet.Initialize(&tabs);
    g_pPropertySheetBase = &sheet;
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    QTreeView* view = explorers->GetObjectTreeView();
    // Letters, digits, the underscore and "|" are accepted; a space, a hyphen, an empty text and a
    // name already in use are not. Typing the object's present name also counts as no rename, so
    // "ball" pushes no action.
    const struct
    {
        const char* typed;
        bool accepted; // under the typed name
    } rows[] = {
        {"light_2", true}, {"my light", false}, {"a-b", false}, {"ball", false},
        {"other", false},  {"", false},         {"a|b", true},  {"b_9", true},
        {"BALL", false}, // the identifier folds it to the same name
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string("\"") + row.typed + "\"");
        QTaItemExplorer* item = ObjectRow("ball");
        ASSERT_NE(nullptr, item);
        const int undo = EditorActions()->GetUndoCount();
        TypeName(view, item, row.typed);
        // A failed ASSERT in TypeName returns from that helper alone. This check stops the test
        // itself, so later cases don't run on a half-finished edit.
        if (HasFatalFailure())
            return;
        if (row.accepted)
        {
            // One edit must give exactly one undo step, although two rows, the map entry and the
            // object all change.
            ASSERT_EQ(undo + 1, EditorActions()->GetUndoCount());
            // Undo actions are indexed from the oldest, so the one just pushed is at count minus
            // one.
            EXPECT_NE(nullptr, dynamic_cast<CTaEditorActionChangeObjectName*>(
                                   EditorActions()->GetUndoAction(EditorActions()->GetUndoCount() - 1)));
            EXPECT_NE(nullptr, ObjectRow(row.typed));
            // The edit was made in the object view; the scene row has to follow it.
            EXPECT_EQ(row.typed, SceneRow(row.typed)->text().toStdString());
            EXPECT_FALSE(explorers->ItemInMapExists("ball"));
            // Undoing restores the name "ball", which the next case looks up again.
            EditorActions()->Undo();
        }
        else
            EXPECT_EQ(undo, EditorActions()->GetUndoCount());
        // Either way the object is "ball" again, in both rows' texts.
        ASSERT_NE(nullptr, ObjectRow("ball"));
        EXPECT_EQ("ball", ObjectRow("ball")->text().toStdString());
        // A refused edit has already put the typed text in the row, so the old name must be
        // written back. Text, user role, scene row and the object's own name are compared because
        // they are stored separately.
        EXPECT_EQ("ball", ObjectRow("ball")->data(Qt::UserRole).toString().toStdString());
        EXPECT_EQ("ball", SceneRow("ball")->text().toStdString());
        EXPECT_STREQ("ball", EditorObjects()->GetObjectInList("ball")->GetName().GetText());
    }
    EXPECT_FALSE(sheet.IsPropertyChanged());
    // Without a sheet the action is pushed all the same. Capitals are taken
    // as the identifier keeps them: folded.
    g_pPropertySheetBase = nullptr;
    TypeName(view, ObjectRow("ball"), "Mixed_Case");
    ASSERT_NE(nullptr, ObjectRow("mixed_case"));
    // The name can be found in folded form, and the row must show that form too, not the capitals
    // that were typed.
    EXPECT_EQ("mixed_case", ObjectRow("mixed_case")->text().toStdString());
    EditorActions()->Undo();
    EXPECT_NE(nullptr, ObjectRow("ball"));
}

TEST_F(Explorers, AKindCheckBoxHidesAndShowsItsObjectsAndTheRowsBelow)
{
    BuildLevel();
    // lamp_b is frozen beforehand so that showing it again has to bring back the frozen colour and
    // not plain white.
    m_lampB->SetFrozen(true);
    QTaItemExplorer* lights = ta_editor_test::Explorers()->GetKindRow(10);
    ASSERT_EQ("Light", lights->text().toStdString());
    // lamp_a_child belongs to the kind "Dummy Sphere" and is not below "Light" in the object tree.
    // It is affected because it hangs below lamp_a in the scene tree, so hiding follows the
    // hierarchy too.
    const std::vector<const char*> affected{"lamp_a", "lamp_b", "lamp_a_child"};
    // No click is simulated: changing the check state of the item is enough to hide the objects.
    lights->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(m_lampA->IsHidden());
    EXPECT_TRUE(m_lampB->IsHidden());
    EXPECT_TRUE(m_lampChild->IsHidden());
    // ball has the same kind as lamp_a_child but no light above it, so it must stay visible.
    EXPECT_FALSE(m_ball->IsHidden());
    for (const char* name : affected)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ObjectRow(name)->IsShow());
        EXPECT_FALSE(SceneRow(name)->IsShow());
        // Hidden outranks frozen: lamp_b is frozen, yet it has the hidden colour here and turns
        // gray only once it is shown.
        EXPECT_EQ(QColor(QTaItemExplorer::HIDDEN_ROW_COLOUR), Colour(ObjectRow(name)));
        EXPECT_EQ(QColor(QTaItemExplorer::HIDDEN_ROW_COLOUR), Colour(SceneRow(name)));
    }
    EXPECT_EQ(QColor(Qt::white), Colour(ObjectRow("ball")));
    EXPECT_FALSE(lights->IsShow());
    EXPECT_EQ(QColor(QTaItemExplorer::HIDDEN_ROW_COLOUR), Colour(lights));
    // A light added now lands under a hidden kind row: hidden too.
    CTaLight* late = AddLight("lamp_late");
    // Adding an object must read the kind row's present state; otherwise a visible light would
    // stand under an unchecked row.
    EXPECT_TRUE(late->IsHidden());
    EXPECT_FALSE(ObjectRow("lamp_late")->IsShow());

    lights->setCheckState(Qt::Checked);
    EXPECT_FALSE(m_lampA->IsHidden());
    EXPECT_FALSE(m_lampChild->IsHidden());
    // The light added while the kind was hidden comes back with the others, although it was not
    // there when the box was unchecked.
    EXPECT_FALSE(late->IsHidden());
    for (const char* name : affected)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ObjectRow(name)->IsShow());
        // Wrapping the literal in std::string makes == compare the characters instead of two
        // pointers.
        const QColor shown = name == std::string("lamp_b") ? QColor(Qt::gray) : QColor(Qt::white);
        EXPECT_EQ(shown, Colour(ObjectRow(name)));
        EXPECT_EQ(shown, Colour(SceneRow(name)));
    }

    // The row's frozen state: not selectable, and all six flags back.
    QTaItemExplorer* row = SceneRow("ball");
    // This freezes the row, not the engine object as m_lampB->SetFrozen did above. Here it is the
    // flags that change.
    row->SetFrozen(true);
    EXPECT_TRUE(row->IsFrozen());
    EXPECT_FALSE(row->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(row->flags() & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(row->flags() & Qt::ItemIsUserCheckable);
    row->SetFrozen(false);
    EXPECT_EQ(ALL_SIX, row->flags());

    // Showing the rows below one row leaves the row itself alone.
    ta_editor_test::Explorers()->ShowAllChildren(SceneRow("ball"), false);
    EXPECT_TRUE(SceneRow("ball")->IsShow());
    EXPECT_FALSE(SceneRow("ball_child")->IsShow());
    // The call was given a scene row, yet the child's row in the object tree must follow, as must
    // the object itself.
    EXPECT_FALSE(ObjectRow("ball_child")->IsShow());
    EXPECT_TRUE(m_ballChild->IsHidden());
    EXPECT_FALSE(m_ball->IsHidden());
    // The signal connections must be in place after the changes above, since the check boxes and
    // selections depend on them.
    EXPECT_TRUE(ta_editor_test::Explorers()->IsSignalAndSlotConnected());
}

TEST_F(Explorers, SelectionGoesBothWays)
{
    BuildLevel();
    QTabWidget tabs;
    QTaPropertySheetBase sheet;
    sheet.Initialize(&tabs);
    g_pPropertySheetBase = &sheet;
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    QItemSelectionModel* objectSelection = explorers->GetObjectTreeView()->selectionModel();
    CTaPickableObject* ball = ObjectRow("ball")->GetCorrespondingObject();

    // A row chosen in the object explorer: the object, the sheets, not the scene row.
    objectSelection->select(ObjectRow("ball")->GetProxyModelIndex(), QItemSelectionModel::Select);
    EXPECT_TRUE(g_Selection.Contains(ball));
    EXPECT_TRUE(m_ball->IsSelected());
    EXPECT_TRUE(sheet.GetPropertyListWidget()->IsBound());
    // The coupling is uneven: selecting in one tree leaves the other tree's row alone, while
    // deselecting, as the next step shows, clears both.
    EXPECT_FALSE(SceneRow("ball")->IsSelected());
    // Deselecting it deselects the scene row too.
    SceneRow("ball")->SetSelected(QItemSelectionModel::Select);
    EXPECT_TRUE(SceneRow("ball")->IsSelected());
    objectSelection->select(ObjectRow("ball")->GetProxyModelIndex(), QItemSelectionModel::Deselect);
    EXPECT_FALSE(SceneRow("ball")->IsSelected());
    EXPECT_FALSE(g_Selection.Contains(ball));
    // The global selection and the sheet are emptied so that the checks below prove something: if
    // either is filled afterwards, one of the outside calls did it.
    g_Selection.Clear(false);
    sheet.UnbindProperties();

    // From outside: rows follow, the selection is not called back.
    explorers->SelectSingleObject("lamp_a");
    EXPECT_TRUE(ObjectRow("lamp_a")->IsSelected());
    EXPECT_TRUE(SceneRow("lamp_a")->IsSelected());
    EXPECT_TRUE(g_Selection.IsEmpty());
    explorers->SelectSingleObject("ball");
    // Selecting a single object replaces the former row selection instead of adding to it.
    EXPECT_FALSE(ObjectRow("lamp_a")->IsSelected());
    EXPECT_TRUE(ObjectRow("ball")->IsSelected());
    // ball was selected by the call before, so toggling turns it off in both trees.
    explorers->ToggleSingleObject(ball);
    EXPECT_FALSE(ObjectRow("ball")->IsSelected());
    EXPECT_FALSE(SceneRow("ball")->IsSelected());
    std::map<CTaPickableObject*, bool> two{{ball, true}, {ObjectRow("route")->GetCorrespondingObject(), true}};
    explorers->SelectMultipleObjects(&two);
    EXPECT_TRUE(ObjectRow("ball")->IsSelected());
    EXPECT_TRUE(SceneRow("route")->IsSelected());
    // Four rows are selected, two for each object, but the result is keyed by object and so has
    // two entries, equal to the map passed in.
    EXPECT_EQ(two, explorers->GetSelectedObjects());
    EXPECT_TRUE(g_Selection.IsEmpty());
    EXPECT_FALSE(sheet.GetPropertyListWidget()->IsBound());
    explorers->DeselectSingleItem("ball", 0);
    EXPECT_FALSE(ObjectRow("ball")->IsSelected());
    EXPECT_TRUE(ObjectRow("route")->IsSelected());
    explorers->DeselectAll();
    EXPECT_TRUE(explorers->GetObjectExplorerSelectedItems().isEmpty());
    EXPECT_TRUE(explorers->GetSceneExplorerSelectedItems().isEmpty());
    EXPECT_TRUE(explorers->IsSignalAndSlotConnected());
    EXPECT_TRUE(g_Selection.IsEmpty());
    // The sheet is a local that is destroyed before TearDown runs, so the global pointer must be
    // cleared here.
    g_pPropertySheetBase = nullptr;
}

TEST_F(Explorers, AltWithAPressSelectsARowAndEverythingBelowIt)
{
    BuildLevel();
    ShowDock();
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    // A view on a hidden tab page is not laid out, so the scene tab must be in front before row
    // rectangles are asked for.
    explorers->GetTabWidget()->setCurrentIndex(1);
    QTreeView* scene = explorers->GetSceneTreeView();
    // Rows below a collapsed parent have no rectangle, so the tree is opened again before
    // measuring.
    scene->expandAll();
    QApplication::processEvents();
    const QRect rect = scene->visualRect(SceneRow("route")->GetProxyModelIndex());
    ASSERT_TRUE(rect.isValid());
    // visualRect gives viewport coordinates, and the viewport is also the widget that receives a
    // view's mouse events.
    QTest::mouseClick(scene->viewport(), Qt::LeftButton, Qt::AltModifier, rect.center());
    std::set<std::string> selected;
    for (QTaItemExplorer* row : explorers->GetSceneExplorerSelectedItems())
        selected.insert(row->text().toStdString());
    // The exact set is compared, so a neighbour such as ball or house being selected as well would
    // fail.
    EXPECT_EQ((std::set<std::string>{"route", "route.0", "route.1"}), selected);
    // The object explorer the same, from a kind row down.
    explorers->GetTabWidget()->setCurrentIndex(0);
    QTreeView* objects = explorers->GetObjectTreeView();
    objects->expandAll();
    QApplication::processEvents();
    const QRect path = objects->visualRect(ObjectRow("route")->GetProxyModelIndex());
    ASSERT_TRUE(path.isValid());
    QTest::mouseClick(objects->viewport(), Qt::LeftButton, Qt::AltModifier, path.center());
    // Path points are below their path in the object tree too, so a click on route must reach
    // route.1 there.
    EXPECT_TRUE(ObjectRow("route.1")->IsSelected());
}

TEST_F(Explorers, DeleteDestroysTheSelectionAsOneStep)
{
    CTaDummySphere* a = AddSphere("a");
    CTaDummySphere* b = AddSphere("b");
    // The selection holds pickable objects, not engine objects, so each sphere is looked up first.
    g_Selection.AddObject(EditorObjects()->GetPickableFromObject(a), true);
    g_Selection.AddObject(EditorObjects()->GetPickableFromObject(b), true);
    const int undo = EditorActions()->GetUndoCount();
    QTest::keyClick(ta_editor_test::Explorers(), Qt::Key_A);
    // A key other than Delete must leave the undo stack as it is.
    EXPECT_EQ(undo, EditorActions()->GetUndoCount());
    QTest::keyClick(ta_editor_test::Explorers(), Qt::Key_Delete);
    // Two objects are deleted, but the stack grows by one, so the single Undo below has to bring
    // both back.
    EXPECT_EQ(undo + 1, EditorActions()->GetUndoCount());
    EXPECT_FALSE(ta_editor_test::Explorers()->ItemInMapExists("a"));
    EXPECT_FALSE(ta_editor_test::Explorers()->ItemInMapExists("b"));
    EXPECT_TRUE(g_Selection.IsEmpty());
    EditorActions()->Undo();
    EXPECT_TRUE(ta_editor_test::Explorers()->ItemInMapExists("a"));
    EXPECT_TRUE(ta_editor_test::Explorers()->ItemInMapExists("b"));
}

TEST_F(Explorers, DroppedRowsLinkToTheTargetAndLoopsAreSkipped)
{
    AddSphere("a");
    AddSphere("b");
    CTaDummySphere* c = AddSphere("c");
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    // The drag data is built from the rows selected in the scene tree, here a and b.
    SceneRow("a")->SetSelected(QItemSelectionModel::Select);
    SceneRow("b")->SetSelected(QItemSelectionModel::Select);
    QMimeData* data = explorers->CreateSceneDragData();
    ASSERT_TRUE(data->hasFormat("QTaItemExplorer"));
    // The byte array keeps its own hold on the data, so it stays usable after the mime object,
    // which the caller owns, is deleted.
    const QByteArray bytes = data->data("QTaItemExplorer");
    delete data;
    // Taken before the move, to check that a is moved within the model. Removing and inserting the
    // row again would invalidate this index.
    const QPersistentModelIndex followed(SceneRow("a")->index());
    const int undo = EditorActions()->GetUndoCount();

    // The return value counts the links made, so skipped rows are left out of it.
    EXPECT_EQ(2, explorers->LinkDroppedItems(bytes, SceneRow("c")));
    ASSERT_EQ(undo + 2, EditorActions()->GetUndoCount());
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(nullptr, dynamic_cast<CTaEditorActionCreateLink*>(EditorActions()->GetUndoAction(undo + i)));
    for (const char* name : {"a", "b"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ("c", ParentOf(SceneRow(name)));
        // The link must exist in the engine and not just in the tree. The cast gives both sides
        // the same pointer type for the comparison.
        EXPECT_EQ(static_cast<CTaMovable*>(c), SceneRow(name)->GetCorrespondingObject()->GetAsMovable()->GetParent());
    }
    // The persistent index follows the moved row.
    ASSERT_TRUE(followed.isValid());
    EXPECT_EQ(SceneRow("a"), explorers->GetSceneModel()->itemFromIndex(followed));
    EXPECT_EQ(SceneRow("c")->index(), followed.parent());
    // Each link is its own undo step.
    EditorActions()->Undo();
    // b was linked last, so it is undone first while a stays under c.
    EXPECT_EQ("<root>", ParentOf(SceneRow("b")));
    EXPECT_EQ("c", ParentOf(SceneRow("a")));
    EditorActions()->Undo();
    EXPECT_EQ("<root>", ParentOf(SceneRow("a")));
    EXPECT_EQ(SceneRow("a"), explorers->GetSceneModel()->itemFromIndex(followed));

    // Onto itself, or a parent onto its own child: skipped, the others link.
    EXPECT_EQ(1, explorers->LinkDroppedItems(bytes, SceneRow("a"))); // a skipped, b under a
    EXPECT_EQ("a", ParentOf(SceneRow("b")));
    // The old selection is cleared so that the second drag holds just a and c.
    explorers->DeselectAll();
    SceneRow("a")->SetSelected(QItemSelectionModel::Select);
    SceneRow("c")->SetSelected(QItemSelectionModel::Select);
    QMimeData* loop = explorers->CreateSceneDragData();
    const int before = EditorActions()->GetUndoCount();
    // b is below a at this point, so putting a under b would close a loop. c has no such tie and
    // is linked, which gives 1.
    EXPECT_EQ(1, explorers->LinkDroppedItems(loop->data("QTaItemExplorer"), SceneRow("b"))); // a skipped
    delete loop;
    // A skipped row must not leave an action behind, or an undo step would do nothing.
    EXPECT_EQ(before + 1, EditorActions()->GetUndoCount());
    EXPECT_EQ("a", ParentOf(SceneRow("b")));
    EXPECT_EQ("b", ParentOf(SceneRow("c")));
    EXPECT_EQ(nullptr, SceneRow("a")->GetCorrespondingObject()->GetAsMovable()->GetParent());

    // No target, or a drop from outside the scene explorer: nothing.
    const int last = EditorActions()->GetUndoCount();
    EXPECT_EQ(0, explorers->LinkDroppedItems(bytes, nullptr));
    QMimeData outside;
    // Format and bytes are the same as in the drag accepted above. What differs is that this event
    // comes from no drag of the scene view, and that alone must be enough to refuse it.
    outside.setData("QTaItemExplorer", bytes);
    QTreeView* scene = explorers->GetSceneTreeView();
    const QPoint at = scene->visualRect(SceneRow("c")->GetProxyModelIndex()).center();
    QDropEvent drop(at, Qt::MoveAction, &outside, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(scene->viewport(), &drop);
    EXPECT_EQ(last, EditorActions()->GetUndoCount());
    EXPECT_EQ("a", ParentOf(SceneRow("b")));
}

TEST_F(Explorers, ACreationToolOpensItsKindRow)
{
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    // Kind rows open only with something below them.
    for (int i = 0; i < QTaExplorerManager::KIND_ROW_COUNT; ++i)
        explorers->GetKindRow(i)->appendRow(new QTaItemExplorer("x"));
    QTreeView* view = explorers->GetObjectTreeView();
    // The type numbers do not follow the order of the kind rows: type 8 opens "Entity 3", which is
    // row 9, and type 15 opens "Entity 2", which is row 8. A type must therefore be translated and
    // not used as a row index. Types 10, 11, 17 and the out-of-range 99 open nothing.
    const struct
    {
        int type;
        const char* kind; // "" none
    } rows[] = {
        {0, "Billboard"},        {1, "Camera"},      {2, "Collision Segment"}, {3, "Collision Shape"},
        {4, "Dummy AABB2"},      {5, "Dummy AABB3"}, {6, "Dummy Circle"},      {7, "Dummy Sphere"},
        {8, "Entity 3"},         {9, "Light"},       {10, ""},                 {11, ""},
        {12, "Particle System"}, {13, "Path"},       {14, "Ruler"},            {15, "Entity 2"},
        {16, "Text Zone"},       {17, ""},           {99, ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.type);
        for (int i = 0; i < QTaExplorerManager::KIND_ROW_COUNT; ++i)
            view->collapse(explorers->GetKindRow(i)->GetProxyModelIndex());
        explorers->ExpandList(static_cast<ITaEditorInterface::EObjectType>(row.type));
        std::string expanded;
        // The open rows are joined with commas, so opening a second row by mistake gives a text
        // such as "Light,Path" and fails, as does opening none.
        for (int i = 0; i < QTaExplorerManager::KIND_ROW_COUNT; ++i)
            if (view->isExpanded(explorers->GetKindRow(i)->GetProxyModelIndex()))
                expanded += (expanded.empty() ? "" : ",") + explorers->GetKindRow(i)->text().toStdString();
        EXPECT_EQ(row.kind, expanded);
    }
}

TEST_F(Explorers, SortingFollowsTheHeaderAndCanWaitForTheLoad)
{
    QTaExplorerManager* explorers = ta_editor_test::Explorers();
    explorers->SetDynamicSorting(false);
    EXPECT_FALSE(explorers->GetDynamicSorting());
    for (const char* name : {"delta", "alpha", "charlie", "bravo"})
        AddSphere(name);
    // Turning sorting back on also matters beyond this test, because the manager is shared by all
    // of them.
    explorers->SetDynamicSorting(true);
    explorers->SortProxyModel();
    // The parent of alpha's row is the "Dummy Sphere" kind row. Its source index is mapped because
    // the sorted order is read from the proxy.
    const QModelIndex kind = ObjectRow("alpha")->parent()->index();
    const QModelIndex proxyKind = explorers->GetObjectProxy()->mapFromSource(kind);
    std::vector<std::string> order;
    for (int i = 0; i < explorers->GetObjectProxy()->rowCount(proxyKind); ++i)
        order.push_back(explorers->GetObjectProxy()->index(i, 0, proxyKind).data().toString().toStdString());
    EXPECT_EQ((std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}), order);
    EXPECT_EQ("Name", explorers->GetObjectModel()->headerData(0, Qt::Horizontal).toString().toStdString());
}

} // namespace
