// Meshes and dynamic meshes over descriptors written by the tests: bone
// counts and their warning, collision sub-meshes, the name, the spring
// system's links (stray bones refused), colliders, bounding volumes, missing
// pieces, damaged files through the manager, release and reload; the dynamic
// mesh's materials, bounding volumes, update and ownership of its own
// sub-meshes; and a quad built by code drawn on llvmpipe.
#include "objects/TaMeshTestSupport.h"

#include <cstring>

namespace ta_mesh_test
{

// Sub-meshes of 20 and 25 bones: a skeleton of 25 fits, one of 24 is
// reported with the largest bone count and loading goes on.
TEST_F(MeshFiles, BoneCountsOfSubMeshesAndSkeletonAreCompared)
{
    // The library and the two sub-mesh files are registered before the mesh is read, because the
    // mesh only names them in its descriptor. The library carries the name "hero", the same as the
    // identifier the mesh is constructed with.
    HeroPieces();
    struct SCase
    {
        int Bones;
        std::vector<std::string> Expected;
    };
    // The sub-meshes need 20 and 25 bones, so the largest need is 25. A skeleton of 25 gives no
    // warning, while one of 24 gives exactly one line, in which max_index is that largest count
    // and not the index 24.
    const SCase cases[] = {
        {25, {}},
        {24, {"[WARNING] Mismatch bone count! name: hero, max_index = 25, bone_count = 24"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Bones);
        LogCatcher log;
        CTaMesh mesh(CTaIdentifier("hero"));
        // The collider list stands after the bones, so finding its collider later shows that the
        // warning did not stop the read. Its parent bone 3 exists in both skeletons and cannot be
        // refused itself.
        ASSERT_TRUE(mesh.LoadFromStream(Root(Mesh("Hero", SubMeshNode("body", "skin") + SubMeshNode("head", "skin") +
                                                              Bones(c.Bones) +
                                                              "<collider_list><collider name='c' parent_bone_id='3' "
                                                              "radius='0.5'/></collider_list>"))));
        EXPECT_EQ(Warnings(log), c.Expected);
        EXPECT_EQ(mesh.GetMaxBoneCount(), 25);
        EXPECT_EQ(mesh.GetSkeleton().GetBoneCount(), c.Bones);
        EXPECT_EQ(mesh.GetSubMeshCount(), 2);
        EXPECT_EQ(mesh.GetColliderCount(), 1) << "reading goes on after the warning";
        for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
        {
            const CTaSubMesh* subMesh = mesh.GetSubMesh(i);
            ASSERT_NE(subMesh->GetMaterial(CTaSubMesh::e_material_main), nullptr);
            EXPECT_EQ(subMesh->GetMaterial(CTaSubMesh::e_material_main)->GetName(), "skin");
            // HeroPieces writes only "skin" to the library file, with no suffixed nodes. The
            // shadow, normal-depth and light pre-pass materials come from loading the library, and
            // the mesh picks them by adding the suffix to the name in the descriptor.
            EXPECT_EQ(subMesh->GetMaterial(CTaSubMesh::e_material_shadow)->GetName(), "skin_Shadow");
            EXPECT_EQ(subMesh->GetMaterial(CTaSubMesh::e_material_normal_depth)->GetName(), "skin_NormalDepth");
            EXPECT_EQ(subMesh->GetMaterial(CTaSubMesh::e_material_light_pre_pass_final)->GetName(),
                      "skin_LightPrePassFinal");
            // The library file names "DefaultTechnique" as the current technique, so "Solid" in
            // all the slots shows that loading the mesh sets it on each material.
            for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
                EXPECT_EQ(subMesh->GetMaterial(CTaSubMesh::EMaterial(m))->GetCurrentTechnique(), "Solid");
            EXPECT_NE(subMesh->GetIndexBuffer(), nullptr) << "drawn sub-meshes get their device objects";
        }
    }
}

// A sub-mesh on the collision shader is kept apart: not drawn, no device
// objects, no bone count, but its box counts; the sphere is the box's.
TEST_F(MeshFiles, CollisionSubMeshesGrowTheBoxOnly)
{
    AddLibrary("crate", MaterialNode("wood") + MaterialNode("hull", "Collision.fx"));
    AddSubMesh("crate_body", {CTaVector3(-1, -2, -3), CTaVector3(1, 2, 3)});
    // The 30 bones are there to be ignored: the largest bone count below must stay 0. AddSubMesh
    // pads the positions with the origin up to 30 vertices, which lies inside the box of the two
    // given corners and leaves it unchanged.
    AddSubMesh("crate_hull", {CTaVector3(-5, 0, 0), CTaVector3(5, 0, 0)}, 30);
    LogCatcher log;
    CTaMesh mesh(CTaIdentifier("crate"));
    ASSERT_TRUE(mesh.LoadFromStream(
        Root(Mesh("Crate_LOD0", SubMeshNode("crate_body", "wood") + SubMeshNode("crate_hull", "hull")))));
    EXPECT_EQ(Warnings(log), std::vector<std::string>());
    // The mesh was constructed as "crate", but loading replaces that identifier with the name
    // attribute of the root, so code that holds the old identifier must not expect it to survive
    // the load.
    EXPECT_EQ(mesh.GetIdentifier(), CTaIdentifier("crate_lod0")) << "the file's name, in lower case";
    ASSERT_EQ(mesh.GetSubMeshCount(), 1);
    ASSERT_EQ(mesh.GetCollisionSubMeshCount(), 1);
    EXPECT_EQ(mesh.GetCollisionSubMesh(0)->GetIdentifier(), CTaIdentifier("crate_hull"));
    EXPECT_EQ(mesh.GetCollisionSubMesh(0)->GetIndexBuffer(), nullptr);
    EXPECT_EQ(mesh.GetMaxBoneCount(), 0);
    // The box is the union of both sub-meshes: x runs from -5 to 5 because of the hull, y and z
    // keep the body's -2 to 2 and -3 to 3. The half extents 5, 2 and 3 then give the radius
    // sqrt(25 + 4 + 9) = sqrt(38).
    EXPECT_EQ(mesh.GetAABB().GetMin(), CTaVector3(-5, -2, -3));
    EXPECT_EQ(mesh.GetAABB().GetMax(), CTaVector3(5, 2, 3));
    EXPECT_EQ(mesh.GetBoundingSphere().GetCenter(), CTaVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(mesh.GetBoundingSphere().GetRadius(), std::sqrt(38.0f));
}

// The half extents are 1, 2 and 3, so the distance from the centre to a corner is sqrt(1 + 4 + 9)
// = sqrt(14). The third vertex that AddSubMesh adds at the origin does not move the box.
TEST_F(MeshFiles, TheSphereIsCentredOnTheBoxAndReachesItsCorner)
{
    AddLibrary("box", MaterialNode("wood"));
    AddSubMesh("box_000", {CTaVector3(-1, -2, -3), CTaVector3(1, 2, 3)});
    CTaMesh mesh(CTaIdentifier("box"));
    ASSERT_TRUE(mesh.LoadFromStream(Root(Mesh("box", SubMeshNode("box_000", "wood")))));
    EXPECT_EQ(mesh.GetBoundingSphere().GetCenter(), CTaVector3(0, 0, 0));
    EXPECT_FLOAT_EQ(mesh.GetBoundingSphere().GetRadius(), std::sqrt(14.0f));
}

// Another root is an empty mesh, not a failure; no root at all is one.
TEST_F(MeshFiles, AnotherRootLoadsAnEmptyMesh)
{
    HeroPieces();
    CTaMesh mesh(CTaIdentifier("hero"));
    // The body holds a sub-mesh and 20 bones that would load under a "mesh" root, so the zero
    // counts below come from the root's name alone.
    ASSERT_TRUE(mesh.LoadFromStream(Root(Mesh("Hero", SubMeshNode("body", "skin") + Bones(20), "mesh_dynamic"))));
    EXPECT_EQ(mesh.GetSubMeshCount(), 0);
    EXPECT_EQ(mesh.GetSkeleton().GetBoneCount(), 0);
    EXPECT_EQ(mesh.GetIdentifier(), CTaIdentifier("hero"));
    // No sub-mesh has grown the box, and the radius comes out infinite. Code that uses the sphere
    // of an empty mesh must be ready for that value; a new dynamic mesh has a negative radius
    // instead.
    EXPECT_TRUE(std::isinf(mesh.GetBoundingSphere().GetRadius()));
    EXPECT_FALSE(mesh.LoadFromStream(nullptr));
}

// The spring system: none without links; one link per "link_constraint"
// child, numbered among those children, flags from the bones' types; links
// on bones outside the skeleton are refused with a warning and keep the
// slot's harmless default.
TEST_F(MeshFiles, LinkConstraintsMakeTheSpringSystem)
{
    HeroPieces();
    // The bones carry no id, so their place in the list is their index: root is 0 and the tails
    // are 1 to 3. Parents are given by name, while the links below refer to bones by index.
    const std::string bones = "<bone_list><bone name='root' type=''/><bone name='tail1' parent='root' "
                              "type='physically_driven'/><bone name='tail2' parent='tail1' "
                              "type='physically_driven'/><bone name='tail3' parent='tail2' "
                              "type='physically_driven'/></bone_list>";
    auto Link = [](int a, int b, float rest) {
        return "<link_constraint bone_1='" + std::to_string(a) + "' bone_2='" + std::to_string(b) +
               "' rest_length='" + std::to_string(rest) + "'/>";
    };
    {
        LogCatcher log;
        CTaMesh none(CTaIdentifier("hero"));
        ASSERT_TRUE(none.LoadFromStream(Root(Mesh("tail", bones + "<link_constraint_list/>"))));
        // An empty list leaves the pointer null and does not make a system with zero links, so
        // callers test the pointer first.
        EXPECT_EQ(none.GetSpringSystem(), nullptr);
    }
    {
        LogCatcher log;
        CTaMesh three(CTaIdentifier("hero"));
        // The "note" children shift the position of the links among all children but not their
        // numbers. The link from 2 to 3 is the fifth child and still becomes link 2.
        ASSERT_TRUE(three.LoadFromStream(Root(Mesh(
            "tail", bones + "<link_constraint_list><note/>" + Link(0, 1, 0.5f) + Link(1, 2, 0.25f) + "<note/>" +
                        Link(2, 3, 0.125f) + "</link_constraint_list>"))));
        // The bone check also reports a skeleton larger than needed: without sub-meshes the
        // largest count is 0, against 4 bones here. It is the only warning expected, so the "note"
        // children and the three good links pass in silence.
        EXPECT_EQ(Warnings(log), std::vector<std::string>{"[WARNING] Mismatch bone count! name: tail, max_index = 0, "
                                                          "bone_count = 4"});
        const CTaPhysicsSpringSystem* springs = three.GetSpringSystem();
        ASSERT_NE(springs, nullptr);
        // The system has one point per bone of the skeleton, whether a link touches it or not,
        // which is why a link can use bone indices as point indices.
        ASSERT_EQ(springs->GetPointCount(), 4);
        ASSERT_EQ(springs->GetLinkCount(), 3);
        EXPECT_TRUE(springs->IsFixed(0));
        for (int b = 1; b < 4; ++b)
            EXPECT_FALSE(springs->IsFixed(b)) << "bone " << b << " is physically driven";
        const float rests[] = {0.5f, 0.25f, 0.125f};
        for (int l = 0; l < 3; ++l)
        {
            SCOPED_TRACE(l);
            EXPECT_EQ(springs->GetLink(l).GetFirst(), l);
            EXPECT_EQ(springs->GetLink(l).GetSecond(), l + 1);
            EXPECT_FLOAT_EQ(springs->GetLink(l).GetRestLength(), rests[l]);
        }
    }
    {
        LogCatcher log;
        CTaMesh stray(CTaIdentifier("hero"));
        // Valid bones are 0 to 3. The three refused links try the first index past the end (4), a
        // negative one and a very large one, each paired with a valid bone, so one bad end is
        // enough to refuse the link.
        ASSERT_TRUE(stray.LoadFromStream(Root(Mesh(
            "tail", bones + "<link_constraint_list>" + Link(0, 1, 0.5f) + Link(2, 4, 1.0f) + Link(-1, 0, 1.0f) +
                        Link(1000000, 2, 1.0f) + Link(2, 3, 0.125f) + "</link_constraint_list>"))));
        EXPECT_EQ(log.Matching("outside its 4 bones: skipped").size(), 3u);
        const CTaPhysicsSpringSystem* springs = stray.GetSpringSystem();
        ASSERT_NE(springs, nullptr);
        // A refused link still takes its slot, so the count stays 5 and the last good link keeps
        // number 4. Dropping the slots would renumber the links that follow.
        ASSERT_EQ(springs->GetLinkCount(), 5);
        EXPECT_EQ(springs->GetLink(0).GetSecond(), 1);
        // Slots 1 to 3 belong to the refused links. Both ends stay at point 0, so the slot joins a
        // point to itself and never holds an index outside the points.
        for (int l = 1; l < 4; ++l)
        {
            EXPECT_EQ(springs->GetLink(l).GetFirst(), 0);
            EXPECT_EQ(springs->GetLink(l).GetSecond(), 0);
        }
        EXPECT_EQ(springs->GetLink(4).GetFirst(), 2);
        EXPECT_EQ(springs->GetLink(4).GetSecond(), 3);
    }
}

TEST_F(MeshFiles, CollidersAreReadAndStrayOnesDropped)
{
    HeroPieces();
    LogCatcher log;
    CTaMesh mesh(CTaIdentifier("hero"));
    // The colliders stand before the bones in this descriptor, yet their parents are checked
    // against all 3 bones, so the order of the two lists does not matter. Index 3 is the first one
    // past the end, and "other" is passed over without making a collider.
    ASSERT_TRUE(mesh.LoadFromStream(Root(Mesh(
        "hero", "<collider_list><collider name='Head' parent_bone_id='2' local_pos_x='1' local_pos_y='2' "
                "local_pos_z='3' local_rot_x='0' local_rot_y='0' local_rot_z='0.7071068' local_rot_w='0.7071068' "
                "local_scl_x='1' local_scl_y='2' local_scl_z='1' radius='0.25'/>"
                "<collider name='lost' parent_bone_id='3'/><collider name='neg' parent_bone_id='-1'/>"
                "<other/></collider_list>" +
                    Bones(3)))));
    // The match is on the text of the refusal and not on all warnings, because a skeleton of 3
    // bones without sub-meshes also brings up the bone count warning seen in the spring test.
    EXPECT_EQ(log.Matching("outside its 3 bones: skipped").size(), 2u);
    // Refused colliders are dropped and leave no slot, unlike refused links, so a collider's index
    // need not be its position in the file.
    ASSERT_EQ(mesh.GetColliderCount(), 1);
    const CTaCollider& collider = *mesh.GetCollider(0);
    EXPECT_EQ(collider.GetIdentifier(), CTaIdentifier("Head"));
    EXPECT_EQ(collider.GetParentBoneId(), 2);
    EXPECT_EQ(collider.GetLocalPos(), CTaVector3(1, 2, 3));
    // The rotation is a quaternion: z and w of 0.7071068 are the sine and cosine of 45 degrees, a
    // quarter turn about z.
    EXPECT_FLOAT_EQ(collider.GetLocalRot().z, 0.7071068f);
    EXPECT_FLOAT_EQ(collider.GetLocalRot().w, 0.7071068f);
    EXPECT_EQ(collider.GetLocalScl(), CTaVector3(1, 2, 1));
    EXPECT_FLOAT_EQ(collider.GetRadius(), 0.25f);

    // The world matrix is not read from the file, so it is set on the copy before the assignment.
    // The translation and the radius then show that assignment carries both the runtime state and
    // the values read.
    CTaCollider copy(collider);
    copy.SetWorldTM(CTaMatrix44::makeTranslation(CTaVector3(4, 5, 6)));
    CTaCollider assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetWorldTM().getTranslation(), CTaVector3(4, 5, 6));
    EXPECT_EQ(assigned.GetRadius(), 0.25f);
}

// Missing pieces: no library keeps the sub-meshes without materials, a
// missing material leaves that slot empty, a missing sub-mesh file is
// skipped; each is one warning naming the mesh.
TEST_F(MeshFiles, MissingPiecesAreReportedAndSkipped)
{
    AddSubMesh("body", {CTaVector3(0, 0, 0)}, 4);
    {
        LogCatcher log;
        CTaMesh bare(CTaIdentifier("bare"));
        ASSERT_TRUE(bare.LoadFromStream(Root(Mesh("bare", SubMeshNode("body", "skin") + SubMeshNode("gone", "skin")))));
        // Both sub-mesh nodes ask for a material, but the absent library is reported once for the
        // mesh and not once for each node.
        EXPECT_EQ(Warnings(log), (std::vector<std::string>{"[WARNING] Mesh 'bare': no material library",
                                                           "[WARNING] Mesh 'bare': sub-mesh file 'Meshes\\gone.submesh' "
                                                           "not found, skipped"}));
        ASSERT_EQ(bare.GetSubMeshCount(), 1);
        EXPECT_EQ(bare.GetSubMesh(0)->GetMaterial(CTaSubMesh::e_material_main), nullptr);
        // The sub-mesh that was found still counts its 4 bones. The descriptor has no skeleton at
        // all, and the exact list above shows that this case brings no bone count warning.
        EXPECT_EQ(bare.GetMaxBoneCount(), 4);
    }
    {
        // A sub-mesh file that is there but damaged is told apart from a
        // missing one, with the loader's reason.
        const fs::path cracked = m_folder / "cracked.submesh";
        ta_test_support::WriteFileBytes(cracked, ta_test_support::Bytes{1, 2, 3, 4, 5, 6, 7});
        // Registering the damaged file succeeds. The damage is reported only when the mesh asks
        // for the sub-mesh, which is why the log catcher can start after this call.
        ASSERT_TRUE(CTaSubMeshManager::GetInstance()->AddObject(
            CTaSubMeshManager::CreateEmptyObject(cracked.string().c_str()), cracked.string().c_str()));
        LogCatcher log;
        CTaMesh damaged(CTaIdentifier("damaged"));
        ASSERT_TRUE(damaged.LoadFromStream(
            Root(Mesh("damaged", SubMeshNode("cracked", "skin") + SubMeshNode("body", "skin")))));
        const std::vector<std::string> warnings = Warnings(log);
        ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
        const std::string prefix = "[WARNING] Mesh 'damaged': sub-mesh file 'Meshes\\cracked.submesh' is damaged (";
        EXPECT_EQ(warnings[1].compare(0, prefix.size(), prefix), 0) << warnings[1];
        // The wording of the reason is left open. The text must only be longer than the fixed
        // start and end together, which means that something stands between the brackets.
        EXPECT_GT(warnings[1].size(), prefix.size() + std::strlen("), skipped")) << warnings[1];
        EXPECT_EQ(warnings[1].substr(warnings[1].size() - std::strlen("), skipped")), "), skipped") << warnings[1];
        EXPECT_EQ(warnings[1].find("not found"), std::string::npos) << warnings[1];
        EXPECT_EQ(damaged.GetSubMeshCount(), 1);
    }
    AddLibrary("partial", "<material name='only_Shadow'/>" + MaterialNode("skin"));
    {
        LogCatcher log;
        CTaMesh partial(CTaIdentifier("partial"));
        ASSERT_TRUE(partial.LoadFromStream(Root(Mesh("partial", SubMeshNode("body", "nothing")))));
        // One missing name leaves four slots empty but gives a single warning, which names the
        // material as the descriptor wrote it. The library itself was found, so the other warning
        // does not appear.
        EXPECT_EQ(Warnings(log),
                  std::vector<std::string>{"[WARNING] Mesh 'partial': no material 'nothing' in its library"});
        ASSERT_EQ(partial.GetSubMeshCount(), 1);
        for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
            EXPECT_EQ(partial.GetSubMesh(0)->GetMaterial(CTaSubMesh::EMaterial(m)), nullptr);
        // Drawn only with a given material: nothing to draw with here.
        ClearLog();
        // The recording driver writes its calls to the log that was just cleared. With an empty
        // main slot and no material passed in, no draw call may appear there.
        partial.Render(CTaMatrix44::makeIdentity(), nullptr, nullptr, false, false);
        EXPECT_EQ(Lines(Log(), "DrawIndexedPrimitive"), std::vector<std::string>());
    }
}

// Damaged descriptors through the manager: the load fails, the mesh is
// left empty and failed, nothing crashes; a good file still loads beside them.
TEST_F(MeshFiles, DamagedDescriptorsFailTheLoad)
{
    HeroPieces();
    const fs::path good = m_folder / "hero.mesh";
    SaveSml(Mesh("hero", SubMeshNode("body", "skin") + SubMeshNode("head", "skin") + Bones(25)), good);
    const ta_test_support::Bytes bytes = ta_test_support::ReadFileBytes(good);
    // The damaged variants overwrite bytes at fixed offsets, up to index 24, so the good file must
    // be long enough for those writes to stay inside it.
    ASSERT_GT(bytes.size(), 40u);
    // The root's first attribute record: identifier, then its type word.
    ta_test_support::Bytes unknownType = bytes;
    unknownType[24] = 99;
    // The root's attribute and child counts.
    ta_test_support::Bytes absurd = bytes;
    // Eight bytes of 0xFF fill both counts. Each reads as -1 when signed or 4294967295 when
    // unsigned, far more than the file can hold, and the reader has to give up without crashing.
    for (size_t i = 8; i < 16; ++i)
        absurd[i] = 0xFF;
    const std::pair<const char*, ta_test_support::Bytes> damaged[] = {
        {"empty", {}},
        {"text", ta_test_support::Bytes{'<', 'm', 'e', 's', 'h', '/', '>'}},
        {"truncated", ta_test_support::Bytes(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2))},
        {"type", unknownType},
        {"counts", absurd},
    };
    CTaMeshManager* manager = CTaMeshManager::GetInstance();
    ASSERT_TRUE(manager->AddObject(CTaMeshManager::CreateEmptyObject(good.string().c_str()), good.string().c_str()));
    for (const auto& d : damaged)
    {
        const fs::path path = m_folder / (std::string(d.first) + ".mesh");
        ta_test_support::WriteFileBytes(path, d.second);
        ASSERT_TRUE(manager->AddObject(CTaMeshManager::CreateEmptyObject(path.string().c_str()),
                                       path.string().c_str()));
    }
    // Reading happens at the look-up and not at registration, so each failure lands in the catcher
    // of its own round. FindMesh returns the mesh even when the load failed; callers have to look
    // at the status, not only at the pointer.
    for (const auto& d : damaged)
    {
        SCOPED_TRACE(d.first);
        LogCatcher log;
        CTaMesh* mesh = manager->FindMesh(CTaIdentifier(d.first));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetStatus(), CTaResource::e_status_failed);
        EXPECT_EQ(mesh->GetSubMeshCount(), 0);
        EXPECT_FALSE(log.Matching("FAILED to load mesh").empty());
    }
    // The good mesh was registered before the damaged ones but is first looked up after they have
    // all failed, so this also shows that the failures left the manager usable.
    CTaMesh* hero = manager->FindMesh(CTaIdentifier("hero"));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(hero->GetSubMeshCount(), 2);
}

