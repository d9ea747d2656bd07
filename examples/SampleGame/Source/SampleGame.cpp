// The sample game: what a game is to the runtime launcher (TaRuntime
// libSampleGame.so --folder <game>). Its entry sets the hooks and hands the
// display's properties to TaMain.
//
// After the engine's start-up it loads the level "Courtyard" through the
// level manager and builds the yard scene of SampleScene.h through the game
// API: the light through the global settings, the yard and two coloured
// boxes as 3D entities of the level's default layer, the eye as a camera of
// the game's own, the shadow camera along the sun. It plays the sound
// "click" at its first update and counts its updates; before the engine
// shuts down it saves that count as the save "progress" of the first user
// profile (4 bytes, little-endian) and removes what it built.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "SampleScene.h"
#include "app/TaApplication.h"
#include "app/api/TaApplication.h"
#include "app/api/TaCamera.h"
#include "app/api/TaEntity3.h"
#include "app/api/TaGlobalSettings.h"
#include "app/api/TaLayer.h"
#include "app/api/TaLight.h"
#include "app/api/TaMain.h"
#include "app/api/TaMesh.h"
#include "app/api/TaObject.h"
#include "app/api/TaSound.h"
#include "app/api/TaUser.h"
#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCameraManager.h"
#include "objects/TaMesh.h"
#include "objects/TaSubMesh.h"
#include "render/TaMaterial.h"
#include "render/TaTexture.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"

namespace
{

namespace scene = sample_scene;

void Say(const char* format, const char* text = "")
{
    TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, format, text);
}
void Warn(const char* format, const char* text = "")
{
    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, format, text);
}

CTaVector3 Vector(const float (&v)[3]) { return CTaVector3(v[0], v[1], v[2]); }

// The jump of the player's box: its height at the top, in world units, and
// its time from take-off to landing, in seconds.
constexpr float kJumpHeight = 1.5f;
constexpr float kJumpTime = 0.6f;
// The longest step of the game's clock, in seconds: a slow frame (a
// software renderer, a debugger) slows the game down instead of skipping it.
constexpr float kLongestStep = 1.0f / 30.0f;
// The player's box: the first of the scene's boxes.
constexpr int kPlayerBox = 0;

// What the game built, removed again before the engine shuts down.
struct SGame
{
    int Updates = 0;        // the updates run, paused ones left out
    bool Paused = false;
    int PausedUpdates = 0;  // of the current pause
    float JumpClock = -1.0f;  // seconds into the jump; negative on the ground
    float JumpTop = 0.0f;     // the highest the box's entity stood in this jump
    TaEntity3* PlayerBox = nullptr;
    TaCamera* Eye = nullptr;
    TaCamera* PreviousEye = nullptr;       // the runtime's 3D camera
    CTaCamera* PreviousCurrent = nullptr;  // the camera manager's
    std::vector<TaEntity3*> Entities;
    // Destroyed in this order: meshes, their sub-meshes, their materials.
    std::vector<std::unique_ptr<CTaMaterial>> Materials;
    std::vector<std::unique_ptr<CTaSubMesh>> SubMeshes;
    std::vector<std::unique_ptr<CTaMesh>> Boxes;
};
SGame* g_pGame = nullptr;

const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }

