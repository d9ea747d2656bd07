// The light pre-pass renderer's tests: the material fixture with the layer
// manager's frame-buffer texture, the keyboard released, entities built in
// code from triangle lists, each sub-mesh carrying the four materials of one
// material node (main, normal-depth, shadow, light pre-pass final).
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "interaction/TaInputDeviceKeyboard.h"
#include "interaction/TaInputDriver.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaMesh.h"
#include "render/TaLayerKindTestSupport.h"
#include "render/TaLightPrePassRenderer.h"
#include "render/TaMaterialTestSupport.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

namespace ta_lpp_test
{

using namespace ta_material_test;

// Builds small scenes in code and renders them with the light pre-pass renderer. A test starts the
// fixture, loads a set of four materials, hands it to a sub-mesh, groups sub-meshes into an
// entity, and then runs a frame over the entities made so far. The helpers return raw pointers,
// while the fixture's containers own the objects until TearDown. Entities point to meshes, meshes
// to sub-meshes and sub-meshes to materials, so each stage must outlive the one built on it.
class CTestEntity : public ta_render_test::TTestKind<CTaEntity3>
{
public:
    using TTestKind::TTestKind;
};

// The four materials of one node.
struct SMaterials
{
    // Borrowed pointers into m_materials, valid until TearDown; copying the struct shares the same
    // four materials.
    CTaMaterial* Main = nullptr;
    CTaMaterial* NormalDepth = nullptr;
    CTaMaterial* Shadow = nullptr;
    CTaMaterial* Final = nullptr;
};

class LppFixture : public MaterialFixture
{
protected:
    void StartLpp(ETaRenderBackEnd backEnd, const std::vector<std::pair<std::string, std::string>>& effects,
                  bool entity, unsigned width, unsigned height, const CTaDisplayOptions& options)
    {
        CTaGlobalSettings::GetInstance()->SetDisplayOptions(options);
        StartWith(backEnd, effects, entity, width, height);
        // A fatal assertion in StartWith returns only from StartWith, so without this check the
        // set-up would carry on with a driver that failed to start.
        if (HasFatalFailure())
            return;
        // Set a second time so that these options are the ones in force after start-up, whatever
        // happened to the settings meanwhile.
        CTaGlobalSettings::GetInstance()->SetDisplayOptions(options);
        CTaLayerManager::GetInstance()->Initialize();
        m_pLayer = std::make_unique<CTaLayer>(CTaIdentifier("lpp_layer"));
    }
    void TearDown() override
    {
        // The keyboard belongs to the input driver singleton, which outlives the fixture, so a key
        // left pressed would still be down in the next test.
        Keyboard()->SetPressed(CTaInputDeviceKeyboard::EKey(CTaLightPrePassRenderer::KEY_FXAA), false);
        Keyboard()->SetPressed(CTaInputDeviceKeyboard::EKey(CTaLightPrePassRenderer::KEY_NO_SSAO), false);
        // Users go before what they point to: entities before the layer and meshes, meshes before
        // sub-meshes, sub-meshes before materials. The base TearDown comes last because it deletes
        // the texture and material managers and shuts the driver fixture down.
        m_entities.clear();
        m_pLayer.reset();
        m_meshes.clear();
        m_subMeshes.clear();
        m_materials.clear();
        CTaLayerManager::GetInstance()->Release();
        CTaLightManager::GetInstance()->ClearVisibleLights();
        MaterialFixture::TearDown();
    }

    static CTaInputDeviceKeyboard* Keyboard()
    {
        return static_cast<CTaInputDeviceKeyboard*>(
            CTaInputDriver::GetInstance()->GetDevice(TA_INPUT_DEVICE_KEYBOARD));
    }

    // The four materials of one node of that effect and technique.
    SMaterials Materials(const std::string& effect, const std::string& parameters = "",
                         const std::string& technique = "DefaultTechnique")
    {
        const std::string node = MaterialNode("m", effect, parameters, technique);
        SMaterials materials;
        // The same node text is parsed afresh for each kind, so the four are separate objects that
        // differ by class. Each lives on the heap, which keeps its address fixed as the container
        // grows.
        m_materials.push_back(std::make_unique<CTaMaterial>(Load<CTaMaterial>(node)));
        materials.Main = m_materials.back().get();
        m_materials.push_back(std::make_unique<CTaMaterialNormalDepth>(Load<CTaMaterialNormalDepth>(node)));
        materials.NormalDepth = m_materials.back().get();
        m_materials.push_back(std::make_unique<CTaMaterialShadow>(Load<CTaMaterialShadow>(node)));
        materials.Shadow = m_materials.back().get();
        m_materials.push_back(std::make_unique<CTaMaterialLightPrePassFinal>(Load<CTaMaterialLightPrePassFinal>(node)));
        materials.Final = m_materials.back().get();
        return materials;
    }

