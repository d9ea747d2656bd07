// Axis systems: their conversion matrices and the conversion of a scene, from
// a hand-built scene and from a file's axis settings.
#include "TaFBXTestSupport.h"

#include "TaFBXScene/TaFBXAxisSystem.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"
#include "TaFBXScene/TaFBXSkin.h"

#include "support/TaTestSupport.h"

using namespace ta_fbx_test;

namespace
{
const CTaFBXAxisSystem Y_UP = CTaFBXAxisSystem::Make(e_fbx_axis_y, 1, e_fbx_axis_z, 1, true);
const CTaFBXAxisSystem Z_UP = CTaFBXAxisSystem::Make(e_fbx_axis_z, 1, e_fbx_axis_y, -1, true);

// A minimal ASCII FBX file with the given axis settings: one Null node
// translated by (1, 2, 3).
std::string AxisFile(int up, int upSign, int front, int frontSign, int coord, int coordSign, int originalUp)
{
    auto line = [](const char* name, int value) {
        return std::string("\t\tP: \"") + name + "\", \"int\", \"Integer\", \"\"," + std::to_string(value) + "\n";
    };
    return std::string("; FBX 7.4.0 project file\n"
                       "FBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\tFBXVersion: 7400\n}\n"
                       "GlobalSettings:  {\n\tVersion: 1000\n\tProperties70:  {\n") +
           line("UpAxis", up) + line("UpAxisSign", upSign) + line("FrontAxis", front) +
           line("FrontAxisSign", frontSign) + line("CoordAxis", coord) + line("CoordAxisSign", coordSign) +
           line("OriginalUpAxis", originalUp) + line("OriginalUpAxisSign", 1) +
           "\t}\n}\n"
           "Objects:  {\n"
           "\tNodeAttribute: 2000, \"NodeAttribute::\", \"Null\" {\n\t\tTypeFlags: \"Null\"\n\t}\n"
           "\tModel: 1000, \"Model::Marker\", \"Null\" {\n\t\tVersion: 232\n\t\tProperties70:  {\n"
           "\t\t\tP: \"Lcl Translation\", \"Lcl Translation\", \"\", \"A\",1,2,3\n\t\t}\n\t}\n"
           "}\n"
           "Connections:  {\n\tC: \"OO\",1000,0\n\tC: \"OO\",2000,1000\n}\n";
}

} // namespace

class TaFBXAxisFile : public ta_test_support::TempFolderTest
{
protected:
    TaFBXAxisFile() : TempFolderTest("ta_fbx_axis_") {}
};

TEST(TaFBXAxisSystem, HandednessGivesTheCoordAxis)
{
    EXPECT_EQ(Y_UP.GetCoordAxis(), e_fbx_axis_x);
    EXPECT_EQ(Y_UP.GetCoordSign(), 1);
    EXPECT_EQ(Z_UP.GetCoordAxis(), e_fbx_axis_x);
    EXPECT_EQ(Z_UP.GetCoordSign(), 1);
    EXPECT_TRUE(Z_UP.IsRightHanded());
    const CTaFBXAxisSystem left = CTaFBXAxisSystem::Make(e_fbx_axis_y, 1, e_fbx_axis_z, 1, false);
    EXPECT_EQ(left.GetCoordSign(), -1);
    EXPECT_FALSE(left.IsRightHanded());
    EXPECT_TRUE(CTaFBXAxisSystem() == Y_UP);
    EXPECT_FALSE(CTaFBXAxisSystem(e_fbx_axis_y, 1, e_fbx_axis_y, 1, e_fbx_axis_x, 1).IsValid());
}

TEST(TaFBXAxisSystem, ConversionMatrixCarriesEachAxis)
{
    // Z up, front -Y into Y up, front +Z: up (0, 0, 1) -> (0, 1, 0), front
    // (0, -1, 0) -> (0, 0, 1), X stays: a -90 degree turn about X.
    const CTaFBXMatrix toY = Y_UP.GetConversionMatrix(Z_UP);
    ExpectVectorNear(toY.MultT(CTaFBXVector4(0, 0, 1, 1)), 0, 1, 0);
    ExpectVectorNear(toY.MultT(CTaFBXVector4(0, -1, 0, 1)), 0, 0, 1);
    ExpectVectorNear(toY.MultT(CTaFBXVector4(1, 0, 0, 1)), 1, 0, 0);
    CTaFBXMatrix quarter;
    quarter.SetR(CTaFBXVector4(-90, 0, 0));
    EXPECT_TRUE(toY.IsNear(quarter, 1e-12));
    EXPECT_TRUE((Z_UP.GetConversionMatrix(Y_UP) * toY).IsIdentity(0.0));
    EXPECT_TRUE(Y_UP.GetConversionMatrix(Y_UP).IsIdentity(0.0));
}

