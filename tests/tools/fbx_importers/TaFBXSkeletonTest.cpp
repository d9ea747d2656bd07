// The importers' skeleton: bone collection (pruning, re-parenting, the bone
// limit), the bone-list writer byte for byte and its reader, the axis
// correction table and the node walks, on small scenes built in memory; and
// the bones of two real scenes against what assimp itself reports.
#include "TaFBXSharedTestSupport.h"

#include "TaFBXShared/TaFBXSkeleton.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "support/TaLogCatcher.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ta_fbx_test;
using ta_test_support::LogCatcher;

namespace
{

struct SBoneView
{
    std::string Name;
    int Index;
    int ParentIndex;
    bool operator==(const SBoneView& other) const
    {
        return Name == other.Name && Index == other.Index && ParentIndex == other.ParentIndex;
    }
};

std::ostream& operator<<(std::ostream& out, const SBoneView& bone)
{
    return out << "{" << bone.Name << ", " << bone.Index << ", " << bone.ParentIndex << "}";
}

std::vector<SBoneView> Bones(const CTaFBXSkeleton& skeleton)
{
    std::vector<SBoneView> bones;
    for (int i = 0; i < skeleton.GetBoneCount(); ++i)
        bones.push_back({skeleton.GetBone(i)->Name, skeleton.GetBone(i)->Index, skeleton.GetBone(i)->ParentIndex});
    return bones;
}

std::string WriteBoneList(const CTaFBXSkeleton& skeleton, int indent)
{
    std::ostringstream out;
    skeleton.WriteBoneList(out, indent);
    return out.str();
}

// Loads a bone list given as XML.
void LoadBoneList(CTaFBXSkeleton& skeleton, const std::string& xml)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    ASSERT_TRUE(serializer.Parse(tree, xml.c_str())) << xml;
    skeleton.LoadBoneList(tree.GetRootNode());
    tree.Empty();
}

} // namespace

TEST(TaFBXSkeleton, BonesWithoutASkinnedMeshAreAllPruned)
{
    CSkinScene scene;
    CTaFBXNode* hips = scene.AddBone("hips", nullptr, CTaFBXVector4(0, 1, 0));
    scene.AddBone("spine", hips);
    // A mesh without a skin does not set the bone matrix.
    CTaFBXNode* plain = scene.AddNode("plain", nullptr, e_fbx_attribute_unknown, CTaFBXVector4(4, 0, 0));
    plain->AddNodeAttribute(CTaFBXMesh::Create(scene.Scene(), "plain"));

    CTaFBXSkeleton skeleton;
    skeleton.Build(scene.Root());
    EXPECT_EQ(skeleton.GetBoneCount(), 0);
    EXPECT_EQ(skeleton.FindBone("hips"), nullptr);
    EXPECT_TRUE(skeleton.GetBoneMatrix().IsIdentity());
    EXPECT_FALSE(skeleton.IsBoneMatrixSet());
    EXPECT_EQ(WriteBoneList(skeleton, 1), "");

    skeleton.Build(nullptr);
    EXPECT_EQ(skeleton.GetBoneCount(), 0);
}

