// The importer: header and version checks, failures and their status codes,
// the importer factory for doubles, and a scene exported by assimp as ASCII
// FBX read back whole.
#include "TaFBXTestSupport.h"

#include "TaFBXScene/TaFBXGeometryConverter.h"
#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXMaterial.h"
#include "TaFBXScene/TaFBXMesh.h"
#include "TaFBXScene/TaFBXNode.h"

#include "support/TaTestSupport.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstring>

using namespace ta_fbx_test;
using ta_test_support::Bytes;

class TaFBXImporterTest : public ta_test_support::TempFolderTest
{
protected:
    TaFBXImporterTest() : TempFolderTest("ta_fbx_importer_") {}
};

namespace
{

Bytes BinaryHeader(uint32_t version)
{
    const char signature[] = "Kaydara FBX Binary  ";
    Bytes bytes(signature, signature + 20);
    bytes.push_back(0x00);
    bytes.push_back(0x1A);
    bytes.push_back(0x00);
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(version >> (8 * i)));
    return bytes;
}

std::string AsciiHeader(const char* versionLine)
{
    return std::string("; FBX project file\nFBXHeaderExtension:  {\n\tFBXHeaderVersion: 1003\n\t") + versionLine +
           "\n}\n";
}

// A node "Quads" with two quads, one per material; the first material has a
// diffuse texture. Exported by assimp as ASCII FBX.
bool ExportQuads(const std::string& path)
{
    aiScene scene;
    scene.mRootNode = new aiNode("Root");
    aiNode* node = new aiNode("Quads");
    scene.mRootNode->addChildren(1, &node);
    node->mNumMeshes = 2;
    node->mMeshes = new unsigned[2]{0, 1};
    node->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(5, 0, 0));

    scene.mNumMaterials = 2;
    scene.mMaterials = new aiMaterial*[2];
    const char* names[2] = {"Brick", "Glass"};
    for (int m = 0; m < 2; ++m)
    {
        scene.mMaterials[m] = new aiMaterial();
        aiString name(names[m]);
        scene.mMaterials[m]->AddProperty(&name, AI_MATKEY_NAME);
        aiColor3D diffuse(0.5f, 0.5f, 0.5f);
        scene.mMaterials[m]->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    }
    aiString texture("textures/Brick Wall.png");
    scene.mMaterials[0]->AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));

    scene.mNumMeshes = 2;
    scene.mMeshes = new aiMesh*[2];
    for (int m = 0; m < 2; ++m)
    {
        aiMesh* mesh = new aiMesh();
        mesh->mName = m == 0 ? "QuadsShape" : "QuadsShape2";
        mesh->mMaterialIndex = static_cast<unsigned>(m);
        mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
        mesh->mNumVertices = 4;
        mesh->mVertices = new aiVector3D[4];
        mesh->mNormals = new aiVector3D[4];
        mesh->mTextureCoords[0] = new aiVector3D[4];
        mesh->mNumUVComponents[0] = 2;
        const float z = static_cast<float>(m);
        const aiVector3D corners[4] = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
        for (int v = 0; v < 4; ++v)
        {
            mesh->mVertices[v] = corners[v];
            mesh->mNormals[v] = aiVector3D(0, 0, 1);
            mesh->mTextureCoords[0][v] = aiVector3D(corners[v].x, corners[v].y, 0);
        }
        mesh->mNumFaces = 1;
        mesh->mFaces = new aiFace[1];
        mesh->mFaces[0].mNumIndices = 4;
        mesh->mFaces[0].mIndices = new unsigned[4]{0, 1, 2, 3};
        scene.mMeshes[m] = mesh;
    }
    Assimp::Exporter exporter;
    return exporter.Export(&scene, "fbxa", path) == AI_SUCCESS;
}

// An importer double that counts its calls and fails Import with a password
// error, as an encrypted file would with a reader that knew about passwords.
class CPasswordImporter : public CTaFBXSceneImporter
{
public:
    CPasswordImporter(CTaFBXManager* manager, const char* name) : CTaFBXSceneImporter(manager, name) {}

    bool Initialize(const char* path, int fileFormat, CTaFBXIOSettings* settings) override
    {
        m_isFBX = true;
        m_fileVersion = 7300;
        return true;
    }
    bool Import(CTaFBXScene* scene) override
    {
        ++Imports;
        m_status.Set(e_fbx_status_password_error, "Password required");
        return false;
    }
    int Imports = 0;
};

CTaFBXSceneImporter* MakePasswordImporter(CTaFBXManager* manager, const char* name, void* user)
{
    auto* importer = manager->Adopt(new CPasswordImporter(manager, name));
    *static_cast<CPasswordImporter**>(user) = importer;
    return importer;
}
} // namespace

