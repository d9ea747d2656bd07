#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"

#include "core/TaId.h"
#include "core/TaReflectionTestObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ta_pooled_object_manager_test
{
// Counts releases and deletions of the test objects.
struct SCounters
{
    int releases = 0;
    int deletions = 0;
};

// A pooled object: a reflected test object that knows its pool.
class CPooledObject : public ta_reflection_test::CTestObject
{
public:
    CPooledObject(const CTaIdentifier& identifier, const CTaIdentifier& pool, SCounters* counters)
        : CTestObject(identifier), m_pool(pool), m_counters(counters)
    {
    }
    ~CPooledObject() override
    {
        if (m_counters)
            ++m_counters->deletions;
    }
    void Release() override
    {
        if (m_counters)
            ++m_counters->releases;
    }
    const CTaIdentifier& GetPoolIdentifier() const override { return m_pool; }
    const CTaIdentifier& GetTypeIdentifier() const override { return TypeIdentifier(); }

    static const CTaIdentifier& TypeIdentifier()
    {
        static const CTaIdentifier s_type("test_object");
        return s_type;
    }

private:
    CTaIdentifier m_pool;
    SCounters* m_counters;
};

class CTestManager : public CTaPooledObjectManager
{
public:
    explicit CTestManager(const char* identifier = "test_object_manager",
                          const CTaIdentifier& type = CPooledObject::TypeIdentifier())
        : CTaPooledObjectManager(CTaIdentifier(identifier)), m_type(type)
    {
    }

    void OnPreInitialize() override { m_hooks += "pre-init "; }
    void OnPostInitialize() override { m_hooks += "post-init "; }
    void OnPreRelease() override { m_hooks += "pre-release "; }
    void OnPostRelease() override { m_hooks += "post-release "; }
    TTaString<char> GetNamePrefix() const override { return "test_auto"; }
    const CTaIdentifier& GetManagedTypeIdentifier() const override { return m_type; }
    CTaManaged* CreateObject(const CTaIdentifier& identifier, CTaScriptTreeNode*) override
    {
        return new CPooledObject(identifier, TAID::GetSingleton()->global, &m_counters);
    }

    // Creates an object named name in pool and adds it there.
    CPooledObject* Add(const char* name, const CTaIdentifier& pool = TAID::GetSingleton()->global)
    {
        CPooledObject* object = new CPooledObject(CTaIdentifier(name), pool, &m_counters);
        AddObject(pool, object);
        return object;
    }

    using CTaPooledObjectManager::DestroyPool;
    using CTaPooledObjectManager::GetOrCreatePool;

    std::string m_hooks;
    SCounters m_counters;
    CTaIdentifier m_type;
};

// The registry is process-wide: each test starts and ends with it empty.
class TaPooledObjectManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Registry()->Release();
        Registry()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
    }
    void TearDown() override { Registry()->Release(); }

    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
};

TEST_F(TaPooledObjectManagerTest, InitializeCreatesTheGlobalPoolAndRegisters)
{
    CTestManager manager;
    EXPECT_EQ(manager.GetPoolCount(), 0);
    manager.Initialize();
    EXPECT_EQ(manager.m_hooks, "pre-init post-init ");
    ASSERT_EQ(manager.GetPoolCount(), 1);
    EXPECT_EQ(manager.GetPool(0)->GetIdentifier(), Global());
    EXPECT_EQ(manager.GetPool(0)->GetIndex().GetSize(), 8192);
    EXPECT_EQ(manager.GetPool(0)->GetIndex().GetCount(), 0);
    EXPECT_EQ(manager.GetObjectCount(0), 0);
    ASSERT_EQ(Registry()->GetManagerCount(), 1);
    EXPECT_EQ(Registry()->GetManager(0), &manager);

    manager.Add("crate");
    manager.Release();
    EXPECT_EQ(manager.m_hooks, "pre-init post-init pre-release post-release ");
    EXPECT_EQ(manager.GetPoolCount(), 0);
    EXPECT_EQ(Registry()->GetManagerCount(), 0);
    EXPECT_EQ(manager.m_counters.releases, 1);
    EXPECT_EQ(manager.m_counters.deletions, 1);
}