// Releasing a mesh empties it; the next look-up reads it again.
TEST_F(MeshFiles, ReleaseAndReload)
{
    HeroPieces();
    const fs::path path = m_folder / "hero.mesh";
    SaveSml(Mesh("hero",
                 SubMeshNode("body", "skin") + SubMeshNode("head", "skin") + Bones(25) +
                     "<link_constraint_list><link_constraint bone_1='0' bone_2='1' rest_length='1'/>"
                     "</link_constraint_list><collider_list><collider name='c' parent_bone_id='1'/></collider_list>"),
            path);
    CTaMeshManager* manager = CTaMeshManager::GetInstance();
    ASSERT_TRUE(manager->AddObject(CTaMeshManager::CreateEmptyObject(path.string().c_str()), path.string().c_str()));
    // ExistMesh finds the entry without loading it, while FindMesh below loads it on demand. Using
    // FindMesh here would change the very state being checked.
    EXPECT_EQ(manager->ExistMesh(CTaIdentifier("hero"))->GetStatus(), CTaResource::e_status_unloaded);
    // The second round starts from a released mesh and must find the same counts as the first.
    // Anything that Release left behind would show up as doubled sub-meshes, bones or colliders.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        CTaMesh* mesh = manager->FindMesh(CTaIdentifier("hero"));
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetStatus(), CTaResource::e_status_loaded);
        EXPECT_EQ(mesh->GetSubMeshCount(), 2);
        EXPECT_EQ(mesh->GetSkeleton().GetBoneCount(), 25);
        EXPECT_NE(mesh->GetSpringSystem(), nullptr);
        EXPECT_EQ(mesh->GetColliderCount(), 1);
        int ram = 0;
        // It starts at -1 so that the 0 expected below must have been written by the call.
        int vram = -1;
        mesh->GetResourceMemoryUsage(ram, vram);
        EXPECT_GT(ram, static_cast<int>(sizeof(CTaMesh)));
        EXPECT_EQ(vram, 0);
        EXPECT_GT(mesh->GetTotalMemoryUsage(), 0);
        // Release empties the mesh but does not destroy it: the pointer stays valid for the checks
        // below, and the manager keeps the entry for the next look-up.
        mesh->Release();
        EXPECT_EQ(mesh->GetStatus(), CTaResource::e_status_unloaded);
        EXPECT_EQ(mesh->GetSubMeshCount(), 0);
        EXPECT_EQ(mesh->GetSpringSystem(), nullptr);
        EXPECT_EQ(mesh->GetColliderCount(), 0);
    }
    CTaArray<CTaIdentifier> names;
    manager->GetMeshNameArray(names);
    // Two rounds of loading and releasing leave one entry, so a reload reuses the registered mesh
    // and does not add another.
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names[0], CTaIdentifier("hero"));
}