// The four materials of one material node drawing `diffuse` with the
// standard entity effect, owned by the game.
bool BoxMaterials(const char* diffuse, CTaMaterial* (&out)[CTaSubMesh::e_material_count])
{
    const std::string node =
        std::string("<material name='sample_box' effect_file_name='entity_standard.fx' "
                    "current_technique='DefaultTechnique'><parameter_list>"
                    "<parameter name='DiffuseMap' type='bitmap' file_name='") +
        diffuse +
        "'/><parameter name='NormalMap' type='bitmap' file_name='_nomap_nrm.tga'/>"
        "<parameter name='SpecularMap' type='bitmap' file_name='_nomap_black.tga'/>"
        "<parameter name='SelfIllumMap' type='bitmap' file_name='_nomap_black.tga'/>"
        "<parameter name='OpacityMap' type='bitmap' file_name='_nomap_white.tga'/>"
        "</parameter_list></material>";
    CTaScriptTree tree;
    if (!CTaScriptTreeSerializerXML().Parse(tree, TTaString<char>(node.c_str())))
        return false;
    CTaMaterial* made[CTaSubMesh::e_material_count] = {};
    made[CTaSubMesh::e_material_main] = new CTaMaterial();
    made[CTaSubMesh::e_material_normal_depth] = new CTaMaterialNormalDepth();
    made[CTaSubMesh::e_material_shadow] = new CTaMaterialShadow();
    made[CTaSubMesh::e_material_light_pre_pass_final] = new CTaMaterialLightPrePassFinal();
    bool loaded = true;
    for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
    {
        g_pGame->Materials.emplace_back(made[m]);
        loaded = made[m]->LoadFromStream(tree.GetRootNode()) && loaded;
        out[m] = made[m];
    }
    return loaded;
}