TEST_F(TaPooledObjectManagerTest, CreationOrderAndLookupByIdentifier)
{
    CTestManager manager;
    manager.Initialize();
    const char* names[] = {"zebra", "apple", "mango", "kiwi"};
    std::vector<CPooledObject*> objects;
    for (const char* name : names)
        objects.push_back(manager.Add(name));
    CPooledObject* other = manager.Add("level_crate", CTaIdentifier("level_1"));

    ASSERT_EQ(manager.GetObjectCount(0), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(manager.GetObjectA(0, i), objects[i]);
        EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier(names[i])), objects[i]);
    }
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("MANGO")), objects[2]); // letter case ignored
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("level_crate")), nullptr);
    EXPECT_EQ(manager.FindObject(CTaIdentifier("level_1"), CTaIdentifier("level_crate")), other);
    EXPECT_EQ(manager.FindObject(CTaIdentifier("level_2"), CTaIdentifier("level_crate")), nullptr);
    EXPECT_EQ(manager.FindPoolIndex(CTaIdentifier("level_1")), 1);
    EXPECT_EQ(manager.FindPoolIndex(CTaIdentifier("level_2")), -1);
    EXPECT_EQ(manager.FindPool(CTaIdentifier("level_2")), nullptr);
    EXPECT_TRUE(manager.ObjectAlreadyExists(other));

    CPooledObject stranger(CTaIdentifier("zebra"), Global(), nullptr);
    EXPECT_FALSE(manager.ObjectAlreadyExists(&stranger)); // by address, not by name
    CPooledObject homeless(CTaIdentifier("zebra"), CTaIdentifier("nowhere"), nullptr);
    EXPECT_FALSE(manager.ObjectAlreadyExists(&homeless));
    manager.Release();
}

TEST_F(TaPooledObjectManagerTest, HashSetGrowsPastItsFirstSize)
{
    CTestManager manager;
    manager.Initialize();
    char name[32];
    for (int i = 0; i < 2048; ++i)
    {
        std::snprintf(name, sizeof(name), "grow_%d", i);
        manager.Add(name);
    }
    EXPECT_EQ(manager.GetPool(0)->GetIndex().GetSize(), 8192);
    manager.Add("grow_2048");
    EXPECT_EQ(manager.GetPool(0)->GetIndex().GetSize(), 16384);
    EXPECT_EQ(manager.GetPool(0)->GetIndex().GetCount(), 2049);
    for (int i = 0; i < 2049; i += 97)
    {
        std::snprintf(name, sizeof(name), "grow_%d", i);
        ASSERT_NE(manager.FindObject(Global(), CTaIdentifier(name)), nullptr) << name;
    }
    manager.Release();
    EXPECT_EQ(manager.m_counters.deletions, 2049);
}

TEST_F(TaPooledObjectManagerTest, DuplicateIdentifiersInOnePool)
{
    CTestManager manager;
    manager.Initialize();
    CPooledObject* first = manager.Add("twin");
    CPooledObject* second = manager.Add("twin");
    EXPECT_EQ(manager.GetObjectCount(0), 2);
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("twin")), first);

    // When the indexed one leaves, the other is found in its place.
    manager.RemoveObject(first);
    EXPECT_EQ(manager.GetObjectCount(0), 1);
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("twin")), second);
    manager.AddObject(Global(), first);

    // Destroying the pool releases and deletes both.
    manager.Clear(Global());
    EXPECT_EQ(manager.m_counters.releases, 2);
    EXPECT_EQ(manager.m_counters.deletions, 2);
    manager.Release();
}