// Update skins instance i of each skinned sub-mesh i; null matrices return
// them to the bind pose.
TEST_F(MeshFiles, UpdateSkinsTheSkinnedSubMeshesOnly)
{
    HeroPieces();
    AddSubMesh("rigid", {CTaVector3(0, 0, 0)});
    CTaMesh mesh(CTaIdentifier("hero"));
    ASSERT_TRUE(mesh.LoadFromStream(
        Root(Mesh("hero", SubMeshNode("body", "skin") + SubMeshNode("rigid", "skin") + Bones(20)))));
    ASSERT_EQ(mesh.GetSubMeshCount(), 2);
    CTaArray<CTaSubMeshInstance> instances;
    instances.SetCount(2);
    instances[0].Initialize(mesh.GetSubMesh(0), true);
    instances[1].Initialize(mesh.GetSubMesh(1), true);
    std::vector<CTaMatrix44> bones(20, CTaMatrix44::makeIdentity());
    // Instances are paired with sub-meshes by index, so the array must follow the order of the
    // mesh's sub-meshes. The 20 matrices match the skeleton, and "rigid", which has no influences,
    // stays unskinned although it receives the same call.
    mesh.Update(bones.data(), instances);
    EXPECT_TRUE(instances[0].IsGPUSkinned());
    EXPECT_FALSE(instances[1].IsGPUSkinned());
    mesh.Update(nullptr, instances);
    EXPECT_FALSE(instances[0].IsGPUSkinned()) << "no matrices: back to the bind pose";

    // Fewer instances than sub-meshes: only those there are.
    CTaArray<CTaSubMeshInstance> one;
    one.SetCount(1);
    one[0].Initialize(mesh.GetSubMesh(0), true);
    mesh.Update(bones.data(), one);
    EXPECT_TRUE(one[0].IsGPUSkinned());
}