// One box: its five faces (not the bottom), each wound both ways, drawing a
// one-colour texture of its own.
CTaMesh* Box(int index)
{
    const scene::SBox& box = scene::kBoxes[index];
    char texture[32];
    std::snprintf(texture, sizeof(texture), "sample_box%d.tga", index);
    const uint32_t pixel = 0xFF000000u | box.colour;
    const uint32_t pixels[4] = {pixel, pixel, pixel, pixel};
    if (!CTaTextureManager::GetInstance()->Find(TTaString<char>(texture)))
    {
        CTaTexture* made = new CTaTexture(CTaIdentifier(texture));
        if (!made->LoadFromMemory(2, 2, pixels))
        {
            delete made;
            return nullptr;
        }
        CTaTextureManager::GetInstance()->AddObject(made, texture);
    }
    CTaMaterial* materials[CTaSubMesh::e_material_count] = {};
    if (!BoxMaterials(texture, materials))
        return nullptr;

    std::vector<STaSubMeshVertex> vertices;
    std::vector<uint16_t> indices;
    const float normals[5][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    for (const float(&n)[3] : normals)
    {
        // Axis a across the face (u), c = n × a (v), half-extents along them.
        const float a[3] = {n[2] != 0 ? 1.0f : 0.0f, 0.0f, n[2] != 0 ? 0.0f : 1.0f};
        const float c[3] = {n[1] * a[2] - n[2] * a[1], n[2] * a[0] - n[0] * a[2], n[0] * a[1] - n[1] * a[0]};
        float centre[3], extent[3];
        for (int i = 0; i < 3; ++i)
        {
            extent[i] = (box.hi[i] - box.lo[i]) / 2;
            centre[i] = (box.lo[i] + box.hi[i]) / 2 + n[i] * extent[i];
        }
        const float ea = std::fabs(a[0] * extent[0] + a[1] * extent[1] + a[2] * extent[2]);
        const float ec = std::fabs(c[0] * extent[0] + c[1] * extent[1] + c[2] * extent[2]);
        const uint16_t base = uint16_t(vertices.size());
        for (int corner = 0; corner < 4; ++corner)
        {
            const float sa = (corner & 1) ? ea : -ea, sc = (corner & 2) ? ec : -ec;
            STaSubMeshVertex vertex = {};
            for (int i = 0; i < 3; ++i)
            {
                vertex.Position[i] = centre[i] + a[i] * sa + c[i] * sc;
                vertex.Normal[i] = n[i];
            }
            vertex.UV[0] = (corner & 1) ? 1.0f : 0.0f;
            vertex.UV[1] = (corner & 2) ? 1.0f : 0.0f;
            vertices.push_back(vertex);
        }
        for (uint16_t i : {0, 1, 2, 2, 1, 3, 0, 2, 1, 1, 2, 3})
            indices.push_back(uint16_t(base + i));
    }

    // A mesh of the game's own sub-mesh (the shadow renderer draws meshes,
    // not dynamic meshes).
    g_pGame->SubMeshes.push_back(std::make_unique<CTaSubMesh>(CTaIdentifier(texture)));
    CTaSubMesh* subMesh = g_pGame->SubMeshes.back().get();
    subMesh->CreateDriverObjectsFromMemory(unsigned(vertices.size()), unsigned(indices.size() / 3), nullptr,
                                           indices.data(), false);
    void* mapped = subMesh->MapVertices();
    if (!mapped)
        return nullptr;
    std::copy(vertices.begin(), vertices.end(), static_cast<STaSubMeshVertex*>(mapped));
    subMesh->UnmapVertices();
    for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
        subMesh->SetMaterial(CTaSubMesh::EMaterial(m), materials[m]);
    g_pGame->Boxes.push_back(std::make_unique<CTaMesh>(CTaIdentifier(texture)));
    g_pGame->Boxes.back()->AddSubMesh(subMesh);
    return g_pGame->Boxes.back().get();
}

// The light of the scene: the sun, the ambient light and the fog.
void Light()
{
    TaGlobalSettings::EnableVerticalFog();
    TaGlobalSettings::SetVerticalFogColor(
        CTaRGBA<float>(scene::kFogColour[0], scene::kFogColour[1], scene::kFogColour[2], 1.0f));
    TaGlobalSettings::SetVerticalFogStart(scene::kFogStart);
    TaGlobalSettings::SetVerticalFogEnd(scene::kFogEnd);
    TaGlobalSettings::SetDirectionalLightVector(Vector(scene::kSunVector));
    TaGlobalSettings::SetDirectionalLightColor(
        CTaRGBA<float>(scene::kSunColour[0], scene::kSunColour[1], scene::kSunColour[2], scene::kSunColour[3]));
    TaGlobalSettings::SetAmbientLightColor(CTaRGBA<float>(scene::kAmbient, scene::kAmbient, scene::kAmbient, 1.0f));
    if (g_pApplication && !scene::kAmbientOcclusion)
        g_pApplication->GetLightPrePassRenderer().DisableSSAO();
    // The level's own lights are not part of the scene.
    CTaArray<TaLight*> lights;
    TaLight::GetLightArray(Global(), lights);
    for (int i = 0; i < lights.GetCount(); ++i)
        TaLight::SetActive(lights[i], false);
}

// The eye, made by the game and current for the 3D node and the camera
// manager.
void Eye()
{
    TaCamera* eye = TaCamera::Create(Global(), CTaIdentifier("sample_eye"), false);
    TaCamera::SetProjectionPerspective(eye);
    TaCamera::SetPosition(eye, Vector(scene::kEye));
    TaCamera::SetTarget(eye, Vector(scene::kTarget));
    TaCamera::SetUp(eye, CTaVector3(0.0f, 0.0f, 1.0f));
    TaCamera::SetNearPlaneDistance(eye, scene::kNear);
    TaCamera::SetFarPlaneDistance(eye, scene::kFar);
    TaCamera::SetFovY(eye, scene::kFovY);
    TaCamera::SetViewport(eye, float(scene::kWidth), float(scene::kHeight));
    g_pGame->PreviousEye = TaCamera::GetCamera3D();
    g_pGame->PreviousCurrent = CTaCameraManager::GetInstance()->GetCurrentCamera();
    TaCamera::SetCurrentCamera(eye);
    TaCamera::SetCurrent3D(eye);
    g_pGame->Eye = eye;
}

// The shadow camera: orthographic along the sun, over the yard.
void ShadowCamera()
{
    CTaCamera* camera = TaToEngine(TaShadow::GetCamera());
    if (!camera)
    {
        Warn("Sample game: no shadow camera");
        return;
    }
    CTaVector3 forward = Vector(scene::kSunVector);
    forward.Normalize();
    CTaVector3 right = forward.CrossProduct(CTaVector3(0.0f, 0.0f, 1.0f));
    right.Normalize();
    const CTaVector3 up = right.CrossProduct(forward);
    const CTaVector3 eye = forward * -scene::kShadowDistance;
    // Row vectors: the columns are the camera's axes in the world, the last
    // row takes the eye to the origin.
    CTaMatrix44 view(1);
    const CTaVector3 axes[3] = {right, up, forward};
    for (int c = 0; c < 3; ++c)
    {
        view(0, c) = axes[c].x;
        view(1, c) = axes[c].y;
        view(2, c) = axes[c].z;
        view(3, c) = -eye.DotProduct(axes[c]);
    }
    const float size = float(scene::kShadowSize);
    CTaMatrix44 projection(1);
    // A square target: the same half-extent across and up.
    projection(0, 0) = 1.0f / scene::kShadowHalf;
    projection(1, 1) = 1.0f / scene::kShadowHalf;
    projection(2, 2) = 1.0f / (scene::kShadowFar - scene::kShadowNear);
    projection(3, 2) = -scene::kShadowNear / (scene::kShadowFar - scene::kShadowNear);
    camera->SetZNear(scene::kShadowNear);
    camera->SetZFar(scene::kShadowFar);
    camera->SetViewMatrix(view);
    camera->SetProjectionMatrix(projection);
    camera->SetViewport(size, size);
    camera->Update();
}

// The yard and the boxes, entities of the level's default layer.
void Entities()
{
    TaLayer* layer = TaLayer::Find(TAID::GetSingleton()->layer_default);
    if (!layer)
    {
        Warn("Sample game: no layer \"%s\"", "layer_default");
        return;
    }
    TaMesh* yard = TaMesh::Find(CTaIdentifier(scene::kYardMesh));
    if (!yard)
        Warn("Sample game: no mesh \"%s\"", scene::kYardMesh);
    else
    {
        // The imported materials are drawn with the technique their list
        // names, not the untextured one a mesh starts its materials on.
        CTaMesh* mesh = TaToEngine(yard);
        for (int i = 0; i < mesh->GetSubMeshCount(); ++i)
            for (int m = 0; m < CTaSubMesh::e_material_count; ++m)
                if (CTaMaterial* material = mesh->GetSubMesh(i)->GetMaterial(CTaSubMesh::EMaterial(m)))
                    material->SetCurrentTechnique("DefaultTechnique");
        g_pGame->Entities.push_back(TaEntity3::CreateEntity3(
            Global(), CTaIdentifier("sample_yard"), layer, true, CTaVector3(0.0f, 0.0f, 0.0f),
            CTaEulerAngles(scene::kYardTurnX, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f), yard));
    }
    for (int b = 0; b < 2; ++b)
    {
        CTaMesh* box = Box(b);
        if (!box)
        {
            Warn("Sample game: box %s could not be built", b ? "1" : "0");
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof(name), "sample_box%d", b);
        g_pGame->Entities.push_back(TaEntity3::CreateEntity3(
            Global(), CTaIdentifier(name), layer, true, CTaVector3(0.0f, 0.0f, 0.0f),
            CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f), TaToHandle(box)));
        if (b == kPlayerBox)
            g_pGame->PlayerBox = g_pGame->Entities.back();
    }
}

