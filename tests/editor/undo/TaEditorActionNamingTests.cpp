// The rename, data-set and scene-explorer actions through the undo stack:
// what the objects, the explorers' map and the extensions see at each step,
// which instances come back, and what the actions write into a script tree.
#include <gtest/gtest.h>

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

#include "../objects/TaEditorObjectsTestSupport.h"
#include "TaEditorActionTestSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "properties/QTaPropertySheets.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeNode.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "undo/TaEditorActionChangeObjectName.h"
#include "undo/TaEditorActionDataSet.h"
#include "undo/TaEditorActionManager.h"
#include "undo/TaEditorActionSceneExplorer.h"

using namespace ta_editor_test;

namespace
{

using P = CTaPickableObject;

CTaEditorActionManager* Stack() { return CTaEditorActionManager::GetInstance(); }

class NamingActions : public ::testing::Test
{
protected:
    // The object list and the explorers are emptied only after the level has started, so each test
    // begins with just the spheres it registers itself.
    void SetUp() override
    {
        RegisterEditorResources();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        QTaMainWindow::GetInstance();
        StartSphereLevel();
        CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        Stack()->ResetStackAction();
    }
    // The stack goes first because its actions can hold detached data sets of objects in the
    // level. The level itself ends last, after the selection, the explorers and the object list
    // have let go.
    void TearDown() override
    {
        Stack()->ResetStackAction();
        g_Selection.Clear(true);
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
        CTaEditorObjectManager::GetInstance()->ClearKindMap();
        EndSphereLevel();
    }
    // A registered dummy sphere.
    CTaDummySphere* Sphere(const char* name)
    {
        CTaDummySphere* sphere = MakeSphere(name);
        // Registration is what lets the tests find the sphere again by name through
        // GetObjectInList, which also yields the pickable object used as key in the data-set maps.
        CTaEditorObjectManager::GetInstance()->AddObjectInEditor(sphere);
        return sphere;
    }
    static std::string Name(const CTaObject* object) { return object->GetIdentifier().DebugString().GetText(); }
};

// Follows one object through push, undo and redo, then renames a name that nothing bears.
TEST_F(NamingActions, RenameUndoRedoGoesBothWaysAndTellsTheExtensions)
{
    CScopedTracingExtension extension;
    CTaDummySphere* sphere = Sphere("a");
    // This constructor takes the old name first and the new one second. Push carries out the
    // rename at once, so the first name seen is already "b".
    Stack()->Push(new CTaEditorActionChangeObjectName("a", "b"));
    const std::vector<std::string> expected{"b", "a", "b"};
    std::vector<std::string> seen{Name(sphere)};
    Stack()->Undo();
    seen.push_back(Name(sphere));
    Stack()->Redo();
    seen.push_back(Name(sphere));
    EXPECT_EQ(expected, seen);
    // An undo is announced as an ordinary rename with the names exchanged, so an extension needs
    // no separate handling for it.
    EXPECT_EQ((std::vector<std::string>{"ExtensionOnChangeObjectName a b", "ExtensionOnChangeObjectName b a",
                                        "ExtensionOnChangeObjectName a b"}),
              extension.Calls("ExtensionOnChangeObjectName"));
    // The rows and the map follow the object.
    EXPECT_TRUE(QTaExplorerManager::GetInstance()->ItemInMapExists("b"));
    EXPECT_FALSE(QTaExplorerManager::GetInstance()->ItemInMapExists("a"));
    ASSERT_NE(nullptr, CTaEditorObjectManager::GetInstance()->GetObjectInList("b"));
    EXPECT_EQ(sphere, CTaEditorObjectManager::GetInstance()->GetObjectInList("b")->GetAsDummySphere());
    EXPECT_TRUE(QTaExplorerManager::GetInstance()->IsSignalAndSlotConnected());

    // A name no object bears: nothing renamed, the extensions still told.
    extension.ClearCalls();
    Stack()->Push(new CTaEditorActionChangeObjectName("nobody", "c"));
    EXPECT_EQ("b", Name(sphere));
    EXPECT_EQ(1u, extension.Calls("ExtensionOnChangeObjectName nobody c").size());
}

TEST_F(NamingActions, DataSetsComeBackAsTheSameInstances)
{
    CScopedTracingExtension extension;
    CTaDataSetResourceManager* resources = CTaDataSetResourceManager::GetInstance();
    CTaDummySphere* first = Sphere("first");
    CTaDummySphere* second = Sphere("second");
    CTaEditorObjectManager* objects = CTaEditorObjectManager::GetInstance();
    // The map names the objects the action works on, one entry for each.
    std::map<CTaPickableObject*, bool> map{{objects->GetObjectInList("first"), true},
                                           {objects->GetObjectInList("second"), true}};
    // The comparison of extension calls further down starts from the push, so earlier calls are
    // dropped here.
    extension.ClearCalls();
    // "health" is the data set to instantiate and "life" is the name the instance gets on each
    // object.
    auto* add = new CTaEditorActionAddDataSet(&map, "health", "life");
    Stack()->Push(add);
    ASSERT_EQ(1, first->GetDataSetCount());
    ASSERT_EQ(1, second->GetDataSetCount());
    CTaDataSetInstance* made[2] = {first->FindDataSetInstance(TTaString<char>("life")),
                                   second->FindDataSetInstance(TTaString<char>("life"))};
    ASSERT_NE(nullptr, made[0]);
    // Every object gets an instance of its own, so a change to one does not show on the other.
    ASSERT_NE(made[0], made[1]);
    EXPECT_EQ(CTaIdentifier("health"), made[0]->GetIdentifier());
    EXPECT_EQ(first, made[0]->GetAssociatedObject());
    (void)resources;
    // Undo detaches the instances but does not delete them: the action keeps them for a later
    // redo.
    Stack()->Undo();
    EXPECT_EQ(0, first->GetDataSetCount());
    EXPECT_EQ(0, second->GetDataSetCount());
    Stack()->Redo();
    // Comparing addresses rather than contents matters, because another action or a panel that
    // holds a pointer to the instance relies on getting the same one back.
    EXPECT_EQ(made[0], first->FindDataSetInstance(TTaString<char>("life")));
    EXPECT_EQ(made[1], second->FindDataSetInstance(TTaString<char>("life")));
    // One call covers the whole action: 2 is the number of objects touched, followed by the
    // instance name.
    EXPECT_EQ((std::vector<std::string>{"ExtensionOnAddDataSet 2 life", "ExtensionOnRemoveDataSet 2 life",
                                        "ExtensionOnAddDataSet 2 life"}),
              extension.Calls("ExtensionOn"));

    // Removal keeps the instances; its undo gives the same ones back and
    // leaves an object that had none alone.
    CTaDummySphere* bare = Sphere("bare");
    map[objects->GetObjectInList("bare")] = true;
    // The map now has three objects but only two own a "life", so the removal must remember which
    // ones it really took something from.
    Stack()->Push(new CTaEditorActionRemoveDataSet(&map, "life"));
    EXPECT_EQ(0, first->GetDataSetCount());
    EXPECT_EQ(0, second->GetDataSetCount());
    Stack()->Undo();
    EXPECT_EQ(made[0], first->FindDataSetInstance(TTaString<char>("life")));
    EXPECT_EQ(made[1], second->FindDataSetInstance(TTaString<char>("life")));
    // Putting an instance back must also restore its link to the object, not just the entry in the
    // object's list.
    EXPECT_EQ(first, made[0]->GetAssociatedObject());
    EXPECT_EQ(0, bare->GetDataSetCount());
    // Redone and dropped from the stack, the removal frees what it holds;
    // undone and dropped, the addition frees its instances.
    Stack()->Redo();
    // Both the addition and the removal are on the undo stack as done actions here. The instances
    // are with the removal, so it is the one that frees them.
    Stack()->ResetStackAction();
    // Dropping the stack does not undo anything, so the objects stay without data sets.
    EXPECT_EQ(0, first->GetDataSetCount());
}

TEST_F(NamingActions, AnUndoneAdditionFreesItsInstances)
{
    CTaDummySphere* only = Sphere("only");
    std::map<CTaPickableObject*, bool> map{{CTaEditorObjectManager::GetInstance()->GetObjectInList("only"), true}};
    Stack()->Push(new CTaEditorActionAddDataSet(&map, "health", "life"));
    // The addition is now on the redo stack and is the sole holder of the detached instance.
    Stack()->Undo();
    EXPECT_EQ(0, only->GetDataSetCount());
    Stack()->ResetStackAction(); // the leak check sees the instance freed
}

TEST_F(NamingActions, RenameFolderMovesTheMapEntryOnce)
{
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    QTaItemExplorer folder("old"), other("other");
    CTaArray<QTaItemExplorer*> rows;
    rows.Add(&folder);
    // A null row is allowed in an entry, and the move must cope with it.
    rows.Add(nullptr);
    explorers->AddItemInMap("old", rows);
    // Here the new name comes first and the old one second, the reverse of the object rename
    // action.
    Stack()->Push(new CTaEditorActionSceneExplorerRenameFolder("new", "old"));
    EXPECT_FALSE(explorers->ItemInMapExists("old"));
    CTaArray<QTaItemExplorer*> found;
    ASSERT_TRUE(explorers->FindItemInMap("new", found));
    EXPECT_EQ(&folder, found[0]);
    // Undo and redo leave the map alone: an entry made under the old name
    // again stays where it is.
    Stack()->Undo();
    CTaArray<QTaItemExplorer*> again;
    again.Add(&other);
    explorers->AddItemInMap("old", again);
    // If redo moved the map entry again, the row of "other" would replace that of "folder" under
    // "new".
    Stack()->Redo();
    ASSERT_TRUE(explorers->FindItemInMap("old", found));
    EXPECT_EQ(&other, found[0]);
    ASSERT_TRUE(explorers->FindItemInMap("new", found));
    EXPECT_EQ(&folder, found[0]);
    // The entries point at items that are local to this test, so they must leave the explorers'
    // map before those go out of scope.
    explorers->RemoveItemInMap("old");
    explorers->RemoveItemInMap("new");
}

TEST_F(NamingActions, WhatTheActionsWriteAndReadBack)
{
    CTaArray<TTaString<char>> names, parents;
    // The two arrays run in parallel: "a" hangs under "root" and "b" under "a".
    names.Add("a");
    names.Add("b");
    parents.Add("root");
    parents.Add("a");
    auto* drag = new CTaEditorActionSceneExplorerDragItem(names, parents);
    EXPECT_TRUE(drag->IsDragging());
    // The drag is done, undone and redone before it is written, and its nodes must still hold the
    // names it was given. From here on the stack owns it.
    Stack()->Push(drag);
    Stack()->Undo();
    Stack()->Redo();
    CTaScriptTreeNode tree(CTaIdentifier("tree"));
    std::map<CTaPickableObject*, bool> none;
    // The order counts. The first four write one node each, so a node's index in the tree equals
    // its action's index in this list.
    std::vector<CTaEditorAction*> actions{drag,
                                          new CTaEditorActionChangeObjectName("old", "new"),
                                          new CTaEditorActionSceneExplorerRenameFolder("f2", "f1"),
                                          new CTaEditorActionSceneExplorerSetAddFolder("n", "o"),
                                          new CTaEditorActionSceneExplorerCreateFolder("folder", nullptr),
                                          new CTaEditorActionAddDataSet(&none, "d", "i"),
                                          new CTaEditorActionRemoveDataSet(&none, "i")};
    // Success is reported also by the actions that write nothing.
    for (CTaEditorAction* action : actions)
        EXPECT_TRUE(action->SerializeTo(&tree));
    // The create-folder and data-set actions write nothing.
    ASSERT_EQ(4, tree.GetChildCount());
    const TAID* ids = TAID::GetSingleton();
    const CTaScriptTreeNode* dragNode = tree.GetChild(0);
    EXPECT_EQ(ids->stack_action_scene_explorer_drag_item, dragNode->GetIdentifier());
    ASSERT_EQ(2, dragNode->GetChildCount());
    EXPECT_EQ("b", std::string(dragNode->GetChild(1)->GetAttributeValueAsString(ids->name).GetText()));
    EXPECT_EQ("a", std::string(dragNode->GetChild(1)->GetAttributeValueAsString(ids->item_parent).GetText()));
    const CTaScriptTreeNode* renameNode = tree.GetChild(1);
    EXPECT_EQ(ids->stack_action_change_object_name, renameNode->GetIdentifier());
    EXPECT_EQ("new", std::string(renameNode->GetAttributeValueAsString(ids->new_object_name).GetText()));
    EXPECT_EQ("old", std::string(renameNode->GetAttributeValueAsString(ids->old_object_name).GetText()));

    // Reading back must restore the constructor's order: first the old name, second the new one,
    // although the node stores them under separate attributes.
    CTaEditorActionChangeObjectName rename(tree.GetChild(1));
    EXPECT_EQ("old", std::string(rename.GetFirstName().GetText()));
    EXPECT_EQ("new", std::string(rename.GetSecondName().GetText()));
    CTaEditorActionSceneExplorerDragItem dragged(tree.GetChild(0));
    ASSERT_EQ(2, dragged.GetNames().GetCount());
    EXPECT_EQ("b", std::string(dragged.GetNames()[1].GetText()));
    EXPECT_EQ("a", std::string(dragged.GetParents()[1].GetText()));
    // Child 3 was built from ("n", "o"), new folder first.
    CTaEditorActionSceneExplorerSetAddFolder folder(tree.GetChild(3));
    EXPECT_EQ("n", std::string(folder.GetNewFolder().GetText()));
    EXPECT_EQ("o", std::string(folder.GetOldFolder().GetText()));
    // Starts at 1 because entry 0, the drag, belongs to the stack and is deleted by the reset in
    // TearDown. The others were never pushed.
    for (size_t i = 1; i < actions.size(); ++i)
        delete actions[i];
    tree.Empty();
}

} // namespace
