// Resources, kind managers, the resource-manager manager and its pools.

#include "TaResourceTestSupport.h"

#include "core/TaId.h"
#include "files/TaBigFileGenerator.h"
#include "files/TaPooledObjectManagerManager.h"

#include <gtest/gtest.h>

namespace ta_resource_test
{

// Shares a small folder tree between tests; the base fixture supplies the temporary folder and the
// file helpers.
class TaResource : public ResourceTest
{
protected:
    // Two files of the kind's extension (one in a sub-folder) and one of
    // another extension.
    void MakeFolder()
    {
        // The lengths matter as well as the names: "second one" has 10 characters, which is the
        // RAM figure expected in the log later.
        WriteText("res/alpha.tst", "first");
        WriteText("res/sub/beta.tst", "second one");
        WriteText("res/gamma.other", "not listed");
    }
};

TEST_F(TaResource, FolderRegistrationLoadsOnFirstFind)
{
    MakeFolder();
    // Creates the first pool, whose name is empty. It has to exist before a Find, because a loaded
    // resource is chained into the pool on top.
    CTaResourceManagerManager::GetInstance()->Initialize();
    TestResourceManager manager;
    LogCatcher log;
    // Takes files with the given extension, sub-folders included, and uses the bare file name as
    // the key: res/sub/beta.tst is found as "beta".
    manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());

    // Registered, unloaded, nothing read or logged.
    ASSERT_EQ(manager.GetCount(), 2);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(manager.GetItemInfo(0).registrationIndex, 0);
    EXPECT_EQ(manager.GetItemInfo(1).registrationIndex, 1);
    // A loose file has no container, hence the entry index of -1 and the empty container path.
    // Resources from a big file fill in both.
    EXPECT_EQ(manager.GetItemInfo(1).source, CTaVoidResourceManager::SOURCE_LOOSE_FILE);
    EXPECT_EQ(manager.GetItemInfo(1).entryIndex, -1);
    EXPECT_TRUE(manager.GetItemInfo(1).containerPath.IsEmpty());
    EXPECT_NE(std::string(manager.GetFileName(1).GetText()).find("beta.tst"), std::string::npos);
    EXPECT_EQ(manager.GetFileNameCrc(1), CTaIdentifier("beta").GetCrc64());
    // FindExist looks a resource up without loading it, so the unloaded state can be examined
    // before Find changes it.
    TestResource* beta = manager.FindExist(CTaIdentifier("beta"));
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(beta->LoadCount(), 0);

    // The first Find loads, logs and chains into the top pool.
    EXPECT_EQ(manager.Find(TTaString<char>("beta")), beta);
    EXPECT_EQ(beta->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(beta->Content(), "second one");
    ASSERT_EQ(log.Lines().size(), 1u);
    // The test resource reports its length as RAM and twice that as VRAM, so 10 characters give 10
    // and 20.
    EXPECT_EQ(log.Lines()[0], "[   INFO]   [+] texture 'beta' (pool: ) (RAM: 10 VRAM 20)");
    EXPECT_TRUE(beta->IsInPool());
    // The pool keeps a linked chain, and its head is the resource loaded last.
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->GetTopResourcePool()->resources, beta);

    // The second returns it without loading or logging.
    EXPECT_EQ(manager.Find(CTaIdentifier("beta")), beta);
    EXPECT_EQ(beta->LoadCount(), 1);
    EXPECT_EQ(log.Lines().size(), 1u);

    // Typed accessors agree with the registry.
    EXPECT_EQ(manager.Get(1), beta);
    // Get and GetObjectIndex are the reverse of each other for a resource of this manager.
    EXPECT_EQ(manager.GetObjectIndex(beta), 1);
    EXPECT_EQ(manager.Find(CTaIdentifier("missing")), nullptr);
    CTaArray<CTaIdentifier> names;
    manager.GetIdentifierArray(names);
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names[0], CTaIdentifier("alpha"));
    EXPECT_EQ(names[1], CTaIdentifier("beta"));
    EXPECT_EQ(beta->GetResourceManager(), &manager);
}