void OnPostInitialize()
{
    g_pGame = new SGame();
    // TaLevel::Load does nothing: the level manager loads the level.
    CTaLevel* level = CTaLevelManager::GetInstance()->FindLevelByName(CTaIdentifier("Courtyard").DebugString());
    if (level)
        Say("Sample game: level \"%s\" loaded", "Courtyard");
    else
        Warn("Sample game: level \"%s\" not loaded", "Courtyard");
    Light();
    Eye();
    ShadowCamera();
    Entities();
}

// True when the first user's action was triggered this frame.
bool Triggered(const char* action)
{
    TaUser* user = TaUser::GetUser(0);
    return user && TaUser::HasTriggeredAction(user, CTaIdentifier(action));
}

void Fire()
{
    TaSound::Handle handle;
    TaSoundResource* click = TaSoundResource::Find(CTaIdentifier("click"));
    if (click && TaSound::PlaySFX(click, handle, false))
        Say("Sample game: playing \"%s\"", "click");
    else
        Warn("Sample game: could not play \"%s\"", "click");
}

// The player's box on its way: up and down a parabola over kJumpTime. The
// height it reached is read back from the entity, a frame late.
void Jump(float dt)
{
    TaObject* box = g_pGame->PlayerBox;
    if (!box || g_pGame->JumpClock < 0.0f)
        return;
    const float reached = TaObject::GetWorldPosition(box).z;
    g_pGame->JumpTop = reached > g_pGame->JumpTop ? reached : g_pGame->JumpTop;
    g_pGame->JumpClock += dt < kLongestStep ? dt : kLongestStep;
    const float s = g_pGame->JumpClock < kJumpTime ? g_pGame->JumpClock / kJumpTime : 1.0f;
    TaObject::SetPosition(box, 0.0f, 0.0f, 4.0f * kJumpHeight * s * (1.0f - s));
    if (s < 1.0f)
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", double(g_pGame->JumpTop));
    Say("Sample game: landed, the box rose %s", text);
    g_pGame->JumpClock = -1.0f;
}