TEST(TaFBXHeader, ParsesVersionsAndRefusesDamagedHeaders)
{
    struct SCase
    {
        const char* Name;
        Bytes Data;
        bool Ok;
        bool Binary;
        int Version;
        const char* ErrorPart;
    };
    const std::string ascii7500 = AsciiHeader("FBXVersion: 7500");
    const std::string ascii6100 = AsciiHeader("FBXVersion:\t6100");
    const std::string noVersion = AsciiHeader("Creator: \"hand\"");
    const std::string noNumber = AsciiHeader("FBXVersion: x");
    Bytes damaged = BinaryHeader(7400);
    damaged[20] = 0x20; // a NUL turned into a blank, as a text-mode copy does
    Bytes truncated = BinaryHeader(7400);
    truncated.resize(25);
    const SCase cases[] = {
        {"binary 7.4", BinaryHeader(7400), true, true, 7400, ""},
        {"binary 6.1", BinaryHeader(6100), true, true, 6100, ""},
        {"binary 7.7", BinaryHeader(7700), true, true, 7700, ""},
        {"ascii 7.5", Bytes(ascii7500.begin(), ascii7500.end()), true, false, 7500, ""},
        {"ascii 6.1 with a tab", Bytes(ascii6100.begin(), ascii6100.end()), true, false, 6100, ""},
        {"binary damaged", damaged, false, true, 0, "damaged"},
        {"binary truncated", truncated, false, true, 0, "truncated"},
        {"binary version 0", BinaryHeader(0), false, true, 0, "version"},
        {"ascii without version", Bytes(noVersion.begin(), noVersion.end()), false, false, 0, "FBXVersion"},
        {"ascii version without number", Bytes(noNumber.begin(), noNumber.end()), false, false, 0, "FBXVersion"},
        {"empty", Bytes(), false, false, 0, "FBXVersion"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        STaFBXFileHeader header;
        std::string error;
        EXPECT_EQ(TaFBXParseFileHeader(c.Data.data(), c.Data.size(), header, error), c.Ok);
        EXPECT_EQ(header.Binary, c.Binary);
        EXPECT_EQ(header.Version, c.Version);
        EXPECT_NE(error.find(c.ErrorPart), std::string::npos) << error;
    }
}

TEST_F(TaFBXImporterTest, OldVersionsFailWithStatusSixNamingTheVersion)
{
    WriteText("old.fbx", AsciiHeader("FBXVersion: 6100"));
    WriteBytes("old_binary.fbx", BinaryHeader(7000));
    const struct
    {
        const char* File;
        const char* Named;
        int Version;
    } cases[] = {{"old.fbx", "6.1.0", 6100}, {"old_binary.fbx", "7.0.0", 7000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.File);
        CScopedManager manager;
        CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager.Get(), "");
        EXPECT_FALSE(importer->Initialize(Path(c.File).c_str(), -1, nullptr));
        EXPECT_EQ(importer->GetStatus().GetCode(), e_fbx_status_invalid_file_version);
        EXPECT_EQ(static_cast<int>(importer->GetStatus().GetCode()), 6);
        EXPECT_NE(std::string(importer->GetStatus().GetErrorString()).find(c.Named), std::string::npos)
            << importer->GetStatus().GetErrorString();
        int major = 0, minor = 0, revision = 0;
        importer->GetFileVersion(major, minor, revision);
        EXPECT_EQ(major * 1000 + minor * 100 + revision, c.Version);
        EXPECT_FALSE(importer->IsFBX());
        CTaFBXScene* scene = CTaFBXScene::Create(manager.Get(), "Scene");
        EXPECT_FALSE(importer->Import(scene));
        EXPECT_EQ(importer->GetStatus().GetCode(), e_fbx_status_failure);
    }
}

TEST_F(TaFBXImporterTest, UnreadableBodyFailsImportWithTheReadersText)
{
    // A good header (a newer version than the layer's own is accepted) over
    // a body the reader cannot parse: Initialize passes, Import fails.
    Bytes bytes = BinaryHeader(7700);
    const Bytes junk = ta_test_support::MakeSample(200, 7);
    bytes.insert(bytes.end(), junk.begin(), junk.end());
    WriteBytes("junk.fbx", bytes);
    CScopedManager manager;
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager.Get(), "");
    ASSERT_TRUE(importer->Initialize(Path("junk.fbx").c_str(), -1, nullptr));
    EXPECT_TRUE(importer->IsFBX());
    EXPECT_EQ(importer->GetAnimStackCount(), 0);
    EXPECT_STREQ(importer->GetActiveAnimStackName(), "");
    CTaFBXScene* scene = CTaFBXScene::Create(manager.Get(), "Scene");
    EXPECT_FALSE(importer->Import(scene));
    EXPECT_EQ(importer->GetStatus().GetCode(), e_fbx_status_failure);
    EXPECT_STRNE(importer->GetStatus().GetErrorString(), "");
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 0);
}