TEST_F(TaResource, BigFileRegistrationOpensEntriesByIndex)
{
    WriteText("src/one.bin", "entry one");
    // The leading BAD makes the test resource refuse its contents. The entry can be opened and
    // read, but the load fails inside the resource.
    WriteText("src/two.bin", "BAD entry two");
    CTaBigFileGenerator generator;
    // The second argument is the path stored in the big file and later returned by GetFileName;
    // the third is the key used by Find.
    ASSERT_TRUE(generator.AddFile(TaPath("src/one.bin"), "Data\\one.bin", CTaIdentifier("one").GetCrc64()));
    ASSERT_TRUE(generator.AddFile(TaPath("src/two.bin"), "Data\\two.bin", CTaIdentifier("two").GetCrc64()));
    ASSERT_TRUE(generator.Save(TaPath("BF-test.bf"), false, false));

    CTaResourceManagerManager::GetInstance()->Initialize();
    TestResourceManager manager;
    ASSERT_TRUE(manager.InitializeFromBigFile(TaPath("BF-test.bf"), TestResource::Kind()));
    ASSERT_EQ(manager.GetCount(), 2);
    // The source is 0 for an entry of this big file, where a loose file has SOURCE_LOOSE_FILE. The
    // entry index then says which entry of the container to open.
    EXPECT_EQ(manager.GetItemInfo(0).source, 0);
    EXPECT_EQ(manager.GetItemInfo(1).entryIndex, 1);
    EXPECT_STREQ(manager.GetFileName(0).GetText(), "Data\\one.bin");
    EXPECT_STREQ(manager.GetItemInfo(0).containerPath.GetText(), TaPath("BF-test.bf").GetText());

    LogCatcher log;
    TestResource* one = manager.Find(CTaIdentifier("one"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Content(), "entry one");

    // A load that fails inside the resource: status 0, both lines, still
    // chained and returned by later lookups as it stands.
    TestResource* two = manager.Find(CTaIdentifier("two"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetStatus(), CTaResource::e_status_failed);
    // One line for the entry that loaded and two for the one that failed. The failed one's [+]
    // line has no RAM and VRAM figures.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[1], "[   INFO]   [+] texture 'two' (pool: )");
    EXPECT_EQ(log.Lines()[2], "[   INFO]   FAILED to load texture resource : \"Data\\two.bin\"");
    EXPECT_TRUE(two->IsInPool());
    EXPECT_EQ(manager.Find(CTaIdentifier("two")), two);
    // Find does not try a failed load again: the count stays at 1 until the resource is released.
    EXPECT_EQ(two->LoadCount(), 1);

    // Released, a failed resource becomes unloaded and is tried again.
    two->Release();
    EXPECT_EQ(two->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(manager.Find(CTaIdentifier("two")), two);
    EXPECT_EQ(two->LoadCount(), 2);
}

TEST_F(TaResource, MissingFolderAndBrokenBigFile)
{
    CTaResourceManagerManager::GetInstance()->Initialize();
    TestResourceManager manager;
    LogCatcher log;
    // A folder that does not exist counts as an empty one: nothing is registered and nothing is
    // logged.
    manager.InitializeFromFolder(Folder("nowhere"), "tst", TestResource::Kind());
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_TRUE(log.Lines().empty());

    WriteText("BF-broken.bf", "not a big file at all");
    // Held with '\\' (an engine path), shown with '/'.
    const TTaString<char> broken = ta_test_support::EngineSpelling(Path("BF-broken.bf")).c_str();
    // A container that cannot be read is reported twice, once for the file and once for the
    // manager, and the call returns false.
    EXPECT_FALSE(manager.InitializeFromBigFile(broken, TestResource::Kind()));
    EXPECT_EQ(manager.GetCount(), 0);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0], std::string("[  ERROR]   Unable to open bigfile : ") + Path("BF-broken.bf"));
    EXPECT_EQ(log.Lines()[1],
              std::string("[  ERROR]   Unable to initialize texture manager from bigfile : \"") + Path("BF-broken.bf") + "\"");
    // The manager stays usable.
    WriteText("res/later.tst", "x");
    // The failed attempts must leave no half-registered entries behind, so the count is exactly 1
    // after this.
    manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());
    EXPECT_EQ(manager.GetCount(), 1);
}

