// The mesh tests' fixture: sub-mesh files, material libraries and mesh
// descriptors written by the tests and registered with their managers on a
// display driver of the fixture's back-end.
#pragma once

#include "objects/TaMesh.h"

#include "core/TaId.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaLoaderSubMesh.h"
#include "objects/TaMeshManager.h"
#include "objects/TaSubMeshInstance.h"
#include "objects/TaSubMeshManager.h"
#include "objects/TaObjectsTestSupport.h"
#include "objects/TaSubMeshTestSupport.h"
#include "physics/TaPhysicsSpringSystem.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaMaterial.h"
#include "render/TaMaterialLibrary.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ta_mesh_test
{

namespace fs = std::filesystem;
using ta_test_support::LogCatcher;

// A material node on an effect (the collision shader makes a collider material).
inline std::string MaterialNode(const std::string& name, const std::string& effect = "entity_standard.fx")
{
    return "<material name='" + name + "' effect_file_name='" + effect +
           "' current_technique='DefaultTechnique'><parameter_list/></material>";
}

inline std::string Bones(int count, const std::string& type = "")
{
    std::string text = "<bone_list>";
    for (int b = 0; b < count; ++b)
        text += "<bone id='" + std::to_string(b) + "' name='b" + std::to_string(b) + "' parent='" +
                (b ? "b" + std::to_string(b - 1) : std::string()) + "' type='" + type + "'/>";
    return text + "</bone_list>";
}

inline std::string SubMeshNode(const std::string& file, const std::string& material)
{
    return "<sub_mesh file_name='Meshes\\" + file + ".submesh' material_name='" + material + "'/>";
}

// The effect "rec.fx" of the registered meshes' materials: two passes in
// the plain technique, one in the silhouette one (the mesh sets "Solid" on
// its materials).
inline const char* const kRecordingEffect =
    "<effect>\n"
    "<parameter name='mWorldViewProjection' type='float4x4'/>\n"
    "<parameter name='SelfIllumColor2' type='float4'/>\n"
    "<parameter name='DiffuseMap' type='texture'/>\n"
    "<parameter name='NormalMap' type='texture'/>\n"
    "<attribute name='inPosition' usage='POSITION' type='float3'/>\n"
    "<program name='P'><vertex><![CDATA[void main() { gl_Position = vec4(inPosition, 1.0) * mWorldViewProjection; "
    "}]]></vertex><pixel><![CDATA[void main() { ta_Target0 = SelfIllumColor2; }]]></pixel></program>\n"
    "<technique name='Solid'><pass program='P'/><pass program='P'/></technique>\n"
    "<technique name='SolidSilhouette'><pass program='P'/></technique>\n"
    "</effect>\n";

class MeshFiles : public ta_render_test::DisplayDriverFixture
{
protected:
    virtual ETaRenderBackEnd BackEnd() const { return TA_RENDER_BACKEND_RECORDING; }
    void SetUp() override
    {
        m_folder = ta_test_support::UniqueTestFolder("ta_mesh_");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "materials");
        ASSERT_TRUE(Start(BackEnd(), 64, 64));
        CTaMeshManager::GetInstance()->Initialize("", "");
    }
    void TearDown() override
    {
        m_trees.clear();
        CTaMeshDynamicManager::DeleteInstance();
        CTaMeshManager::DeleteInstance();
        CTaSubMeshManager::DeleteInstance();
        CTaMaterialManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    // A sub-mesh file registered with the sub-mesh manager: the positions,
    // one triangle, and with `bones` > 0 one influence of bone v on vertex v
    // (bone count `bones`).
    void AddSubMesh(const std::string& name, std::vector<CTaVector3> positions, int bones = 0)
    {
        while (positions.size() < 3 || static_cast<int>(positions.size()) < bones)
            positions.push_back(CTaVector3(0.0f, 0.0f, 0.0f));
        CTaLoaderSubMesh file;
        file.m_iVertexCount = static_cast<int32_t>(positions.size());
        file.m_iFlags = CTaLoaderSubMesh::e_flag_uv | (bones ? CTaLoaderSubMesh::e_flag_influences : 0);
        file.m_iTriangleCount = 1;
        file.m_vertices.resize(positions.size());
        for (size_t v = 0; v < positions.size(); ++v)
        {
            STaLoaderSubMeshVertex& vertex = file.m_vertices[v];
            vertex.Position[0] = positions[v].x;
            vertex.Position[1] = positions[v].y;
            vertex.Position[2] = positions[v].z;
            if (static_cast<int>(v) < bones)
                vertex.Influences.push_back(ta_submesh_test::MakeInfluence(
                    {static_cast<int32_t>(v), 1.0f, {vertex.Position[0], vertex.Position[1], vertex.Position[2]},
                     {0.0f, 0.0f, 1.0f}}));
        }
        file.m_triangles = {0, 1, 2};
        const fs::path path = m_folder / (name + ".submesh");
        ta_test_support::WriteFileBytes(path, ta_submesh_test::FileBytes(file));
        CTaSubMeshManager* manager = CTaSubMeshManager::GetInstance();
        ASSERT_TRUE(manager->AddObject(CTaSubMeshManager::CreateEmptyObject(path.string().c_str()),
                                       path.string().c_str()));
    }
    // A material library file of those material nodes, registered.
    void AddLibrary(const std::string& name, const std::string& materials)
    {
        const fs::path path = m_folder / "materials" / (name + ".materials");
        SaveSml("<material_library>" + materials + "</material_library>", path);
        CTaMaterialManager* manager = CTaMaterialManager::GetInstance();
        ASSERT_TRUE(manager->AddObject(CTaMaterialManager::CreateEmptyObject(path.string().c_str()),
                                       path.string().c_str()));
    }
    static void SaveSml(const std::string& xml, const fs::path& path)
    {
        CTaScriptTree tree;
        CTaScriptTreeSerializerXML reader;
        ASSERT_TRUE(reader.Parse(tree, xml.c_str())) << xml;
        CTaScriptTreeSerializerSML writer;
        ASSERT_TRUE(writer.Save(tree, path.string().c_str(), false));
    }
    // The root of a descriptor given as XML (kept until the test ends).
    const CTaScriptTreeNode* Root(const std::string& xml)
    {
        m_trees.push_back(std::make_unique<CTaScriptTree>());
        CTaScriptTreeSerializerXML reader;
        EXPECT_TRUE(reader.Parse(*m_trees.back(), xml.c_str())) << xml;
        return m_trees.back()->GetRootNode();
    }
    static std::string Mesh(const std::string& name, const std::string& body, const std::string& root = "mesh")
    {
        return "<" + root + " name='" + name + "'>" + body + "</" + root + ">";
    }
    // The usual library "hero" with a drawn material and a collider one,
    // and two skinned sub-meshes of 20 and 25 bones.
    void HeroPieces()
    {
        AddLibrary("hero", MaterialNode("skin") + MaterialNode("hull", "Collision.fx"));
        AddSubMesh("body", {CTaVector3(0, 0, 0)}, 20);
        AddSubMesh("head", {CTaVector3(0, 1, 0)}, 25);
    }
    // The shader manager on a folder holding "rec.fx" (release it with
    // CTaShaderManager::DeleteInstance before the driver goes).
    void StartRecordingEffect()
    {
        fs::create_directories(m_folder / "shaders");
        ta_test_support::WriteFileText(m_folder / "shaders" / "rec.fxb", kRecordingEffect);
        CTaShaderManager::GetInstance()->Initialize((m_folder / "shaders").string().c_str(), "", false);
    }
    // A mesh registered with the mesh manager under `name`, drawing one
    // sub-mesh of those positions (skinned by `bones` bones when above 0)
    // on the library's "skin" material, with the skeleton of `bones` bones
    // and the extra descriptor text.
    CTaMesh* RegisterMesh(const std::string& name, std::vector<CTaVector3> positions, int bones,
                          const std::string& extra = "", const std::string& parameters = "")
    {
        AddLibrary(name, "<material name='skin' effect_file_name='rec.fx' current_technique='Solid'><parameter_list>" +
                             parameters + "</parameter_list></material>");
        AddSubMesh(name + "_000", positions, bones);
        const fs::path path = m_folder / (name + ".mesh");
        SaveSml(Mesh(name, ta_mesh_test::SubMeshNode(name + "_000", "skin") + ta_mesh_test::Bones(bones) + extra),
                path);
        CTaMeshManager* manager = CTaMeshManager::GetInstance();
        EXPECT_TRUE(manager->AddObject(CTaMeshManager::CreateEmptyObject(path.string().c_str()), path.string().c_str()));
        CTaMesh* mesh = manager->FindMesh(CTaIdentifier(name.c_str()));
        EXPECT_NE(mesh, nullptr);
        return mesh;
    }
    static std::vector<std::string> Warnings(const LogCatcher& log) { return log.Matching("[WARNING]"); }

    fs::path m_folder;
    std::vector<std::unique_ptr<CTaScriptTree>> m_trees;
};

// Mesh files with the object managers started and "rec.fx" loaded: the
// fixture of the tests that place 3D entities over registered meshes.
class EntityMeshFiles : public MeshFiles
{
protected:
    void SetUp() override
    {
        MeshFiles::SetUp();
        if (HasFatalFailure())
            return;
        ta_objects_test::StartObjectManagers();
        StartRecordingEffect();
    }
    void TearDown() override
    {
        ta_objects_test::StopObjectManagers();
        // The frame-buffer texture goes before the device that made it.
        CTaLayerManager::GetInstance()->Release();
        CTaShaderManager::DeleteInstance();
        MeshFiles::TearDown();
    }
};

} // namespace ta_mesh_test