TEST_F(TaFBXImporterTest, MissingFileAndMisuse)
{
    CScopedManager manager;
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager.Get(), "");
    EXPECT_FALSE(importer->Initialize(Path("absent.fbx").c_str(), -1, nullptr));
    EXPECT_EQ(importer->GetStatus().GetCode(), e_fbx_status_invalid_file);
    EXPECT_NE(std::string(importer->GetStatus().GetErrorString()).find("absent.fbx"), std::string::npos);
    EXPECT_FALSE(importer->Initialize(nullptr, -1, nullptr));
    EXPECT_FALSE(importer->Initialize("", -1, nullptr));
    CTaFBXScene* scene = CTaFBXScene::Create(manager.Get(), "Scene");
    EXPECT_FALSE(importer->Import(scene)) << "Import without an open file";
    EXPECT_EQ(importer->GetStatus().GetCode(), e_fbx_status_failure);
    ASSERT_TRUE(importer->Initialize(ModelPath("box.fbx").c_str(), -1, nullptr));
    EXPECT_FALSE(importer->Import(nullptr));
    EXPECT_EQ(importer->GetStatus().GetCode(), e_fbx_status_invalid_parameter);
    // Importing twice gives the same scene, not twice the nodes.
    ASSERT_TRUE(importer->Import(scene));
    const int nodes = scene->GetNodeCount();
    ASSERT_TRUE(importer->Import(scene));
    EXPECT_EQ(scene->GetNodeCount(), nodes);
    EXPECT_FALSE(importer->GetStatus().Error());
    EXPECT_EQ(CTaFBXSceneImporter::Create(nullptr, ""), nullptr);
}

TEST(TaFBXManager, VersionSettingsAndImporterFactory)
{
    CScopedManager manager;
    int major = 0, minor = 0, revision = 0;
    CTaFBXManager::GetFileFormatVersion(major, minor, revision);
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 4);
    EXPECT_EQ(revision, 0);
    EXPECT_NE(std::string(manager->GetVersion()).find("assimp"), std::string::npos);
    EXPECT_FALSE(manager->LoadPluginsDirectory("/nowhere"));

    CTaFBXIOSettings* settings = CTaFBXIOSettings::Create(manager.Get(), "IOSRoot");
    manager->SetIOSettings(settings);
    EXPECT_EQ(manager->GetIOSettings(), settings);
    EXPECT_TRUE(settings->GetBoolProp("Import|AdvOptGrp|FileFormat|Fbx|Material", true));
    settings->SetBoolProp("Import|AdvOptGrp|FileFormat|Fbx|Material", false);
    EXPECT_FALSE(settings->GetBoolProp("Import|AdvOptGrp|FileFormat|Fbx|Material", true));
    settings->SetStringProp("Import|AdvOptGrp|FileFormat|Fbx|Password", "secret");
    EXPECT_STREQ(settings->GetStringProp("Import|AdvOptGrp|FileFormat|Fbx|Password", ""), "secret");
    EXPECT_STREQ(settings->GetStringProp("Import|AdvOptGrp|FileFormat|Fbx|Other", "none"), "none");

    CPasswordImporter* made = nullptr;
    manager->SetImporterFactory(MakePasswordImporter, &made);
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager.Get(), "");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(importer, made);
    CTaFBXScene* scene = CTaFBXScene::Create(manager.Get(), "My Scene");
    EXPECT_TRUE(importer->Initialize("any.fbx", -1, settings));
    EXPECT_FALSE(importer->Import(scene));
    EXPECT_EQ(static_cast<int>(importer->GetStatus().GetCode()), 5);
    EXPECT_EQ(made->Imports, 1);
    importer->Destroy();
    manager->SetImporterFactory(nullptr, nullptr);
    importer = CTaFBXSceneImporter::Create(manager.Get(), "");
    EXPECT_EQ(dynamic_cast<CPasswordImporter*>(importer), nullptr);
    // Destroying the settings the manager holds clears them there.
    manager->DestroyObject(settings);
    EXPECT_EQ(manager->GetIOSettings(), nullptr);
}