TEST_F(TaResource, DuplicateKeysAreCountedButFoundOnce)
{
    // The key leaves the folder out, so both files get the key "same".
    WriteText("res/a/same.tst", "from a");
    WriteText("res/b/same.tst", "from b");
    CTaResourceManagerManager::GetInstance()->Initialize();
    TestResourceManager manager;
    manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());
    ASSERT_EQ(manager.GetCount(), 2);
    TestResource* found = manager.Find(CTaIdentifier("same"));
    ASSERT_NE(found, nullptr);
    // The first one registered keeps the key, here the file in folder a. Later ones take an index
    // of their own but do not replace it in lookups.
    EXPECT_EQ(found, manager.Get(0));
    EXPECT_EQ(found->Content(), "from a");
    // The second is listed (and can be asked for its index) but never found.
    EXPECT_NE(manager.Get(1), found);
    EXPECT_EQ(manager.GetObjectIndex(manager.Get(1)), 1);

    // Registering a name twice by hand behaves the same.
    manager.AddByName("same");
    EXPECT_EQ(manager.GetCount(), 3);
    EXPECT_EQ(manager.FindExist(CTaIdentifier("same")), found);

    // Release deletes all three and keeps the manager usable.
    manager.Release();
    // The pointers held in this test are no longer valid from here on, because Release deletes the
    // resources themselves. Releasing a pool only unloads them.
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_EQ(manager.FindExist(CTaIdentifier("same")), nullptr);
}