// ---- dynamic meshes --------------------------------------------------------------------

TEST_F(MeshFiles, ANewDynamicMeshHasNoBoundsYet)
{
    CTaMeshDynamic mesh(CTaIdentifier("dyn"));
    EXPECT_EQ(mesh.ResourceType(), CTaResource::e_resource_type_mesh_dynamic);
    EXPECT_STREQ(mesh.ResourceDescription(), "mesh_dynamic");
    // A minimum above the maximum marks a box that holds nothing yet, and the negative radius does
    // the same for the sphere. Code that culls or places by these bounds needs real ones first.
    EXPECT_GT(mesh.GetAABB().GetMin().x, mesh.GetAABB().GetMax().x);
    EXPECT_EQ(mesh.GetAABB().GetMin(), CTaVector3(3.4028235e38f, 3.4028235e38f, 3.4028235e38f));
    EXPECT_EQ(mesh.GetBoundingSphere().GetRadius(), -3.4028235e38f);
    EXPECT_EQ(mesh.GetBoundingSphere().GetCenter(), CTaVector3(0, 0, 0));
    mesh.SetBoundingBox(-1, -2, -3, 4, 5, 6);
    // The sphere is taken as given and not fitted to the box, whose centre would be (1.5, 1.5,
    // 1.5). Setting it leaves the box alone as well, so a caller has to keep the two in step.
    mesh.SetBoundingSphere(1, 2, 3, 9);
    EXPECT_EQ(mesh.GetAABB().GetMin(), CTaVector3(-1, -2, -3));
    EXPECT_EQ(mesh.GetAABB().GetMax(), CTaVector3(4, 5, 6));
    EXPECT_EQ(mesh.GetBoundingSphere().GetCenter(), CTaVector3(1, 2, 3));
    EXPECT_EQ(mesh.GetBoundingSphere().GetRadius(), 9.0f);
}