    // A sub-mesh of those vertices and triangles with the four materials.
    CTaSubMesh* SubMesh(const std::vector<STaSubMeshVertex>& vertices, const std::vector<uint16_t>& indices,
                        const SMaterials& materials)
    {
        m_subMeshes.emplace_back(CTaIdentifier("lpp_submesh"));
        CTaSubMesh* subMesh = &m_subMeshes.back();
        // Three indices make a triangle, so 6 indices give 2; a remainder would be dropped by the
        // division. No vertex data is passed here, only the count, and the vertices are copied in
        // through the mapping below.
        subMesh->CreateDriverObjectsFromMemory(int(vertices.size()), int(indices.size() / 3), nullptr,
                                               indices.data(), false);
        void* mapped = subMesh->MapVertices();
        // ASSERT macros cannot be used in a function that returns a value, so a failed mapping is
        // recorded here and the test below guards the copy.
        EXPECT_NE(nullptr, mapped);
        if (mapped)
        {
            std::memcpy(mapped, vertices.data(), vertices.size() * sizeof(STaSubMeshVertex));
            subMesh->UnmapVertices();
        }
        subMesh->SetMaterial(CTaSubMesh::e_material_main, materials.Main);
        subMesh->SetMaterial(CTaSubMesh::e_material_normal_depth, materials.NormalDepth);
        subMesh->SetMaterial(CTaSubMesh::e_material_shadow, materials.Shadow);
        subMesh->SetMaterial(CTaSubMesh::e_material_light_pre_pass_final, materials.Final);
        return subMesh;
    }
    // One triangle, enough for the recorded passes.
    CTaSubMesh* Triangle(const SMaterials& materials)
    {
        std::vector<STaSubMeshVertex> vertices(3);
        // Corners come out as (0,0,0), (1,0,0) and (0,1,0) for v = 0, 1 and 2, a right triangle in
        // the z = 0 plane with all texture coordinates zero.
        for (int v = 0; v < 3; ++v)
            vertices[size_t(v)] = {{float(v == 1), float(v == 2), 0.0f}, {0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        return SubMesh(vertices, {0, 1, 2}, materials);
    }
    // A shown entity in the test layer at `position` drawing those sub-meshes.
    CTestEntity* Entity(const std::vector<CTaSubMesh*>& subMeshes, const CTaVector3& position = CTaVector3(0, 0, 0))
    {
        // Each entity gets a mesh of its own, yet the same sub-mesh may be listed for several
        // entities.
        m_meshes.emplace_back(CTaIdentifier("lpp_mesh"));
        for (CTaSubMesh* subMesh : subMeshes)
            m_meshes.back().AddSubMesh(subMesh);
        m_entities.push_back(std::make_unique<CTestEntity>("lpp_entity", &m_calls));
        CTestEntity* entity = m_entities.back().get();
        entity->SetRelativePosition(position, true);
        entity->SetMesh(&m_meshes.back());
        entity->SetLayer(m_pLayer.get());
        return entity;
    }
    // Files every entity of the test, sorts and renders.
    void Frame(CTaLightPrePassRenderer& renderer)
    {
        // Emptying the renderer first lets a test call this repeatedly without filing an entity
        // twice. Entities are filed in creation order.
        renderer.Clear();
        for (const std::unique_ptr<CTestEntity>& entity : m_entities)
            renderer.AddEntity(entity.get());
        renderer.Sort();
        renderer.Render();
    }

    ta_render_test::CallList m_calls;
    std::deque<std::unique_ptr<CTaMaterial>> m_materials;
    // A deque keeps the addresses of its elements when it grows at the end, which the pointers
    // handed out by SubMesh and Entity rely on; a vector could move them.
    std::deque<CTaSubMesh> m_subMeshes;
    std::deque<CTaMesh> m_meshes;
    std::vector<std::unique_ptr<CTestEntity>> m_entities;
    std::unique_ptr<CTaLayer> m_pLayer;
};

}  // namespace ta_lpp_test