TEST_F(TaResource, PoolReleaseUnloadsInReverseLoadOrder)
{
    WriteText("res/a.tst", "a");
    WriteText("res/b.tst", "bb");
    WriteText("res/c.tst", "ccc");
    CTaResourceManagerManager* resources = CTaResourceManagerManager::GetInstance();
    resources->Initialize();
    TestResourceManager manager;
    manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());

    LogCatcher log;
    // The new pool goes on top of the first one and collects what is loaded from now on.
    resources->CreateNewResourcePoolOnStack(CTaIdentifier("level_one"));
    EXPECT_EQ(log.Lines().back(), "[   INFO] [+] Create pool 'level_one'");
    EXPECT_EQ(resources->GetTopResourcePoolId(), CTaIdentifier("level_one"));
    // Loaded as b, c, a, which differs from the registration order a, b, c. The release order a,
    // c, b can then come from nothing but the reverse load order.
    TestResource* b = manager.Find(CTaIdentifier("b"));
    TestResource* c = manager.Find(CTaIdentifier("c"));
    TestResource* a = manager.Find(CTaIdentifier("a"));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(log.Lines().back(), "[   INFO]   [+] texture 'a' (pool: level_one) (RAM: 1 VRAM 2)");

    log.Clear();
    // Starts at the head of the chain, which is the newest resource, and unloads until the chain
    // is empty. The pool is then taken off the stack.
    resources->ReleaseResourcePoolAtTopOfStack();
    const std::vector<std::string> expected = {
        "[   INFO] [-] Begin release pool 'level_one'",
        "[   INFO]   [-] texture 'a'",
        "[   INFO]   [-] texture 'c'",
        "[   INFO]   [-] texture 'b'",
        "[   INFO] [-] End release pool 'level_one'",
    };
    // Compares the whole log, so an extra line or a resource released twice would fail the test
    // too.
    EXPECT_EQ(log.Lines(), expected);
    // The manager still owns the resources after the pool is gone, so these pointers stay valid
    // and can be loaded again.
    EXPECT_EQ(a->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(b->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_FALSE(a->IsInPool());
    // The pool below is on top again, for the pooled object managers too.
    EXPECT_EQ(resources->GetTopResourcePoolId(), TAID::GetSingleton()->empty_identifier);
    // The pooled object managers keep their own idea of the top pool, which has to follow the
    // resource pools down as well as up.
    EXPECT_EQ(CTaPooledObjectManagerManager::GetInstance()->GetTopPoolIdentifier(),
              TAID::GetSingleton()->empty_identifier);

    // Still registered: the next lookup reloads into the pool now on top.
    EXPECT_EQ(manager.Find(CTaIdentifier("a")), a);
    EXPECT_EQ(a->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(resources->GetTopResourcePool()->resources, a);

    // Release of an unloaded resource logs nothing.
    log.Clear();
    b->Release();
    EXPECT_TRUE(log.Lines().empty());

    // Shutdown releases every pool; afterwards there is none.
    resources->CreateNewResourcePoolOnStack(TAID::GetSingleton()->global);
    manager.Find(CTaIdentifier("c"));
    log.Clear();
    resources->Shutdown();
    EXPECT_TRUE(resources->IsShutdown());
    // Two pools are left at this point, the first one and the global one; level_one was released
    // earlier.
    EXPECT_EQ(log.Matching("Begin release pool").size(), 2u);
    EXPECT_EQ(log.Matching("End release pool").size(), 2u);
    EXPECT_EQ(a->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(c->GetStatus(), CTaResource::e_status_unloaded);
    // Releasing with no pool left does nothing.
    log.Clear();
    resources->ReleaseResourcePoolAtTopOfStack();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TaResource, ReloadingAChainedResourceNeverLoopsItsPool)
{
    WriteText("res/a.tst", "a");
    WriteText("res/b.tst", "b");
    CTaResourceManagerManager* resources = CTaResourceManagerManager::GetInstance();
    resources->Initialize();
    TestResourceManager manager;
    manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());

    // After both loads the chain runs from b to a. Putting a at the head again without unlinking
    // it first would make a point to b and b back to a, and a walk along the chain would never
    // end.
    TestResource* a = manager.Find(CTaIdentifier("a"));
    TestResource* b = manager.Find(CTaIdentifier("b"));
    // Released by its owner while chained, then found (and loaded) again in
    // the same pool, and again in a newer pool.
    a->Release();
    ASSERT_EQ(manager.Find(CTaIdentifier("a")), a);
    const STaResourcePool* pool = resources->GetTopResourcePool();
    EXPECT_EQ(pool->resources, a);
    // The chain is now a, b, end: a has moved to the front and appears once.
    EXPECT_EQ(a->GetNextInPool(), b);
    EXPECT_EQ(b->GetNextInPool(), nullptr);

    resources->CreateNewResourcePoolOnStack(CTaIdentifier("newer"));
    // Changes the status without calling Release, so a is still chained in the lower pool when
    // Find loads it again.
    a->SetStatus(CTaResource::e_status_unloaded);
    ASSERT_EQ(manager.Find(CTaIdentifier("a")), a);
    EXPECT_EQ(resources->GetTopResourcePool()->resources, a);
    EXPECT_EQ(a->GetNextInPool(), nullptr);
    // Loading into the newer pool takes a out of the lower one, whose head is b once more. A
    // resource is never in two pools at once.
    EXPECT_EQ(resources->GetTopResourcePool()->below->resources, b);

    LogCatcher log;
    resources->Shutdown(); // ends: each chain is finite
    // One line for a from the newer pool and one for b from the first pool.
    EXPECT_EQ(log.Matching("[-] texture").size(), 2u);
}

TEST_F(TaResource, DeletedResourcesLeaveTheirPool)
{
    WriteText("res/a.tst", "a");
    WriteText("res/b.tst", "b");
    CTaResourceManagerManager* resources = CTaResourceManagerManager::GetInstance();
    resources->Initialize();
    {
        TestResourceManager manager;
        manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());
        manager.Find(CTaIdentifier("a"));
        manager.Find(CTaIdentifier("b"));
        // InitializeFromFolder has registered the manager by itself; the test makes no call to
        // AddManager.
        EXPECT_EQ(resources->GetManagerCount(), 1);
        // The manager goes before the pools are released.
    }
    EXPECT_EQ(resources->GetManagerCount(), 0);
    // The destructor has removed both resources from the chain. If they had stayed, the Shutdown
    // below would walk through deleted objects.
    EXPECT_EQ(resources->GetTopResourcePool()->resources, nullptr);
    LogCatcher log;
    resources->Shutdown();
    EXPECT_EQ(log.Lines().size(), 2u); // begin and end only
}

TEST_F(TaResource, RegistryLookupsAcrossManagers)
{
    WriteText("one/shared.tst", "first manager");
    WriteText("two/shared.tst", "second manager");
    WriteText("two/own.tst", "own");
    CTaResourceManagerManager* resources = CTaResourceManagerManager::GetInstance();
    resources->Initialize();
    TestResourceManager first;
    TestResourceManager second;
    // Each manager gets a kind of its own, so that FindManager can tell them apart even though
    // both hold a resource named "shared".
    first.InitializeFromFolder(Folder("one"), "tst", CTaIdentifier("kind_first"));
    second.InitializeFromFolder(Folder("two"), "tst", CTaIdentifier("kind_second"));
    resources->AddManager(&first); // ignored: already registered
    resources->AddManager(nullptr);

    ASSERT_EQ(resources->GetManagerCount(), 2);
    EXPECT_EQ(resources->GetManager(0), &first);
    // An index outside the range gives null at either end; the largest valid index is the count
    // less one.
    EXPECT_EQ(resources->GetManager(-1), nullptr);
    EXPECT_EQ(resources->GetManager(resources->GetManagerCount()), nullptr);
    EXPECT_EQ(resources->FindManager(CTaIdentifier("kind_second")), &second);
    EXPECT_EQ(resources->FindManager(CTaIdentifier("kind_none")), nullptr);
    CTaArray<CTaIdentifier> kinds;
    resources->GetManagerTypeIdentifierArray(kinds);
    ASSERT_EQ(kinds.GetCount(), 2);
    EXPECT_EQ(kinds[1], CTaIdentifier("kind_second"));

    // The manager registered first wins; FindResourceA never loads.
    CTaResource* shared = resources->FindResourceA(CTaIdentifier("shared"));
    // Both managers know "shared", and they are asked in the order in which they were registered,
    // so the resource of the first is returned.
    EXPECT_EQ(shared, first.FindExist(CTaIdentifier("shared")));
    EXPECT_EQ(shared->GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_EQ(resources->FindResourceA(CTaIdentifier("nothing")), nullptr);
    EXPECT_EQ(resources->FindResource(CTaIdentifier("shared")), shared);

    // FindAndLoadResource loads, and passes over a manager whose file is gone.
    fs::remove(Path("one/shared.tst"));
    CTaResource* loaded = resources->FindAndLoadResource(CTaIdentifier("shared"));
    EXPECT_EQ(loaded, second.FindExist(CTaIdentifier("shared")));
    EXPECT_EQ(loaded->GetStatus(), CTaResource::e_status_loaded);
    // The failed attempt leaves its mark on the first manager's resource, although the caller
    // received the one from the second.
    EXPECT_EQ(shared->GetStatus(), CTaResource::e_status_failed);
    EXPECT_EQ(resources->FindAndLoadResource(CTaIdentifier("own")), second.FindExist(CTaIdentifier("own")));

    // Indexes are per manager.
    EXPECT_EQ(first.GetVoidObjectIndex(second.FindExist(CTaIdentifier("own"))), -1);
    EXPECT_EQ(first.GetVoidObjectIndex(nullptr), -1);

    // A missing file: status 0 and null that time; later lookups return it.
    fs::remove(Path("two/own.tst"));
    // "own" was loaded above, and Find would simply return it as it is. Release makes it unloaded
    // again, so that the next Find has to open the file.
    second.FindExist(CTaIdentifier("own"))->Release();
    EXPECT_EQ(second.Find(CTaIdentifier("own")), nullptr);
    EXPECT_EQ(second.FindExist(CTaIdentifier("own"))->GetStatus(), CTaResource::e_status_failed);
    // The resource is now marked as failed and is handed back without a new attempt. A result that
    // is not null therefore does not prove that a resource is loaded; its status has to be
    // checked.
    EXPECT_NE(second.Find(CTaIdentifier("own")), nullptr);
}

TEST_F(TaResource, ForceLoadStopsAtTheFirstMissingFile)
{
    WriteText("res/a.tst", "a");
    WriteText("res/b.tst", "b");
    WriteText("res/c.tst", "c");
    CTaResourceManagerManager::GetInstance()->Initialize();
    TestResourceManager manager;
    manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());
    // Removed after registration, so b keeps its place between a and c and the load fails halfway
    // through the list.
    fs::remove(Path("res/b.tst"));
    EXPECT_FALSE(manager.LoadAll());
    EXPECT_EQ(manager.Get(0)->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(manager.Get(1)->GetStatus(), CTaResource::e_status_failed);
    // LoadAll goes through the resources by index and returns at the first missing file. What came
    // before stays loaded, and c has not been touched.
    EXPECT_EQ(manager.Get(2)->GetStatus(), CTaResource::e_status_unloaded);
}

TEST_F(TaResource, EmptyTypeNameAndDirectLoads)
{
    WriteText("res/house.tst", "prefab bytes");
    CTaResourceManagerManager::GetInstance()->Initialize();
    // Has to be set before the folder is registered, because the resources are created at
    // registration and not at the first Find.
    TestResourceManager::CreatedType() = CTaResource::e_resource_type_prefab;
    TestResourceManager manager;
    manager.InitializeFromFolder(Folder("res"), "tst", TestResource::Kind());
    LogCatcher log;
    TestResource* house = manager.Find(CTaIdentifier("house"));
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    // The prefab type has an empty type name, which leaves two spaces in front of the quoted name.
    // The 12 characters of "prefab bytes" give RAM 12 and VRAM 24.
    EXPECT_EQ(log.Lines()[0], "[   INFO]   [+]  'house' (pool: ) (RAM: 12 VRAM 24)");

    // LoadFromFile reads without touching status or pools.
    log.Clear();
    // Made directly and not through a manager, so it belongs to no registry and has the texture
    // type that the message below shows.
    TestResource loose(CTaIdentifier("loose"));
    EXPECT_TRUE(loose.LoadFromFile(TaPath("res/house.tst")));
    EXPECT_EQ(loose.GetStatus(), CTaResource::e_status_unloaded);
    EXPECT_FALSE(loose.IsInPool());
    EXPECT_TRUE(log.Lines().empty());
    const TTaString<char> missing = ta_test_support::EngineSpelling(Path("res/missing.tst")).c_str();
    // A missing file gives false and one log line. The path is passed in the engine's spelling,
    // while the message shows it with '/'.
    EXPECT_FALSE(loose.LoadFromFile(missing));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], std::string("[   INFO] Can't load texture file '") + Path("res/missing.tst") + "'");

    // Report lists every pool and its resources.
    log.Clear();
    CTaResourceManagerManager::GetInstance()->Report();
    // The loaded house is listed under the first pool; loose is missing because LoadFromFile did
    // not chain it into one.
    const std::vector<std::string> report = {"[   INFO] Resource pool ''", "[   INFO]   house"};
    EXPECT_EQ(log.Lines(), report);
}