TEST_F(TaPooledObjectManagerTest, RemovingKeepsTheOthersFindable)
{
    CTestManager manager;
    manager.Initialize();
    std::vector<CPooledObject*> objects;
    char name[32];
    for (int i = 0; i < 64; ++i)
    {
        std::snprintf(name, sizeof(name), "item_%d", i);
        objects.push_back(manager.Add(name));
    }
    // Remove every third object, in a scattered order.
    std::vector<bool> removed(objects.size(), false);
    for (int i = 0; i < 64; i += 3)
    {
        const int index = (i * 7) % 64;
        if (removed[index])
            continue;
        manager.RemoveObject(objects[index]);
        removed[index] = true;
        delete objects[index];
    }
    int32_t expectedPosition = 0;
    for (int i = 0; i < 64; ++i)
    {
        std::snprintf(name, sizeof(name), "item_%d", i);
        if (removed[i])
        {
            EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier(name)), nullptr) << name;
            continue;
        }
        EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier(name)), objects[i]) << name;
        EXPECT_EQ(manager.GetObjectA(0, expectedPosition++), objects[i]); // order kept
    }
    EXPECT_EQ(manager.GetObjectCount(0), expectedPosition);
    manager.Release();
}

// Membership is by address, whatever the name: unnamed objects (one
// identifier for all, only the first of them indexed) are held until they
// leave; an object added twice is held until it left twice.
TEST_F(TaPooledObjectManagerTest, MembershipOfUnnamedObjects)
{
    CTestManager manager;
    manager.Initialize();
    std::vector<CPooledObject*> unnamed;
    for (int i = 0; i < 300; ++i)
        unnamed.push_back(manager.Add(""));
    for (int i = 0; i < 300; i += 2)
        manager.RemoveObject(unnamed[i]);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(manager.ObjectAlreadyExists(unnamed[i]), i % 2 == 1) << i;

    CTaManaged* named = unnamed[1];
    EXPECT_TRUE(manager.RenameObject(named, CTaIdentifier("named")));
    EXPECT_TRUE(manager.ObjectAlreadyExists(unnamed[1]));
    CTaManaged* removed = unnamed[0];
    EXPECT_FALSE(manager.RenameObject(removed, CTaIdentifier("removed")));
    manager.AddObject(Global(), unnamed[0]);
    EXPECT_TRUE(manager.ObjectAlreadyExists(unnamed[0]));
    for (int i = 2; i < 300; i += 2)
        delete unnamed[i];

    manager.AddObject(Global(), unnamed[3]);
    EXPECT_EQ(manager.GetObjectCount(0), 152);
    manager.RemoveObject(unnamed[3]);
    EXPECT_TRUE(manager.ObjectAlreadyExists(unnamed[3]));
    manager.RemoveObject(unnamed[3]);
    EXPECT_FALSE(manager.ObjectAlreadyExists(unnamed[3]));
    EXPECT_TRUE(manager.ObjectAlreadyExists(unnamed[5]));
    EXPECT_TRUE(manager.ObjectAlreadyExists(unnamed[1]));
    delete unnamed[3];
    manager.Release();
}

// An object that asks, while it is deleted with its pool, which objects the
// pool holds: itself and those after it, not those deleted before it.
class CProbingObject : public CPooledObject
{
public:
    CProbingObject(const CTaPooledObjectManager* manager, const std::vector<CProbingObject*>* all,
                   std::vector<std::string>* answers)
        : CPooledObject(CTaIdentifier(""), TAID::GetSingleton()->global, nullptr), m_manager(manager), m_all(all),
          m_answers(answers)
    {
    }
    ~CProbingObject() override
    {
        std::string answer = m_manager->ObjectAlreadyExists(this) ? "self " : "- ";
        const CTaObjectPool* pool = m_manager->FindPool(TAID::GetSingleton()->global);
        for (const CProbingObject* object : *m_all)
            answer += pool && pool->Holds(object) ? '1' : '0';
        m_answers->push_back(answer);
    }

private:
    const CTaPooledObjectManager* m_manager;
    const std::vector<CProbingObject*>* m_all;
    std::vector<std::string>* m_answers;
};

