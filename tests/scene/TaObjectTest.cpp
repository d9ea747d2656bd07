// The object base: data sets, saved variables, registration with the
// manager, copies and duplicates, names from nodes and the published members.

#include "TaSceneTestSupport.h"

#include "core/TaId.h"
#include "files/TaDataSetInstance.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "scene/TaComponent.h"
#include "scene/TaComponentManager.h"
#include "scene/TaObject.h"

#include <gtest/gtest.h>

namespace ta_scene_test
{

class TaObjectTest : public SceneTest
{
};

CTaDataSetInstance* NamedInstance(CTaObject& object, const char* name)
{
    CTaDataSetInstance* instance = object.CreateDataSet();
    instance->SetDataSetInstanceName(name);
    return instance;
}

TEST_F(TaObjectTest, DataSetListRemovalAndRestore)
{
    CTaObject object(Global(), CTaIdentifier("holder"));
    CTaDataSetInstance* a = NamedInstance(object, "a");
    CTaDataSetInstance* b = NamedInstance(object, "b");
    NamedInstance(object, "");
    EXPECT_EQ(a->GetAssociatedObject(), &object);

    // The empty identifier finds nothing, even an instance with an empty name.
    EXPECT_EQ(object.FindDataSetInstance(CTaIdentifier()), nullptr);
    EXPECT_EQ(object.FindDataSetInstance(CTaIdentifier("B")), b);
    EXPECT_EQ(object.FindDataSetInstance(TTaString<char>("B")), nullptr);

    // Removed by name, not deleted, given back at the end.
    object.RemoveDataSetInstance(TTaString<char>("a"));
    ASSERT_EQ(object.GetDataSetCount(), 2);
    EXPECT_EQ(a->GetAssociatedObject(), nullptr);
    EXPECT_EQ(object.GetDataSet(0), b);
    object.AddDataSet(a);
    ASSERT_EQ(object.GetDataSetCount(), 3);
    EXPECT_EQ(object.GetDataSet(2), a);
    EXPECT_EQ(a->GetAssociatedObject(), &object);

    // Out of range does nothing; in range deletes (ASan sees a double free).
    object.RemoveDataSetInstance(-1);
    object.RemoveDataSetInstance(3);
    EXPECT_EQ(object.GetDataSetCount(), 3);
    object.RemoveDataSetInstance(1);
    ASSERT_EQ(object.GetDataSetCount(), 2);
    EXPECT_EQ(object.GetDataSet(0), b);
    EXPECT_EQ(object.GetDataSet(1), a);

    CTaDataSetInstance* taken = object.TakeDataSetInstance("b");
    ASSERT_EQ(taken, b);
    EXPECT_EQ(object.GetDataSetCount(), 1);
    delete taken;
}

TEST_F(TaObjectTest, NameFromNodeAndDataSetList)
{
    const TAID* id = TAID::GetSingleton();
    CTaObject object(Global(), CTaIdentifier("before"));
    CTestNode nameless(CTaIdentifier("entity"));
    EXPECT_TRUE(object.SerializeFrom(&nameless));
    EXPECT_EQ(object.GetObjectName(), "before");

    // The plain object does not rename itself, but keeps the folded text.
    CTestNode named(CTaIdentifier("entity"));
    named.AddAttribute(CTaScriptTreeAttribute(id->name, "Crate"));
    EXPECT_TRUE(object.SerializeFrom(&named));
    EXPECT_EQ(object.GetObjectName(), "crate");
    EXPECT_EQ(object.GetIdentifier(), CTaIdentifier("before"));

    // Without data sets no "data_set_list" at all.
    CTestNode bare(CTaIdentifier("entity"));
    object.SerializeTo(&bare);
    EXPECT_EQ(bare.GetChildCount(), 0);
    ASSERT_EQ(bare.GetAttributeCount(), 1);
    EXPECT_EQ(bare.GetAttributeValueAsString(id->name), "crate");

    // With data sets, one "data_set" per instance, read back by instance name.
    CTaDataSetInstance* first = NamedInstance(object, "first");
    NamedInstance(object, "second");
    CTestNode full(CTaIdentifier("entity"));
    object.SerializeTo(&full);
    ASSERT_EQ(full.GetChildCount(), 1);
    CTaScriptTreeNode* list = full.GetChild(0);
    EXPECT_EQ(list->GetIdentifier(), id->data_set_list);
    EXPECT_EQ(list->GetChildCount(), 2);

    CTaObject reader(Global(), CTaIdentifier("reader"));
    CTaDataSetInstance* existing = NamedInstance(reader, "first");
    EXPECT_TRUE(reader.SerializeDataSetFrom(&bare)); // not a list: nothing
    EXPECT_EQ(reader.GetDataSetCount(), 1);
    EXPECT_TRUE(reader.SerializeDataSetFrom(list));
    ASSERT_EQ(reader.GetDataSetCount(), 2);
    EXPECT_EQ(reader.GetDataSet(0), existing);
    EXPECT_EQ(reader.GetDataSet(1)->GetDataSetInstanceName(), "second");
    EXPECT_EQ(reader.GetDataSet(1)->GetAssociatedObject(), &reader);
    (void)first;
}

TEST_F(TaObjectTest, SaveVariablesTwiceKeepsTwoSnapshotsAppliedInOrder)
{
    CTestMovable movable(Global(), CTaIdentifier("saved"), CTaIdentifier("test_node"), CTaIdentifier());
    const int members = movable.GetReflectionInformationArray().GetCount();
    movable.SetRelativePosition(1, 0, 0, true);
    movable.SaveVariables();
    movable.SetRelativePosition(2, 0, 0, true);
    movable.SaveVariables();
    EXPECT_EQ(movable.GetSnapShots().GetCount(), 2 * members);
    EXPECT_EQ(movable.GetSavedValues().GetCount(), 0); // the managed base's list stays empty
    movable.SetRelativePosition(3, 0, 0, true);
    movable.ResetVariables();
    // Both applied, oldest first: the second save decides.
    EXPECT_EQ(movable.GetRelativePosition().x, 2.0f);
    EXPECT_EQ(movable.GetWorldTM().m[12], 2.0f);
}

class CCountedComponent : public CTaComponent
{
public:
    void ReceiveMessage(const CTaComponentMessage&) override {}
    void Activate() override {}
    void PostActivate() override {}
    void DeActivate() override {}
    void Update(float) override {}
};

TEST_F(TaObjectTest, AddObjectIntoEngineRegistersOnce)
{
    CTestMovableManager manager("test_node_manager", "test_node");
    manager.Initialize();
    CTestMovable* object = new CTestMovable(Global(), CTaIdentifier("outside"), CTaIdentifier("test_node"),
                                            manager.GetIdentifier());
    CTaDataSetInstance* instance = object->CreateDataSet();
    CTaComponent* component = new CCountedComponent();
    instance->SetAssociatedComponent(component);
    CTaComponentManager* components = CTaComponentManager::GetInstance();
    const int before = components->GetComponentCount();

    object->AddObjectIntoEngine();
    object->AddObjectIntoEngine();
    EXPECT_EQ(manager.GetObjectCount(0), 1);
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("outside")), object);
    EXPECT_EQ(components->GetComponentCount(), before + 1);

    object->RemoveObjectFromEngine(false);
    EXPECT_EQ(manager.GetObjectCount(0), 0);
    EXPECT_EQ(components->GetComponentCount(), before);
    object->AddObjectIntoEngine();
    EXPECT_EQ(manager.GetObjectCount(0), 1);
    manager.Release(); // destroys the object with its data set and component
    EXPECT_EQ(components->GetComponentCount(), before);
}