TEST_F(TaResource, TypeNames)
{
    const struct
    {
        // Held as a plain integer so that the table can include values that name no type, such as
        // -1 and 35.
        int type;
        const char* name;
    } cases[] = {{1, "billboard"}, {7, "mesh_dynamic"}, {13, "particlesystembucketpreset"}, {16, ""},
                 {19, "texture"},  {28, "dataset"},     {29, ""},                           {30, "stringtable_entry"},
                 {33, ""},         {34, "submesh2"},    {35, ""},                           {0, ""},
                 {-1, ""}};
    // Numbers without a name, whether between named ones (16, 29, 33) or outside the range (0, -1,
    // 35), give an empty string. The result is never null for these and can be put straight into a
    // message.
    for (const auto& c : cases)
        EXPECT_STREQ(CTaResource::GetResourceTypeName(static_cast<CTaResource::EResourceType>(c.type)), c.name)
            << c.type;
    EXPECT_STREQ(CTaResource::GetDynamicResourceTypeName(CTaResource::e_dynamic_resource_type_ps_instance),
                 "ps instance");
    // The dynamic types have a table of their own, with the same rule: a number without a name
    // gives an empty string.
    EXPECT_STREQ(CTaResource::GetDynamicResourceTypeName(static_cast<CTaResource::EDynamicResourceType>(3)), "");
}

} // namespace ta_resource_test