TEST(TaFBXAxisSystem, ConvertSceneMovesRootChildrenAndBindPoses)
{
    CScopedManager manager;
    CTaFBXScene* scene = CTaFBXScene::Create(manager.Get(), "My Scene");
    scene->GetGlobalSettings().SetAxisSystem(Z_UP);
    CTaFBXNode* parent = CTaFBXNode::Create(scene, "parent");
    CTaFBXNode* child = CTaFBXNode::Create(scene, "child");
    ASSERT_TRUE(scene->GetRootNode()->AddChild(parent));
    ASSERT_TRUE(parent->AddChild(child));
    parent->SetLocalTRS(CTaFBXVector4(0, 0, 5), CTaFBXVector4(), CTaFBXVector4(1, 1, 1));
    child->SetLocalTRS(CTaFBXVector4(0, -2, 0), CTaFBXVector4(), CTaFBXVector4(1, 1, 1));
    CTaFBXMesh* mesh = CTaFBXMesh::Create(scene, "mesh");
    parent->AddNodeAttribute(mesh);
    CTaFBXSkin* skin = CTaFBXSkin::Create(scene, "skin");
    CTaFBXCluster* cluster = CTaFBXCluster::Create(scene, "child");
    cluster->SetLink(child);
    cluster->SetTransformLinkMatrix(child->EvaluateGlobalTransform());
    cluster->SetTransformMatrix(parent->EvaluateGlobalTransform());
    skin->AddCluster(cluster);
    mesh->AddDeformer(skin);
    const CTaFBXMatrix bind = cluster->GetTransformLinkMatrix().Inverse() * cluster->GetTransformMatrix();

    Y_UP.ConvertScene(scene);
    EXPECT_TRUE(scene->GetGlobalSettings().GetAxisSystem() == Y_UP);
    // Z up 5 is Y up 5; front -Y 2 is front +Z 2.
    ExpectVectorNear(parent->EvaluateGlobalTransform().GetT(), 0, 5, 0);
    ExpectVectorNear(child->EvaluateGlobalTransform().GetT(), 0, 5, 2);
    ExpectVectorNear(child->EvaluateLocalTransform().GetT(), 0, -2, 0); // only root children change
    EXPECT_TRUE(cluster->GetTransformLinkMatrix().IsNear(child->EvaluateGlobalTransform(), 1e-12));
    EXPECT_TRUE((cluster->GetTransformLinkMatrix().Inverse() * cluster->GetTransformMatrix()).IsNear(bind, 1e-12));

    // Converting again changes nothing.
    const CTaFBXMatrix before = parent->EvaluateLocalTransform();
    Y_UP.ConvertScene(scene);
    EXPECT_TRUE(parent->EvaluateLocalTransform() == before);
}

TEST_F(TaFBXAxisFile, AxisSettingsComeFromTheFile)
{
    struct SCase
    {
        int Up, UpSign, Front, FrontSign, Coord, CoordSign, OriginalUp;
        int ExpectedOriginalUp;
        double Converted[3]; // the Null's translation in Y up, front +Z
    };
    const SCase cases[] = {
        {1, 1, 2, 1, 0, 1, 1, 1, {1, 2, 3}},   // already Y up
        {2, 1, 1, -1, 0, 1, 2, 2, {1, 3, -2}}, // Z up, front -Y
        {2, 1, 1, -1, 0, 1, -1, 2, {1, 3, -2}}, // no original up axis: the current one
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "up " << c.Up << " original " << c.OriginalUp);
        WriteText("axes.fbx", AxisFile(c.Up, c.UpSign, c.Front, c.FrontSign, c.Coord, c.CoordSign, c.OriginalUp));
        CScopedManager manager;
        std::string error;
        CTaFBXScene* scene = LoadScene(manager.Get(), Path("axes.fbx"), &error);
        ASSERT_NE(scene, nullptr) << error;
        const CTaFBXAxisSystem& axes = scene->GetGlobalSettings().GetAxisSystem();
        EXPECT_EQ(axes.GetUpAxis(), c.Up);
        EXPECT_EQ(axes.GetFrontAxis(), c.Front);
        EXPECT_EQ(axes.GetFrontSign(), c.FrontSign);
        EXPECT_EQ(scene->GetGlobalSettings().GetOriginalUpAxis(), c.ExpectedOriginalUp);
        const CTaFBXNode* marker = scene->FindNodeByName("Marker");
        ASSERT_NE(marker, nullptr);
        ASSERT_NE(marker->GetNodeAttribute(), nullptr);
        EXPECT_EQ(marker->GetNodeAttribute()->GetAttributeType(), e_fbx_attribute_null);
        ExpectVectorNear(marker->EvaluateGlobalTransform().GetT(), 1, 2, 3, 1e-6);
        Y_UP.ConvertScene(scene);
        ExpectVectorNear(marker->EvaluateGlobalTransform().GetT(), c.Converted[0], c.Converted[1], c.Converted[2], 1e-6);
    }
}