TEST_F(MeshFiles, SetMaterialGivesTheFourMaterialsOfTheLibrary)
{
    AddLibrary("props", MaterialNode("wood") + MaterialNode("metal"));
    CTaMeshDynamic mesh(CTaIdentifier("dyn"));
    CTaSubMesh* subMesh = mesh.AddSubMesh();
    mesh.SetMaterial(0, "props", "metal");
    // The names are indexed by the sub-mesh's material enumeration, so their order must follow it:
    // main, normal depth, shadow, light pre-pass final.
    const char* const names[CTaSubMesh::e_material_count] = {"metal", "metal_NormalDepth", "metal_Shadow",
                                                             "metal_LightPrePassFinal"};
    for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
    {
        const CTaMaterial* material = subMesh->GetMaterial(CTaSubMesh::EMaterial(m));
        ASSERT_NE(material, nullptr) << names[m];
        EXPECT_EQ(material->GetName(), names[m]);
        EXPECT_EQ(material->GetCurrentTechnique(), "Solid");
    }
    // Out of range: nothing, and nothing else changes.
    mesh.SetMaterial(1, "props", "wood");
    // With one sub-mesh, 0 is the only valid index. The calls on 1 and -1 name a material that
    // does exist, so it is the index alone that makes them do nothing.
    mesh.SetMaterial(-1, "props", "wood");
    EXPECT_EQ(subMesh->GetMaterial(CTaSubMesh::e_material_main)->GetName(), "metal");
    EXPECT_EQ(mesh.GetSubMeshCount(), 1);
}