TEST_F(TaFBXImporterTest, SceneExportedByAssimpReadsBack)
{
    // assimp's exporter writes one model per mesh below the node; read back,
    // every node keeps its place and each mesh its material and texture.
    ASSERT_TRUE(ExportQuads(Path("quads.fbx")));
    STaFBXFileHeader header;
    std::string error;
    ASSERT_TRUE(TaFBXReadFileHeader(Path("quads.fbx").c_str(), header, error)) << error;
    EXPECT_FALSE(header.Binary);
    EXPECT_GE(header.Version, 7100);

    CScopedManager manager;
    CTaFBXScene* scene = LoadScene(manager.Get(), Path("quads.fbx"), &error);
    ASSERT_NE(scene, nullptr) << error;
    const CTaFBXNode* node = scene->FindNodeByName("Quads");
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->EvaluateGlobalTransform().GetT()[0], 5.0, 1e-6);
    // The exporter writes the group node without a Null attribute object, so
    // the file does not mark it as a Null: it has no attribute.
    EXPECT_EQ(node->GetNodeAttributeCount(), 0);
    ASSERT_EQ(node->GetChildCount(), 2);
    const CTaFBXNode* first = node->GetChild(0);
    const CTaFBXMesh* mesh = first->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "QuadsShape");
    EXPECT_EQ(mesh->GetControlPointsCount(), 4);
    ASSERT_EQ(mesh->GetPolygonCount(), 1);
    EXPECT_EQ(mesh->GetPolygonSize(0), 4);
    EXPECT_NEAR(first->EvaluateGlobalTransform().GetT()[0], 5.0, 1e-6);
    ASSERT_EQ(first->GetMaterialCount(), 1);
    EXPECT_STREQ(first->GetMaterial(0)->GetName(), "Brick");
    const CTaFBXProperty diffuse = first->GetMaterial(0)->FindProperty("DiffuseColor");
    ASSERT_EQ(diffuse.GetSrcFileTextureCount(), 1);
    EXPECT_STREQ(diffuse.GetSrcFileTexture(0)->GetName(), "textures/Brick Wall.png");
    EXPECT_STREQ(diffuse.GetSrcFileTexture(0)->GetRelativeFileName(), "textures/Brick Wall.png");
    ASSERT_EQ(node->GetChild(1)->GetMaterialCount(), 1);
    EXPECT_STREQ(node->GetChild(1)->GetMaterial(0)->GetName(), "Glass");
    EXPECT_EQ(node->GetChild(1)->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcFileTextureCount(), 0);
    CTaFBXVector4 normal;
    ASSERT_TRUE(mesh->GetElementNormal()->GetDirectArray().GetAt(3, normal));
    EXPECT_EQ(normal, CTaFBXVector4(0, 0, 1, 0));
}

namespace
{
// One geometry with two quads on two materials, written by hand: the reader
// splits it by material, the layer must merge it back.
const char* const TWO_MATERIAL_QUADS = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
	FBXHeaderVersion: 1003
	FBXVersion: 7400
}
Objects:  {
	Geometry: 10, "Geometry::QuadsGeometry", "Mesh" {
		Vertices: *24 {
			a: 0,0,0, 1,0,0, 1,1,0, 0,1,0, 0,0,1, 1,0,1, 1,1,1, 0,1,1
		}
		PolygonVertexIndex: *8 {
			a: 0,1,2,-4,4,5,6,-8
		}
		GeometryVersion: 124
		LayerElementNormal: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "ByPolygonVertex"
			ReferenceInformationType: "Direct"
			Normals: *24 {
				a: 0,0,1, 0,0,1, 0,0,1, 0,0,1, 0,1,0, 0,1,0, 0,1,0, 0,1,0
			}
		}
		LayerElementMaterial: 0 {
			Version: 101
			Name: ""
			MappingInformationType: "ByPolygon"
			ReferenceInformationType: "IndexToDirect"
			Materials: *2 {
				a: 1,0
			}
		}
		Layer: 0 {
			Version: 100
			LayerElement:  {
				Type: "LayerElementNormal"
				TypedIndex: 0
			}
			LayerElement:  {
				Type: "LayerElementMaterial"
				TypedIndex: 0
			}
		}
	}
	Material: 20, "Material::Brick", "" {
		Version: 102
		ShadingModel: "lambert"
		Properties70:  {
			P: "DiffuseColor", "Color", "", "A", 0.5, 0.5, 0.5
		}
	}
	Material: 21, "Material::Glass", "" {
		Version: 102
		ShadingModel: "phong"
		Properties70:  {
			P: "SpecularColor", "Color", "", "A", 1, 1, 1
		}
	}
	Texture: 30, "Texture::bricks", "" {
		Type: "TextureVideoClip"
		Version: 202
		TextureName: "Texture::bricks"
		FileName: "C:\art\Brick Wall.PNG"
		RelativeFilename: "art\Brick Wall.PNG"
	}
	Model: 40, "Model::Quads", "Mesh" {
		Version: 232
		Properties70:  {
			P: "Lcl Translation", "Lcl Translation", "", "A", 0, 0, 7
		}
	}
}
Connections:  {
	C: "OO", 40, 0
	C: "OO", 10, 40
	C: "OO", 20, 40
	C: "OO", 21, 40
	C: "OP", 30, 20, "DiffuseColor"
}
)";
} // namespace