TEST(TaFBXSkeleton, PruningReparentsChildrenOfUninfluencingBones)
{
    // hips -> spine -> chest -> arm, with spine and chest influencing nothing;
    // a second hierarchy under a Null whose top bone has no skeleton parent; a
    // skinned mesh away from the origin gives the bone matrix.
    CSkinScene scene;
    CTaFBXNode* hips = scene.AddBone("hips", nullptr, CTaFBXVector4(0, 1, 0));
    CTaFBXNode* spine = scene.AddBone("spine", hips);
    CTaFBXNode* chest = scene.AddBone("chest", spine);
    CTaFBXNode* arm = scene.AddBone("arm", chest);
    CTaFBXNode* group = scene.AddNode("group", nullptr, e_fbx_attribute_null);
    CTaFBXNode* tail = scene.AddBone("tail", group);
    CTaFBXNode* body = scene.AddSkinnedMesh("body", nullptr, 4, CTaFBXVector4(2, 0, 0));
    CTaFBXNode* second = scene.AddSkinnedMesh("second", nullptr, 2, CTaFBXVector4(9, 0, 0));
    scene.AddCluster(body, hips, {0, 1}, {1, 1});
    scene.AddCluster(body, arm, {2}, {1});
    scene.AddCluster(body, spine, {}, {});
    scene.AddCluster(second, tail, {0}, {0.5});

    CTaFBXSkeleton skeleton;
    skeleton.Build(scene.Root());
    EXPECT_EQ(Bones(skeleton), (std::vector<SBoneView>{{"hips", 0, -1}, {"arm", 1, 0}, {"tail", 2, -1}}));
    EXPECT_EQ(skeleton.FindBone("arm")->ParentName, "hips");
    EXPECT_EQ(skeleton.FindBone("tail")->ParentName, "");
    EXPECT_EQ(skeleton.FindBone("spine"), nullptr);
    EXPECT_EQ(skeleton.FindBone("hips")->InfluenceCount, 2);
    EXPECT_TRUE(skeleton.FindBone("arm")->IsSkeleton);
    EXPECT_EQ(skeleton.FindBone("arm")->Node, arm);
    EXPECT_TRUE(skeleton.FindBone("hips")->BindMatrix.IsNear(hips->EvaluateGlobalTransform(), 0.0));
    // The first skinned mesh met sets the bone matrix.
    EXPECT_TRUE(skeleton.IsBoneMatrixSet());
    ExpectVectorNear(skeleton.GetBoneMatrix().GetT(), -2, 0, 0);
}

TEST(TaFBXSkeleton, MoreThan256BonesKeepTheFirstInWalkOrder)
{
    CSkinScene scene;
    CTaFBXNode* body = scene.AddSkinnedMesh("body", nullptr, 1);
    // Two chains, so that walk order and creation order differ: chain a holds
    // 150 bones, chain b 150, and chain a is the root's later child.
    CTaFBXNode* chainB = scene.AddNode("b", nullptr, e_fbx_attribute_null);
    CTaFBXNode* chainA = scene.AddNode("a", nullptr, e_fbx_attribute_null);
    std::vector<std::string> walkOrder;
    for (CTaFBXNode* chain : {chainB, chainA})
    {
        CTaFBXNode* parent = chain;
        for (int i = 0; i < 150; ++i)
        {
            const std::string name = std::string(chain->GetName()) + std::to_string(i);
            parent = scene.AddBone(name.c_str(), parent);
            scene.AddCluster(body, parent, {0}, {0.01});
            walkOrder.push_back(name);
        }
    }

    LogCatcher log;
    CTaFBXSkeleton skeleton;
    skeleton.Build(scene.Root());
    EXPECT_EQ(log.Matching("Too many bones").size(), 1u);
    EXPECT_EQ(log.Matching("Too many bones (300 > 256).").size(), 1u);
    ASSERT_EQ(skeleton.GetBoneCount(), 256);
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ(skeleton.GetBone(i)->Name, walkOrder[static_cast<size_t>(i)]);
        EXPECT_EQ(skeleton.GetBone(i)->ParentIndex, i == 0 || i == 150 ? -1 : i - 1);
    }
    EXPECT_EQ(skeleton.FindBone("a105")->Index, 255);
    EXPECT_EQ(skeleton.FindBone("a106"), nullptr);
}