// Update without matrices leaves the instances as they are; with them it
// skins like a mesh.
TEST_F(MeshFiles, DynamicUpdateWithoutMatricesLeavesTheInstances)
{
    HeroPieces();
    CTaMeshDynamic mesh(CTaIdentifier("hero"));
    ASSERT_TRUE(mesh.LoadFromStream(Root(Mesh("hero", SubMeshNode("body", "skin") + Bones(20), "mesh_dynamic"))));
    ASSERT_EQ(mesh.GetSubMeshCount(), 1);
    EXPECT_NE(mesh.GetSubMesh(0)->GetIndexBuffer(), nullptr) << "read from a file, it makes the device objects";
    CTaArray<CTaSubMeshInstance> instances;
    instances.SetCount(1);
    instances[0].Initialize(mesh.GetSubMesh(0), true);
    std::vector<CTaMatrix44> bones(20, CTaMatrix44::makeIdentity());
    mesh.Update(bones.data(), instances);
    EXPECT_TRUE(instances[0].IsGPUSkinned());
    // This is where the two classes differ: CTaMesh takes null matrices as a return to the bind
    // pose, while the dynamic mesh leaves the last matrices in place.
    mesh.Update(nullptr, instances);
    EXPECT_TRUE(instances[0].IsGPUSkinned()) << "the instance keeps its matrices";

    // Another root: an empty dynamic mesh, still a success.
    CTaMeshDynamic other(CTaIdentifier("hero"));
    EXPECT_TRUE(other.LoadFromStream(Root(Mesh("hero", SubMeshNode("body", "skin")))));
    EXPECT_EQ(other.GetSubMeshCount(), 0);
}