TEST_F(TaFBXImporterTest, MaterialPiecesMergeBackIntoOneMesh)
{
    WriteText("two.fbx", TWO_MATERIAL_QUADS);
    CScopedManager manager;
    std::string error;
    CTaFBXScene* scene = LoadScene(manager.Get(), Path("two.fbx"), &error);
    ASSERT_NE(scene, nullptr) << error;
    const CTaFBXNode* node = scene->FindNodeByName("Quads");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(scene->GetRootNode()->GetChildCount(), 1);
    EXPECT_NEAR(node->EvaluateGlobalTransform().GetT()[2], 7.0, 1e-6);
    const CTaFBXMesh* mesh = node->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // One mesh of both quads; each corner a control point of its own.
    EXPECT_EQ(mesh->GetControlPointsCount(), 8);
    ASSERT_EQ(mesh->GetPolygonCount(), 2);
    for (int p = 0; p < 2; ++p)
    {
        ASSERT_EQ(mesh->GetPolygonSize(p), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(mesh->GetPolygonVertex(p, k), 4 * p + k);
    }
    // Slots in order of first use: the first quad uses the file's slot 1,
    // Glass, so Glass comes first here.
    ASSERT_EQ(node->GetMaterialCount(), 2);
    EXPECT_STREQ(node->GetMaterial(0)->GetName(), "Glass");
    EXPECT_STREQ(node->GetMaterial(1)->GetName(), "Brick");
    const CTaFBXLayerElementMaterial* slots = mesh->GetElementMaterial();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->GetMappingMode(), e_fbx_mapping_by_polygon);
    ASSERT_EQ(slots->GetIndexArray().GetCount(), 2);
    for (int p = 0; p < 2; ++p)
    {
        SCOPED_TRACE(p);
        int slot = -1;
        ASSERT_TRUE(slots->GetIndexArray().GetAt(p, slot));
        EXPECT_EQ(slot, p);
        // Quad p lies at z = p; its normals (+Z, then +Y) follow its corners.
        const int corner = mesh->GetPolygonVertex(p, 0);
        EXPECT_EQ(mesh->GetControlPointAt(corner)[2], static_cast<double>(p));
        CTaFBXVector4 normal;
        ASSERT_TRUE(mesh->GetElementNormal()->GetDirectArray().GetAt(corner, normal));
        EXPECT_EQ(normal, p == 0 ? CTaFBXVector4(0, 0, 1, 0) : CTaFBXVector4(0, 1, 0, 0));
    }
    EXPECT_EQ(mesh->GetElementNormal()->GetMappingMode(), e_fbx_mapping_by_control_point);
    const CTaFBXProperty diffuse = node->GetMaterial(1)->FindProperty("DiffuseColor");
    ASSERT_EQ(diffuse.GetSrcFileTextureCount(), 1);
    EXPECT_STREQ(diffuse.GetSrcFileTexture(0)->GetRelativeFileName(), "art\\Brick Wall.PNG");
    EXPECT_TRUE(node->GetMaterial(0)->FindProperty("SpecularColor").IsValid());
    EXPECT_EQ(node->GetMaterial(0)->FindProperty("DiffuseColor").GetSrcFileTextureCount(), 0);

    // Triangulated: two fans of two, slots following their polygons.
    CTaFBXGeometryConverter* converter = CTaFBXGeometryConverter::Create(manager.Get(), "");
    const CTaFBXMesh* triangles = converter->TriangulateMesh(mesh, false);
    ASSERT_EQ(triangles->GetPolygonCount(), 4);
    EXPECT_EQ(triangles->GetPolygonVertex(3, 0), 4);
    EXPECT_EQ(triangles->GetPolygonVertex(3, 1), 6);
    EXPECT_EQ(triangles->GetPolygonVertex(3, 2), 7);
    int first = -1, last = -1;
    ASSERT_TRUE(slots->GetIndexArray().GetAt(1, first));
    ASSERT_TRUE(triangles->GetElementMaterial()->GetIndexArray().GetAt(3, last));
    EXPECT_EQ(first, last);
}