void OnPreUpdate(float dt)
{
    if (!g_pGame)
        return;
    if (Triggered("pause"))
    {
        g_pGame->Paused = !g_pGame->Paused;
        if (g_pGame->Paused)
        {
            g_pGame->PausedUpdates = 0;
            Say("Sample game: paused");
        }
        else
        {
            char count[16];
            std::snprintf(count, sizeof(count), "%d", g_pGame->PausedUpdates);
            Say("Sample game: resumed after %s paused updates", count);
        }
    }
    if (g_pGame->Paused)
    {
        ++g_pGame->PausedUpdates;
        return;
    }
    ++g_pGame->Updates;
    if (Triggered("fire"))
        Fire();
    if (Triggered("jump") && g_pGame->JumpClock < 0.0f && g_pGame->PlayerBox)
    {
        Say("Sample game: jump");
        g_pGame->JumpClock = 0.0f;
        g_pGame->JumpTop = 0.0f;
    }
    Jump(dt);
}

void OnPreRelease()
{
    if (!g_pGame)
        return;
    const uint32_t count = uint32_t(g_pGame->Updates);
    uint8_t bytes[4] = {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    TaUser* user = TaUser::GetUser(0);
    if (user && TaUser::Save(user, "progress", bytes, 4))
        Say("Sample game: progress saved");
    else
        Warn("Sample game: progress not saved");

    for (TaEntity3* entity : g_pGame->Entities)
        if (entity)
            TaEntity3::Destroy(entity);
    if (g_pGame->Eye)
    {
        // The runtime's cameras back before the eye goes.
        TaCamera::SetCurrent3D(g_pGame->PreviousEye);
        TaCamera::SetCurrentCamera(TaToHandle(g_pGame->PreviousCurrent));
        TaCamera::Destroy(g_pGame->Eye);
    }
    delete g_pGame;
    g_pGame = nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int TaGameMain(void* instance)
{
    TaApplication::SetOnPostInitialize(&OnPostInitialize);
    TaApplication::SetOnPreUpdate(&OnPreUpdate);
    TaApplication::SetOnPreRelease(&OnPreRelease);
    TaDisplayProperties properties;
    properties.m_iWidth = sample_scene::kWidth;
    properties.m_iHeight = sample_scene::kHeight;
    properties.m_bScene3D = true;
    properties.m_bShadows = true;
    properties.m_bLightPrePass = true;
    return TaMain(instance, properties);
}