TEST(TaFBXSkeleton, BoneListIsWrittenByteForByte)
{
    CSkinScene scene;
    CTaFBXNode* top = scene.AddBone("top&<\"1", nullptr, CTaFBXVector4(1, 2, 3));
    CTaFBXNode* child = scene.AddBone("child", top);
    child->SetLocalTRS(CTaFBXVector4(0, 1, 0), CTaFBXVector4(0, 0, 90), CTaFBXVector4(2, 2, 2));
    CTaFBXNode* small = scene.AddBone("small", top, CTaFBXVector4(0.1234567, -1e-7, 123456789));
    CTaFBXNode* body = scene.AddSkinnedMesh("body", nullptr, 3, CTaFBXVector4(1, 0, 0));
    scene.AddCluster(body, top, {0}, {1});
    scene.AddCluster(body, child, {1}, {1});
    scene.AddCluster(body, small, {2}, {1});

    CTaFBXSkeleton skeleton;
    skeleton.Build(scene.Root());
    ASSERT_EQ(skeleton.GetBoneCount(), 3);

    // Positions are relative to the skinned mesh (bone matrix: -1 along X).
    const std::string bones =
        "<bone id=\"0\" name=\"top&amp;&lt;&quot;1\" position=\"0 2 3\" rotation=\"-0 -0 -0 1\" scale=\"1 1 1\" "
        "type=\"animation_driven\"/>\n";
    const std::string childLine =
        "<bone id=\"1\" name=\"child\" parent=\"top&amp;&lt;&quot;1\" position=\"0 3 3\" "
        "rotation=\"-0 -0 -0.707107 0.707107\" scale=\"2 2 2\" type=\"animation_driven\"/>\n";
    const std::string smallLine =
        "<bone id=\"2\" name=\"small\" parent=\"top&amp;&lt;&quot;1\" position=\"0.123457 2 1.23457e+08\" "
        "rotation=\"-0 -0 -0 1\" scale=\"1 1 1\" type=\"animation_driven\"/>\n";
    EXPECT_EQ(WriteBoneList(skeleton, 1), "\t<bone_list>\n\t\t" + bones + "\t\t" + childLine + "\t\t" + smallLine +
                                              "\t</bone_list>\n");
    // At most ten tabs, for the block and for its lines.
    const std::string ten(10, '\t');
    EXPECT_EQ(WriteBoneList(skeleton, 12),
              ten + "<bone_list>\n" + ten + bones + ten + childLine + ten + smallLine + ten + "</bone_list>\n");
    EXPECT_EQ(WriteBoneList(skeleton, 0).substr(0, 13), "<bone_list>\n\t");

    // Flat: no parent attribute anywhere.
    skeleton.SetFlat(true);
    const std::string flat = WriteBoneList(skeleton, 0);
    EXPECT_EQ(flat.find("parent="), std::string::npos);
    EXPECT_NE(flat.find("<bone id=\"1\" name=\"child\" position=\"0 3 3\""), std::string::npos);
    skeleton.SetFlat(false);

    // What is written reads back with the same names, ids and parents.
    CTaFBXSkeleton read;
    LogCatcher log;
    LoadBoneList(read, WriteBoneList(skeleton, 2));
    EXPECT_EQ(Bones(read), Bones(skeleton));
    EXPECT_EQ(read.GetBone(0)->Name, "top&<\"1");
    EXPECT_EQ(read.GetBone(1)->ParentName, "top&<\"1");
    EXPECT_TRUE(read.GetBone(1)->BindMatrix.IsIdentity());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TaFBXSkeleton, BoneListReaderWarnings)
{
    struct SCase
    {
        const char* Name;
        const char* Bones; // the children of <bone_list>
        std::vector<SBoneView> Expected;
        std::vector<std::string> Warnings;
    };
    const SCase cases[] = {
        {"missing id renumbers",
         R"(<bone id="0" name="a"/><bone id="1" name="b" parent="a"/><bone id="3" name="c" parent="b"/>)",
         {{"a", 0, -1}, {"b", 1, 0}, {"c", 2, 1}},
         {"Some intermediate bone ids (like 2) were missing, bones will be renumbered during export."}},
        {"ids out of range or absent are skipped",
         R"(<bone id="0" name="a"/><bone id="256" name="x"/><bone id="-1" name="y"/><bone name="z"/><other id="1" name="w"/>)",
         {{"a", 0, -1}},
         {}},
        {"duplicate id keeps the first",
         R"(<bone id="0" name="a"/><bone id="0" name="b"/>)",
         {{"a", 0, -1}},
         {"Duplicate bone id 0 ignored."}},
        {"duplicate name keeps the earlier in the map",
         R"(<bone id="0" name="a"/><bone id="1" name="a"/><bone id="2" name="c" parent="a"/>)",
         {{"a", 0, -1}, {"a", 1, -1}, {"c", 2, 0}},
         {"Duplicate bone name 'a' (may cause problems when matching parents or animation tracks)."}},
        {"parent after its child",
         R"(<bone id="0" name="a" parent="b"/><bone id="1" name="b"/>)",
         {{"a", 0, -1}, {"b", 1, -1}},
         {"Parent bone for a must have a smaller index (ie. come before it's child)."}},
        {"parent is the bone itself",
         R"(<bone id="0" name="a" parent="a"/>)",
         {{"a", 0, -1}},
         {"Parent bone for a must have a smaller index (ie. come before it's child)."}},
        {"parent not found",
         R"(<bone id="0" name="a" parent="ghost"/>)",
         {{"a", 0, -1}},
         {"Parent bone ghost for bone a not found."}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        CTaFBXSkeleton skeleton;
        LogCatcher log;
        LoadBoneList(skeleton, std::string("<bone_list>") + c.Bones + "</bone_list>");
        EXPECT_EQ(Bones(skeleton), c.Expected);
        std::vector<std::string> warnings;
        for (const std::string& line : log.Lines())
        {
            EXPECT_NE(line.find("WARNING"), std::string::npos) << line;
            warnings.push_back(line.substr(10)); // after the level tag
        }
        EXPECT_EQ(warnings, c.Warnings);
        EXPECT_TRUE(skeleton.GetBoneMatrix().IsIdentity());
        EXPECT_FALSE(skeleton.IsBoneMatrixSet());
    }
}

TEST(TaFBXSkeleton, AxisConversionTable)
{
    const CTaFBXAxisSystem yUpSystem = CTaFBXAxisSystem::Make(e_fbx_axis_y, 1, e_fbx_axis_z, 1, true);
    const CTaFBXAxisSystem zUpSystem = CTaFBXAxisSystem::Make(e_fbx_axis_z, 1, e_fbx_axis_y, -1, true);
    struct SCase
    {
        int OriginalUp;
        bool YUp, ZUp;
        const char* Message; // "" for none
        bool Active;
        double Angle; // about X, when active
    };
    const SCase cases[] = {
        {2, false, true, "[   INFO] axis z is already up as requested", false, 0},
        {2, true, false, "[   INFO] forcing axis y up", true, -90},
        {2, true, true, "[   INFO] forcing axis y up", true, -90},
        {1, false, true, "[   INFO] forcing axis z up", true, 90},
        {1, true, false, "[   INFO] axis y is already up as requested", false, 0},
        {0, true, false,
         "[WARNING] We don't know how to force axis y up from this starting configuration, update the program!",
         false, 0},
        {0, false, true,
         "[WARNING] We don't know how to force axis z up from this starting configuration, update the program!",
         false, 0},
        {2, false, false, "", false, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "up " << c.OriginalUp << " yUp " << c.YUp << " zUp " << c.ZUp);
        CSkinScene scene;
        scene.Scene()->GetGlobalSettings().SetOriginalUpAxis(c.OriginalUp);
        scene.Scene()->GetGlobalSettings().SetAxisSystem(c.OriginalUp == 1 ? yUpSystem : zUpSystem);
        CTaFBXNode* node = scene.AddNode("n", nullptr, e_fbx_attribute_null, CTaFBXVector4(0, 0, 5));

        LogCatcher log;
        TaFBXConvertAxis(scene.Scene(), c.YUp, c.ZUp);
        std::vector<std::string> lines = log.Lines();
        for (std::string& line : lines)
            line = line.substr(0, line.find_last_not_of(' ') + 1);
        EXPECT_EQ(lines, c.Message[0] ? std::vector<std::string>{c.Message} : std::vector<std::string>{});
        const STaFBXAxisCorrection& correction = TaFBXGetAxisCorrection();
        EXPECT_EQ(correction.Active, c.Active);
        CTaFBXMatrix expected;
        if (c.Active)
            expected.SetR(CTaFBXVector4(c.Angle, 0, 0));
        EXPECT_TRUE(correction.Matrix.IsNear(expected, 1e-12));
        if (c.Active && c.YUp)
            ExpectVectorNear(correction.Matrix.MultT(CTaFBXVector4(0, 0, 1)), 0, 1, 0);
        // The scene itself goes to the target system of its original up axis.
        if (c.YUp || c.ZUp)
        {
            EXPECT_TRUE(scene.Scene()->GetGlobalSettings().GetAxisSystem() ==
                        (c.OriginalUp == 1 ? yUpSystem : zUpSystem));
        }
        (void)node;
    }
    TaFBXConvertAxis(nullptr, true, false);
    EXPECT_FALSE(TaFBXGetAxisCorrection().Active);
}

TEST(TaFBXSkeleton, WalksVisitParentsFirstAndStopBelowAFlaggedNode)
{
    CSkinScene scene;
    CTaFBXNode* a = scene.AddNode("a", nullptr, e_fbx_attribute_null);
    CTaFBXNode* b = scene.AddNode("b", a, e_fbx_attribute_null);
    scene.AddNode("c", b, e_fbx_attribute_null);
    scene.AddNode("d", a, e_fbx_attribute_null);
    scene.AddNode("e", nullptr, e_fbx_attribute_null);

    std::vector<std::string> visited;
    TaFBXWalkNodes(scene.Root(), [&visited](CTaFBXNode* node, bool& stop) {
        visited.push_back(node->GetName());
        stop = visited.back() == "b";
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"RootNode", "a", "b", "d", "e"}));

    visited.clear();
    TaFBXWalkNodesCallback(a, &visited, [](CTaFBXNode* node, void* user, bool&) {
        static_cast<std::vector<std::string>*>(user)->push_back(node->GetName());
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c", "d"}));
    TaFBXWalkNodes(nullptr, [](CTaFBXNode*, bool&) { FAIL(); });
}

namespace
{

// The skeleton of a file as the rules give it, read from assimp directly: the
// nodes whose clusters weigh at least one control point, in walk order, each
// with its nearest such ancestor as parent, and their positions relative to
// the first skinned mesh node, from assimp's own node matrices.
class CSkeletonReference
{
public:
    explicit CSkeletonReference(const std::string& path)
    {
        m_importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, true);
        m_scene = m_importer.ReadFile(path, 0);
        if (!m_scene)
            return;
        for (unsigned m = 0; m < m_scene->mNumMeshes; ++m)
            for (unsigned b = 0; b < m_scene->mMeshes[m]->mNumBones; ++b)
                if (m_scene->mMeshes[m]->mBones[b]->mNumWeights > 0)
                    m_influencing.insert(m_scene->mMeshes[m]->mBones[b]->mName.C_Str());
        Walk(m_scene->mRootNode, aiMatrix4x4(), "");
    }

    const aiScene* Scene() const { return m_scene; }
    std::vector<SBoneView> Bones() const { return m_bones; }
    // Inverse(skinned mesh global) * bone global, translation.
    aiVector3D Position(const std::string& bone) const
    {
        aiMatrix4x4 meshInverse = m_skinnedMeshGlobal;
        meshInverse.Inverse();
        const aiMatrix4x4 relative = meshInverse * m_globals.at(bone);
        return aiVector3D(relative.a4, relative.b4, relative.c4);
    }

private:
    void Walk(const aiNode* node, const aiMatrix4x4& parentGlobal, const std::string& nearestBone)
    {
        const aiMatrix4x4 global = parentGlobal * node->mTransformation;
        const std::string name = node->mName.C_Str();
        std::string below = nearestBone;
        if (name.find("_$AssimpFbx$_") == std::string::npos)
        {
            m_globals[name] = global;
            bool skinned = false;
            for (unsigned i = 0; i < node->mNumMeshes; ++i)
                skinned = skinned || m_scene->mMeshes[node->mMeshes[i]]->mNumBones > 0;
            if (skinned && !m_haveSkinnedMesh)
            {
                m_skinnedMeshGlobal = global;
                m_haveSkinnedMesh = true;
            }
            if (m_influencing.count(name))
            {
                int parent = -1;
                for (const SBoneView& bone : m_bones)
                    if (bone.Name == nearestBone)
                        parent = bone.Index;
                m_bones.push_back({name, static_cast<int>(m_bones.size()), parent});
                below = name;
            }
            else if (node->mNumMeshes > 0)
            {
                below.clear();
            }
        }
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            Walk(node->mChildren[i], global, below);
    }

    Assimp::Importer m_importer;
    const aiScene* m_scene = nullptr;
    std::set<std::string> m_influencing;
    std::vector<SBoneView> m_bones;
    std::map<std::string, aiMatrix4x4> m_globals;
    aiMatrix4x4 m_skinnedMeshGlobal;
    bool m_haveSkinnedMesh = false;
};

} // namespace

TEST(TaFBXSkeleton, RealScenesMatchTheirAssimpReading)
{
    struct SCase
    {
        const char* File;
        std::vector<SBoneView> Expected;
        std::vector<std::string> Pruned; // skeleton nodes without influence
    };
    const SCase cases[] = {
        // Bone.005 weighs nothing: Bone.006 hangs from Bone.004 instead.
        {"huesitos.fbx",
         {{"Bone", 0, -1}, {"Bone.001", 1, 0}, {"Bone.002", 2, 1}, {"Bone.004", 3, 2}, {"Bone.006", 4, 3},
          {"Bone.003", 5, 1}, {"Bone.007", 6, 5}, {"Bone.008", 7, 6}},
         {"Bone.005", "Bone.006_end", "Bone.008_end"}},
        // Two chains under the armature (a Null): both tops have no parent.
        {"animation_with_skeleton.fbx",
         {{"Bone", 0, -1}, {"Bone.001", 1, 0}, {"Bone.002", 2, 1}, {"Bone.003", 3, 2}, {"Bone.004", 4, 3},
          {"Bone.005", 5, 4}, {"Bone.006", 6, 5}, {"Bone.007", 7, -1}, {"Bone.008", 8, 7}, {"Bone.009", 9, 8},
          {"Bone.010", 10, 9}, {"Bone.011", 11, 10}, {"Bone.012", 12, 11}, {"Bone.013", 13, 12}},
         {"Bone.006_end", "Bone.013_end"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.File);
        CSkeletonReference reference(ModelPath(c.File));
        ASSERT_NE(reference.Scene(), nullptr) << "assimp-testmodels must be installed";
        CScopedManager manager;
        std::string error;
        CTaFBXScene* scene = LoadScene(manager.Get(), ModelPath(c.File), &error);
        ASSERT_NE(scene, nullptr) << error;
        for (const std::string& name : c.Pruned)
        {
            const CTaFBXNode* node = scene->FindNodeByName(name.c_str());
            ASSERT_NE(node, nullptr) << name;
            EXPECT_EQ(node->GetNodeAttribute()->GetAttributeType(), e_fbx_attribute_skeleton) << name;
        }

        CTaFBXSkeleton skeleton;
        skeleton.Build(scene->GetRootNode());
        EXPECT_EQ(Bones(skeleton), c.Expected);
        EXPECT_EQ(Bones(skeleton), reference.Bones());
        for (const std::string& name : c.Pruned)
            EXPECT_EQ(skeleton.FindBone(name.c_str()), nullptr) << name;
        EXPECT_TRUE(skeleton.IsBoneMatrixSet());

        // The positions the bone list carries, against assimp's matrices.
        for (int i = 0; i < skeleton.GetBoneCount(); ++i)
        {
            const STaFBXBone* bone = skeleton.GetBone(i);
            const CTaFBXVector4 t = (skeleton.GetBoneMatrix() * bone->BindMatrix).GetT();
            const aiVector3D expected = reference.Position(bone->Name);
            ExpectVectorNear(t, expected.x, expected.y, expected.z, 1e-4);
        }

        // Written and read back, the list keeps names, ids and parents.
        CTaFBXSkeleton read;
        LoadBoneList(read, WriteBoneList(skeleton, 1));
        EXPECT_EQ(Bones(read), c.Expected);
    }
}