// The dynamic mesh destroys the sub-meshes it made (the sanitizer run checks
// for leaks), never those it was given; its manager makes dynamic meshes.
TEST_F(MeshFiles, DynamicMeshesOwnOnlyTheSubMeshesTheyMade)
{
    AddSubMesh("shared", {CTaVector3(0, 0, 0)});
    CTaSubMesh* shared = CTaSubMeshManager::GetInstance()->FindSubMesh(CTaIdentifier("shared"));
    ASSERT_NE(shared, nullptr);
    {
        CTaMeshDynamic mesh;
        mesh.AddSubMesh();
        // This overload only refers to a sub-mesh that belongs to its manager. The overload
        // without arguments makes a new one that the dynamic mesh must destroy, so the mesh has to
        // remember which is which.
        mesh.AddSubMesh(shared);
        // Four vertices and two triangles give this sub-mesh device objects, so the release below
        // has those to free as well.
        mesh.AddSubMesh()->CreateDriverObjectsFromMemory(4, 2, nullptr, nullptr, false);
        EXPECT_EQ(mesh.GetSubMeshCount(), 3);
        mesh.ReleaseResource();
        EXPECT_EQ(mesh.GetSubMeshCount(), 0);
        // This sub-mesh is made after the release and left for the destructor, so both ways of
        // destroying owned sub-meshes are run.
        mesh.AddSubMesh();
    }
    // The same pointer, still loaded, shows that neither the release nor the destructor touched
    // the shared sub-mesh.
    EXPECT_EQ(CTaSubMeshManager::GetInstance()->FindSubMesh(CTaIdentifier("shared")), shared);
    EXPECT_EQ(shared->GetStatus(), CTaResource::e_status_loaded);

    const fs::path path = m_folder / "plane.mesh";
    SaveSml(Mesh("plane", SubMeshNode("shared", "x"), "mesh_dynamic"), path);
    CTaMeshDynamicManager* manager = CTaMeshDynamicManager::GetInstance();
    // The fixture's SetUp initializes only the manager of plain meshes, so the dynamic one is
    // initialized here. The fixture's TearDown deletes both.
    manager->Initialize("", "");
    ASSERT_TRUE(manager->AddObject(CTaMeshDynamicManager::CreateEmptyObject(path.string().c_str()),
                                   path.string().c_str()));
    CTaMeshDynamic* plane = manager->FindMesh(CTaIdentifier("plane"));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->ResourceType(), CTaResource::e_resource_type_mesh_dynamic);
    EXPECT_EQ(plane->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(plane->GetSubMeshCount(), 1);
    EXPECT_EQ(manager->GetMeshCount(), 1);
    EXPECT_EQ(CTaResourceManagerManager::GetInstance()->FindManager(TAID::GetSingleton()->resource_type_mesh_dynamic),
              manager);
}

// ---- drawing ------------------------------------------------------------------------------