TEST_F(TaPooledObjectManagerTest, DestructorsSeeThePoolEmptyingInOrder)
{
    CTestManager manager;
    manager.Initialize();
    std::vector<CProbingObject*> all;
    std::vector<std::string> answers;
    for (int i = 0; i < 4; ++i)
    {
        all.push_back(new CProbingObject(&manager, &all, &answers));
        manager.AddObject(Global(), all.back());
    }
    manager.Clear(Global());
    const std::vector<std::string> expected = {"self 1111", "self 0111", "self 0011", "self 0001"};
    EXPECT_EQ(answers, expected);
    manager.Release();
}

TEST_F(TaPooledObjectManagerTest, RenameOntoAHeldIdentifierIsRefused)
{
    CTestManager manager;
    manager.Initialize();
    CPooledObject* door = manager.Add("door");
    CPooledObject* window = manager.Add("window");

    CTaManaged* renamed = door;
    EXPECT_FALSE(manager.RenameObject(renamed, CTaIdentifier("window")));
    EXPECT_EQ(door->GetIdentifier(), CTaIdentifier("door"));
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("door")), door);
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("window")), window);

    EXPECT_TRUE(manager.RenameObject(renamed, CTaIdentifier("gate")));
    EXPECT_STREQ(door->GetIdentifier().GetName(), "gate");
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("gate")), door);
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("door")), nullptr);
    EXPECT_EQ(manager.GetObjectA(0, 0), door); // keeps its place

    // Renaming onto its own identifier (another spelling) is allowed.
    EXPECT_TRUE(manager.RenameObject(renamed, CTaIdentifier("GATE")));
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("gate")), door);

    // The same name in another pool is no conflict.
    manager.Add("fence", CTaIdentifier("level_1"));
    EXPECT_TRUE(manager.RenameObject(renamed, CTaIdentifier("fence")));
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("fence")), door);

    // An object that is not in its pool's array is not renamed.
    CTaManaged* stranger = new CPooledObject(CTaIdentifier("stranger"), Global(), nullptr);
    EXPECT_FALSE(manager.RenameObject(stranger, CTaIdentifier("visitor")));
    EXPECT_EQ(stranger->GetIdentifier(), CTaIdentifier("stranger"));
    delete stranger;
    manager.Release();
}

TEST_F(TaPooledObjectManagerTest, ClearGlobalRecreatesItLast)
{
    CTestManager manager;
    manager.Initialize();
    manager.Add("global_item");
    manager.Add("level_item", CTaIdentifier("level_1"));
    manager.Clear(Global());
    ASSERT_EQ(manager.GetPoolCount(), 2);
    EXPECT_EQ(manager.GetPool(0)->GetIdentifier(), CTaIdentifier("level_1"));
    EXPECT_EQ(manager.GetPool(1)->GetIdentifier(), Global());
    EXPECT_EQ(manager.GetObjectCount(1), 0);
    const CTaArray<TTaString<char>> names = manager.GetObjectNameArray();
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_STREQ(names[0].GetText(), "level_item");

    manager.Clear(CTaIdentifier("level_1"));
    ASSERT_EQ(manager.GetPoolCount(), 1);
    manager.Clear(CTaIdentifier("never_made")); // nothing to do
    EXPECT_EQ(manager.GetPoolCount(), 1);

    manager.Add("a");
    manager.Add("b", CTaIdentifier("level_2"));
    manager.Clear();
    ASSERT_EQ(manager.GetPoolCount(), 1);
    EXPECT_EQ(manager.GetPool(0)->GetIdentifier(), Global());
    EXPECT_EQ(manager.m_counters.deletions, 4);
    manager.Release();
}