TEST_F(TaObjectTest, DuplicateTakesTheFirstFreeNameInItsPool)
{
    CTestMovableManager manager("test_node_manager", "test_node");
    manager.Initialize();
    CTestMovable* original = manager.Make("x");
    manager.Make("x_001");
    CTestMovable* child = manager.Make("x_child");
    original->AddChild(child, false);
    original->SetRelativePosition(4, 5, 6, true);
    NamedInstance(*original, "stats");

    CTaObject* copy = original->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIdentifier(), CTaIdentifier("x_002"));
    EXPECT_EQ(copy->GetObjectName(), "x_002");
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("x_002")), copy);
    CTaMovable* movable = static_cast<CTaMovable*>(copy);
    EXPECT_EQ(movable->GetChildCount(false), 0);
    EXPECT_TRUE(VectorEqual(movable->GetRelativePosition(), CTaVector3(4, 5, 6)));
    ASSERT_EQ(copy->GetDataSetCount(), 1);
    EXPECT_EQ(copy->GetDataSet(0)->GetAssociatedObject(), copy);
}

TEST_F(TaObjectTest, CopyDuplicatesDataSetsNotChildren)
{
    CTaMovable parent(Global(), CTaIdentifier("parent"));
    CTaMovable child(Global(), CTaIdentifier("child"));
    parent.AddChild(&child, false);
    parent.SetSelected(true);
    NamedInstance(parent, "d");

    CTaObject* copy = parent.Copy(CTaIdentifier("y"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetIdentifier(), CTaIdentifier("y"));
    ASSERT_EQ(copy->GetDataSetCount(), 1);
    EXPECT_NE(copy->GetDataSet(0), parent.GetDataSet(0));
    EXPECT_EQ(copy->GetDataSet(0)->GetDataSetInstanceName(), "d");
    EXPECT_EQ(copy->GetDataSet(0)->GetAssociatedObject(), copy);
    CTaMovable* movable = static_cast<CTaMovable*>(copy);
    EXPECT_EQ(movable->GetChildCount(false), 0);
    EXPECT_EQ(movable->GetParent(), nullptr);
    EXPECT_TRUE(movable->IsSelected());
    delete copy;

    // The empty identifier keeps the source's name.
    CTaObject* same = parent.Copy(CTaIdentifier());
    EXPECT_EQ(same->GetIdentifier(), CTaIdentifier("parent"));
    delete same;
    parent.RemoveChild(&child, true);

    // The plain object copies nothing.
    CTaObject plain(Global(), CTaIdentifier("plain"));
    EXPECT_EQ(plain.Copy(CTaIdentifier("z")), nullptr);
    EXPECT_EQ(plain.Duplicate(), nullptr);
}

TEST_F(TaObjectTest, PublishedMembers)
{
    struct SRecord
    {
        CTaIdentifier name;
        CTaReflectionInformation::EType type;
    };
    const TAID* id = TAID::GetSingleton();
    const SRecord expected[] = {
        {CTaIdentifier("Object Name"), CTaReflectionInformation::e_title},
        {CTaIdentifier("Identifier"), CTaReflectionInformation::e_string},
        {CTaIdentifier("Transform"), CTaReflectionInformation::e_title},
        {id->position, CTaReflectionInformation::e_vector3},
        {id->rotation, CTaReflectionInformation::e_euler},
        {id->scale, CTaReflectionInformation::e_vector3},
    };
    CTaObject object(Global(), CTaIdentifier("Published"));
    const CTaArray<CTaReflectionInformation>& objectRecords = object.GetReflectionInformationArray();
    ASSERT_EQ(objectRecords.GetCount(), 2);
    EXPECT_EQ(&objectRecords, &object.GetReflectionInformationArray()); // built once
    EXPECT_EQ(objectRecords[1].GetValueString(&object), "published");

    CTestMovable parent(Global(), CTaIdentifier("parent"), CTaIdentifier("test_node"), CTaIdentifier(), e_axis_xy);
    CTestMovable child(Global(), CTaIdentifier("child"), CTaIdentifier("test_node"), CTaIdentifier());
    parent.AddChild(&child, false);
    const CTaArray<CTaReflectionInformation>& records = parent.GetReflectionInformationArray();
    ASSERT_EQ(records.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(records[i].GetIdentifier(), expected[i].name) << i;
        EXPECT_EQ(records[i].GetType(), expected[i].type) << i;
    }
    CTaReflectionInformation found;
    EXPECT_TRUE(parent.FindReflectionInformation(id->rotation, found));
    EXPECT_EQ(found.GetType(), CTaReflectionInformation::e_euler);
    EXPECT_FALSE(parent.FindReflectionInformation(CTaIdentifier("colour"), found));

    // The setters act as the relative setters: masking, recursive update, callback.
    parent.m_callbacks.clear();
    child.m_callbacks.clear();
    records[3].SetValueVector3(&parent, CTaVector3(1, 2, 3));
    EXPECT_TRUE(VectorEqual(parent.GetRelativePosition(), CTaVector3(1, 2, 0)));
    EXPECT_TRUE(VectorEqual(records[3].GetValueVector3(&parent), CTaVector3(1, 2, 0)));
    EXPECT_EQ(child.GetWorldTM().m[13], 2.0f);
    records[4].SetValueEulerAngles(&parent, CTaEulerAngles(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(parent.GetRelativeRotation(), CTaEulerAngles(0.5f, 0.25f, 0.0f));
    records[5].SetValueVector3(&parent, CTaVector3(2, 2, 2));
    EXPECT_TRUE(VectorEqual(parent.GetRelativeScale(), CTaVector3(2, 2, 2)));
    EXPECT_EQ(parent.m_callbacks, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(child.m_callbacks, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(MatrixEqual(child.GetWorldTM(), parent.GetWorldTM()));
    parent.RemoveChild(&child, true);
}

} // namespace ta_scene_test