const char* const kQuadEffect =
    "<effect>\n"
    "<parameter name='mWorld' type='float4x4' default='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'/>\n"
    "<attribute name='inPosition' usage='POSITION' type='float3'/>\n"
    "<program name='P'>\n"
    "<vertex><![CDATA[void main() { gl_Position = vec4(inPosition, 1.0) * mWorld; }]]></vertex>\n"
    "<pixel><![CDATA[void main() { ta_Target0 = vec4(1.0); }]]></pixel>\n"
    "</program>\n"
    "<technique name='Solid'><pass program='P'/></technique>\n"
    "</effect>\n";

// A quad built by code, given its material by SetMaterial and drawn through
// the mesh's Render with a world matrix, covers exactly the pixels whose
// centres lie inside it.
class MeshDrawing : public MeshFiles
{
protected:
    // SetUp asks this function which driver to start, so overriding it is enough to replace the
    // recording back-end with one that produces pixels to read back.
    ETaRenderBackEnd BackEnd() const override { return TA_RENDER_BACKEND_OPENGL_HEADLESS; }
};

TEST_F(MeshDrawing, ACodeBuiltQuadCoversItsPixelsOnLlvmpipe)
{
    // This must equal the width and height that MeshFiles::SetUp passes to Start, because the
    // pixel count and the centre positions below are worked out from it.
    constexpr int kSize = 64;
    fs::create_directories(m_folder / "shaders");
    ta_test_support::WriteFileText(m_folder / "shaders" / "quad.fxb", kQuadEffect);
    CTaShaderManager::GetInstance()->Initialize((m_folder / "shaders").string().c_str(), "", false);
    AddLibrary("props", MaterialNode("metal", "quad.fx"));

    CTaMeshDynamic mesh;
    CTaSubMesh* quad = mesh.AddSubMesh();
    // Corners 0 and 1 are the top edge, 2 and 3 the bottom one. The two triangles share the
    // diagonal from 1 to 2 and have the same winding.
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    quad->CreateDriverObjectsFromMemory(4, 2, nullptr, indices, false);
    // Clip-space corners; the world matrix moves the quad right by 0.25.
    const float corners[4][2] = {{-0.75f, 0.25f}, {0.25f, 0.25f}, {-0.75f, -0.5f}, {0.25f, -0.5f}};
    // No vertex data was passed when the buffers were made, so the corners are written here
    // through the mapping, which has to be closed before the draw. The effect reads only the
    // position; the other members are filler.
    auto* vertices = static_cast<STaSubMeshVertex*>(quad->MapVertices());
    ASSERT_NE(vertices, nullptr);
    for (int v = 0; v < 4; ++v)
        vertices[v] = STaSubMeshVertex{{corners[v][0], corners[v][1], 0.5f}, {0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    quad->UnmapVertices();
    mesh.SetMaterial(0, "props", "metal");
    ASSERT_NE(quad->GetMaterial(CTaSubMesh::e_material_main), nullptr);
    // A null shader would mean that the effect was not found. Stopping here separates that from a
    // quad drawn in the wrong place.
    ASSERT_NE(quad->GetMaterial(CTaSubMesh::e_material_main)->GetShader(), nullptr);

    // Culling and the depth test are switched off so that winding and depth cannot hide the quad.
    // The clear to black then makes every coloured pixel one that the quad wrote.
    Driver()->SetCullModeNone();
    Driver()->DisableZ();
    Driver()->SetClearColor(0, 0, 0, 1);
    Driver()->ClearColor();
    mesh.Render(CTaMatrix44::makeTranslation(CTaVector3(0.25f, 0.0f, 0.0f)), nullptr, nullptr, false, false);
    const std::vector<uint32_t> pixels =
        ReadPixels(Driver()->GetMainRenderTarget().GetD3DSurface(CTaRenderTexture::e_target_color0));
    ASSERT_EQ(pixels.size(), size_t(kSize * kSize));

    // The quad spans x in [-0.5, 0.5] and y in [-0.5, 0.25]; row 0 is the top.
    int mismatches = 0;
    int covered = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // Pixel centres are mapped to clip space. Column 16 gives 16.5 / 64 * 2 - 1 = -0.484,
            // inside, and column 15 gives -0.516, outside, so columns 16 to 47 are covered. With y
            // flipped, rows 24 to 47 are. No centre falls on an edge, so the rasterizer's tie
            // rules play no part.
            const float cx = (x + 0.5f) / kSize * 2.0f - 1.0f;
            const float cy = 1.0f - (y + 0.5f) / kSize * 2.0f;
            const bool inside = cx > -0.5f && cx < 0.5f && cy > -0.5f && cy < 0.25f;
            // The mask drops the top byte, which the clear to an alpha of 1 may have set even
            // where nothing was drawn.
            const bool lit = (pixels[size_t(y * kSize + x)] & 0xFFFFFF) != 0;
            covered += lit;
            mismatches += inside != lit;
        }
    }
    // 32 columns by 24 rows make 768 pixels. This count is worked out by hand, so it also guards
    // the inside test above, while the mismatch count catches a quad of the right size in the
    // wrong place.
    EXPECT_EQ(covered, 32 * 24);
    EXPECT_EQ(mismatches, 0);
}

} // namespace ta_mesh_test