TEST_F(TaPooledObjectManagerTest, DestroyObject)
{
    CTestManager manager;
    manager.Initialize();
    CPooledObject* kept = manager.Add("kept");
    CTaManaged* doomed = manager.Add("doomed");
    manager.DestroyObject(doomed);
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(manager.m_counters.releases, 1);
    EXPECT_EQ(manager.m_counters.deletions, 1);
    EXPECT_EQ(manager.GetObjectCount(0), 1);
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("kept")), kept);
    EXPECT_EQ(manager.FindObject(Global(), CTaIdentifier("doomed")), nullptr);

    // Without its pool, the object is only released.
    SCounters counters;
    CPooledObject* orphan = new CPooledObject(CTaIdentifier("orphan"), CTaIdentifier("gone"), &counters);
    CTaManaged* pointer = orphan;
    manager.DestroyObject(pointer);
    EXPECT_EQ(pointer, orphan);
    EXPECT_EQ(counters.releases, 1);
    EXPECT_EQ(counters.deletions, 0);
    delete orphan;
    manager.Release();
}

TEST_F(TaPooledObjectManagerTest, InternalNamesAreLeftOutOfListsAndSaves)
{
    CTestManager manager;
    manager.Initialize();
    CPooledObject* camera = manager.Add("camera_main");
    CPooledObject* perspective = manager.Add("@camera_perspective");
    CPooledObject* unnamed = manager.Add("");
    const CTaArray<TTaString<char>> names = manager.GetObjectNameArray();
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_STREQ(names[0].GetText(), "camera_main");
    EXPECT_STREQ(names[1].GetText(), "");
    const CTaArray<CTaIdentifier> identifiers = manager.GetObjectIdentifierArray();
    ASSERT_EQ(identifiers.GetCount(), 1);
    EXPECT_EQ(identifiers[0], CTaIdentifier("camera_main"));

    // Play mode: internal objects are not saved, but every object is reset.
    camera->m_count = 1;
    perspective->m_count = 1;
    manager.SaveVariables();
    EXPECT_GT(camera->GetSavedValues().GetCount(), 0);
    EXPECT_EQ(perspective->GetSavedValues().GetCount(), 0);
    EXPECT_GT(unnamed->GetSavedValues().GetCount(), 0);
    camera->m_count = 2;
    perspective->m_count = 2;
    manager.ResetVariables();
    EXPECT_EQ(camera->m_count, 1);
    EXPECT_EQ(perspective->m_count, 2);
    manager.Release();
}

TEST_F(TaPooledObjectManagerTest, RegistryLookupsAndPlayMode)
{
    CTestManager lights("light_manager", CTaIdentifier("light"));
    CTestManager cameras("camera_manager", CTaIdentifier("camera"));
    lights.Initialize();
    cameras.Initialize();
    CPooledObject* lamp = lights.Add("lamp");
    CPooledObject* eye = cameras.Add("eye");
    cameras.Add("@camera_perspective");
    lights.Add("hidden", CTaIdentifier("level_1"));

    EXPECT_EQ(Registry()->FindManager(CTaIdentifier("camera_manager")), &cameras);
    EXPECT_EQ(Registry()->FindManager(CTaIdentifier("sound_manager")), nullptr);
    EXPECT_EQ(Registry()->FindManagerByObjectType(CTaIdentifier("light")), &lights);
    EXPECT_EQ(Registry()->FindManagerByObjectType(CTaIdentifier("mesh")), nullptr);
    EXPECT_EQ(Registry()->FindObject(Global(), CTaIdentifier("eye")), eye);
    EXPECT_EQ(Registry()->FindObject(Global(), CTaIdentifier("lamp")), lamp);
    EXPECT_EQ(Registry()->FindObject(Global(), CTaIdentifier("hidden")), nullptr);
    EXPECT_EQ(Registry()->FindObject(CTaIdentifier("level_1"), CTaIdentifier("hidden")), lights.GetObjectA(1, 0));

    const CTaArray<CTaIdentifier> all = Registry()->GetAllObjectIdentifierArray();
    ASSERT_EQ(all.GetCount(), 2);
    EXPECT_EQ(all[0], CTaIdentifier("lamp"));
    EXPECT_EQ(all[1], CTaIdentifier("eye"));

    // Play starts, values change, play stops: the values at the start return.
    lamp->m_label = "before";
    eye->m_speed = 1.0f;
    Registry()->SaveVariables();
    lamp->m_label = "during";
    eye->m_speed = 9.0f;
    Registry()->ResetVariables();
    EXPECT_STREQ(lamp->m_label.GetText(), "before");
    EXPECT_EQ(eye->m_speed, 1.0f);

    lights.Release();
    cameras.Release();
}

TEST_F(TaPooledObjectManagerTest, RegistryRegistration)
{
    CTestManager a("a"), b("b"), c("c");
    Registry()->AddManager(&a);
    Registry()->AddManager(&b);
    Registry()->AddManager(&a); // twice: stands twice
    Registry()->AddManager(nullptr);
    ASSERT_EQ(Registry()->GetManagerCount(), 3);
    Registry()->RemoveManager(&a); // the first occurrence
    ASSERT_EQ(Registry()->GetManagerCount(), 2);
    EXPECT_EQ(Registry()->GetManager(0), &b);
    EXPECT_EQ(Registry()->GetManager(1), &a);
    Registry()->RemoveManager(nullptr);
    Registry()->AddManager(&c);
    Registry()->Release();
    EXPECT_EQ(Registry()->GetManagerCount(), 0);

    // DestroyManager unregisters and releases.
    c.Initialize();
    c.Add("thing");
    Registry()->DestroyManager(&c);
    EXPECT_EQ(Registry()->GetManagerCount(), 0);
    EXPECT_EQ(c.GetPoolCount(), 0);
    EXPECT_EQ(c.m_counters.deletions, 1);

    // A manager destroyed while registered leaves the registry.
    {
        CTestManager temporary("temporary");
        temporary.Initialize();
        Registry()->AddManager(&temporary);
        EXPECT_EQ(Registry()->GetManagerCount(), 2);
    }
    EXPECT_EQ(Registry()->GetManagerCount(), 0);
}

TEST_F(TaPooledObjectManagerTest, GenerateIdentifierSuffix)
{
    CTestManager cameras("camera_manager");
    CTestManager lights("light_manager");
    cameras.Initialize();
    lights.Initialize();
    const CTaIdentifier base("camera");

    EXPECT_STREQ(Registry()->GenerateIdentifierSuffix(base).GetName(), "camera_001");
    cameras.Add("camera_001");
    lights.Add("camera_003"); // any manager counts
    cameras.Add("camera_002", CTaIdentifier("level_1")); // other pools do not
    EXPECT_STREQ(Registry()->GenerateIdentifierSuffix(base).GetName(), "camera_002");
    cameras.Add("camera_002");
    EXPECT_STREQ(Registry()->GenerateIdentifierSuffix(base).GetName(), "camera_004");

    // The top pool decides where names must be free.
    Registry()->SetTopPoolIdentifier(CTaIdentifier("level_1"));
    EXPECT_STREQ(Registry()->GenerateIdentifierSuffix(base).GetName(), "camera_001");
    Registry()->SetTopPoolIdentifier(Global());

    // From 1000 on the counter has four digits.
    char name[32];
    for (int n = 1; n <= 999; ++n)
    {
        std::snprintf(name, sizeof(name), "wall_%03d", n);
        cameras.Add(name);
    }
    EXPECT_STREQ(Registry()->GenerateIdentifierSuffix(CTaIdentifier("wall")).GetName(), "wall_1000");

    // A base too long for the name buffer is kept whole.
    const std::string longBase(300, 'x');
    const CTaIdentifier longIdentifier(longBase.c_str());
    EXPECT_EQ(std::string(Registry()->GenerateIdentifierSuffix(longIdentifier).GetName()), longBase + "_001");
    cameras.Add((longBase + "_001").c_str());
    EXPECT_EQ(std::string(Registry()->GenerateIdentifierSuffix(longIdentifier).GetName()), longBase + "_002");

    cameras.Release();
    lights.Release();
}
} // namespace ta_pooled_object_manager_test
