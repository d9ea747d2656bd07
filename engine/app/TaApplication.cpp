/*
 * Brings the engine up, runs its frame loop and takes it down again. Start-up and shut-down are
 * numbered steps in StartStep and ReleaseStep; Initialize and Release run them in numeric order,
 * while Reinitialize follows two tables that leave part of the engine standing. The render graph
 * is built in one of those steps, so the camera setters check for nodes that may not exist yet.
 * MainLoop pumps window messages in two passes and then calls Tick, which updates the managers in
 * a fixed order, renders the current graph and presents. The loop lasts only while m_eStatus says
 * running.
 */
#include "app/TaApplication.h"

#include <sched.h>

#include <cstdlib>

#include "animation/TaAnimLayout.h"
#include "animation/TaAnimation.h"
#include "animation/TaAnimationPlugin.h"
#include "animation/TaMetaAnimation.h"
#include "app/TaDebugger.h"
#include "app/TaPluginManager.h"
#include "app/TaProfiler.h"
#include "app/TaUserManager.h"
#include "core/TaIdentifierManager.h"
#include "core/TaLog.h"
#include "core/TaSystemErrorManager.h"
#include "core/TaTimer.h"
#include "core/TaWorkerManager.h"
#include "files/TaDataSetResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "files/TaStringTableManager.h"
#include "interaction/TaDialogManager.h"
#include "interaction/TaGUIControlManager.h"
#include "interaction/TaInputDriver.h"
#include "interaction/TaInputManager.h"
#include "interaction/TaSoundDriver.h"
#include "interaction/TaSoundManager.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaFontManager.h"
#include "objects/TaLight.h"
#include "objects/TaMeshManager.h"
#include "objects/TaPath.h"
#include "objects/TaPointManager.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaRuler.h"
#include "objects/TaShape.h"
#include "objects/TaSpline2.h"
#include "objects/TaSpriteManager.h"
#include "objects/TaSubMeshManager.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "particles/TaSpecialEffectManager.h"
#include "physics/TaCollisionCharacterController.h"
#include "physics/TaCollisionManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaControllerGroup.h"
#include "physics/TaNavMeshFile.h"
#include "physics/TaNavigationMesh.h"
#include "physics/TaPathfinder.h"
#include "platform/window/TaWindowMessages.h"
#include "render/TaAnimatedTexture.h"
#include "render/TaBaseTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaDriverIndexBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaDynamicTexture.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVideoDriver.h"
#include "render/primitives/TaPrimitiveManager.h"
#include "scene/TaAttachManager.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLevelManager.h"

namespace
{

// --- the start-up of the resource kinds whose managers install none ------------

TTaString<char> First(const CTaArray<TTaString<char>>& paths)
{
    return paths.GetCount() ? paths[0] : TTaString<char>();
}

// Asks whether the manager exists before fetching it, so a shut-down after a partial start
// releases only what was made.
template <class TManager> void ReleaseIfMade()
{
    if (TManager::IsInstanced())
        TManager::GetInstance()->Release();
}

void InitializeShaders(const STaResourceKindPaths& paths)
{
    CTaShaderManager::GetInstance()->Initialize(First(paths.folders), First(paths.bigFiles), true);
}
void InitializeTextures(const STaResourceKindPaths& paths)
{
    CTaTextureManager::GetInstance()->Initialize(paths.folders, paths.bigFiles);
}
void InitializeAnimatedTextures(const STaResourceKindPaths& paths)
{
    CTaAnimatedTextureManager::GetInstance()->Initialize(First(paths.folders), First(paths.bigFiles));
}
void InitializeMaterials(const STaResourceKindPaths& paths)
{
    CTaMaterialManager::GetInstance()->Initialize(First(paths.folders), First(paths.bigFiles));
}
void InitializeShapes(const STaResourceKindPaths& paths)
{
    CTaShapeManager::GetInstance()->Initialize(First(paths.folders), First(paths.bigFiles));
}
void InitializePrefabResources(const STaResourceKindPaths& paths)
{
    CTaPrefabResourceManager::GetInstance()->Initialize(First(paths.folders), First(paths.bigFiles));
}

// Every kind's start-up installed: the subsystems' own, then the
// application's for the kinds that have none yet.
void InstallResourceKinds()
{
    // Has to run before step 9, the first one to start a resource kind through
    // TaInitializeResourceKind. A kind added to the engine needs its install call or its hooks
    // here before a start step can name it.
    TaInstallSoundResourceKind();
    TaInstallSpriteLibraryResourceKind();
    TaInstallFontResourceKind();
    TaInstallSubMeshResourceKind();
    TaInstallMeshResourceKind();
    TaInstallAnimationResourceKinds();
    TaInstallParticleResourceKinds();
    TaInstallMetaAnimationResourceKind();
    TaInstallNavMeshFileResourceKind();
    TaSetResourceKindHooks(e_resource_kind_shaders, &InitializeShaders, &ReleaseIfMade<CTaShaderManager>);
    TaSetResourceKindHooks(e_resource_kind_textures, &InitializeTextures, &ReleaseIfMade<CTaTextureManager>);
    TaSetResourceKindHooks(e_resource_kind_animated_textures, &InitializeAnimatedTextures,
                           &ReleaseIfMade<CTaAnimatedTextureManager>);
    TaSetResourceKindHooks(e_resource_kind_material_libraries, &InitializeMaterials,
                           &ReleaseIfMade<CTaMaterialManager>);
    TaSetResourceKindHooks(e_resource_kind_shapes, &InitializeShapes, &ReleaseIfMade<CTaShapeManager>);
    TaSetResourceKindHooks(e_resource_kind_prefab_resources, &InitializePrefabResources,
                           &ReleaseIfMade<CTaPrefabResourceManager>);
}

// --- log lines -----------------------------------------------------------------

void Line(const char* text) { TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "%s", text); }

const char kSeparator[] = "--------------------------------------------------------------------------------";

// A line that opens a section: 80 dashes before it.
void Section(const char* text)
{
    Line(kSeparator);
    Line(text);
}

// The pooled managers of start-up step 23 and shut-down step 34, in order,
// with their lines.
struct SPooledStep
{
    // A function rather than a pointer to the manager, so the constant tables below can be set up
    // before any manager exists; the instance is fetched when a step walks the table.
    CTaPooledObjectManager* (*manager)();
    const char* line;
    const char* reloadLine; // null: the same line
};

template <class TManager> CTaPooledObjectManager* Pooled() { return TManager::GetInstance(); }

// Start order of the pooled managers. The release table covers nine of these seventeen; the other
// eight have release steps of their own: 23, 24, 28 to 32 and 35. A manager added here needs one
// or the other.
const SPooledStep kPooledStartup[] = {
    {&Pooled<CTaPointManager>, "Initializing point manager", "Initialize point manager"},
    {&Pooled<CTaDummyAABB2Manager>, "Initializing dummy AABB2 manager", nullptr},
    {&Pooled<CTaDummyAABB3Manager>, "Initializing dummy AABB3 manager", nullptr},
    {&Pooled<CTaDummyCircleManager>, "Initializing dummy circle manager", nullptr},
    {&Pooled<CTaDummySphereManager>, "Initializing dummy sphere manager", nullptr},
    {&Pooled<CTaEntity2Manager>, "Initializing entity2 manager", nullptr},
    {&Pooled<CTaRulerManager>, "Initializing ruler manager", nullptr},
    {&Pooled<CTaSpline2Manager>, "Initializing spline2 manager", nullptr},
    {&Pooled<CTaTextZoneManager>, "Initializing text zone manager", nullptr},
    {&Pooled<CTaEntity3Manager>, "Initializing entity3 manager", nullptr},
    {&Pooled<CTaCameraManager>, "Initializing camera manager", nullptr},
    {&Pooled<CTaAnimationManager>, "Initializing animation manager", nullptr},
    {&Pooled<CTaCollisionSegmentManager>, "Initializing collision segment manager", nullptr},
    {&Pooled<CTaCollisionShapeManager>, "Initializing collision shape manager", nullptr},
    {&Pooled<CTaCollisionCharacterControllerManager>, "Initializing collision character controller manager",
     nullptr},
    {&Pooled<CTaLightManager>, "Initializing light manager", "Initializing light manager manager"},
    {&Pooled<CTaPrefabManager>, "Initializing prefab manager", "Initializing prefab manager manager"},
};

// These nine go in the reverse of their start order, so the animation manager is released first
// and the point manager last. Entity3 appears here and again in step 36, so its Release runs twice
// in a shut-down and must bear a second call.
const SPooledStep kPooledRelease[] = {
    {&Pooled<CTaAnimationManager>, "Releasing animation manager", nullptr},
    {&Pooled<CTaCameraManager>, "Releasing camera manager", nullptr},
    {&Pooled<CTaEntity3Manager>, "Releasing entity3 manager", nullptr},
    {&Pooled<CTaTextZoneManager>, "Releasing text zone manager", nullptr},
    {&Pooled<CTaDummySphereManager>, "Releasing dummy sphere manager", nullptr},
    {&Pooled<CTaDummyCircleManager>, "Releasing dummy circle manager", nullptr},
    {&Pooled<CTaDummyAABB3Manager>, "Releasing dummy AABB3 manager", nullptr},
    {&Pooled<CTaDummyAABB2Manager>, "Releasing dummy AABB2 manager", nullptr},
    {&Pooled<CTaPointManager>, "Release point manager", nullptr},
};

// The orders of Reinitialize: the shut-down steps of its release phase and
// the start-up steps of its start phase (the steps adapt themselves to the
// reload).
const int kReloadReleaseSteps[] = {1,  3,  4,  7,  6,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                   19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 34,
                                   35, 36, 37, 33, 38, 39, 40, 43, 44, 45, 46, 47, 48, 51, 52};
// Start steps 12, 13, 14, 37, 38, 43 and 46 are absent, matching the release steps left out above
// for the display window, video driver, animations, animation layouts, GUI controls and user
// manager. A step added to or dropped from one table needs a look at its partner in the other, or
// a manager may be started twice or stay released. The order also differs from a first start: 5
// follows 10, and the textures (20, 21) follow the layers and pooled managers (22, 23).
const int kReloadStartSteps[] = {1,  2,  3,  4,  6,  7,  8,  9,  10, 5,  11, 15, 16, 17,
                                 18, 19, 22, 23, 20, 21, 24, 25, 26, 27, 28, 29, 30, 31,
                                 32, 33, 34, 35, 36, 39, 40, 41, 42, 44, 45, 47, 48, 49};

} // namespace

CTaApplication* g_pApplication = nullptr;

CTaApplication::CTaApplication(const TTaString<char>& name, const TTaString<char>& genericResourcePath,
                               const TTaString<char>& resourcePath, const CTaDisplayOptions& options)
    : m_sName(name), m_lightPrePassRenderer(options)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    settings->SetGenericResourcePath(genericResourcePath);
    settings->SetResourcePath(resourcePath);
    // The caller may pass the settings' own options object; comparing addresses avoids assigning
    // it to itself.
    if (&settings->GetDisplayOptions() != &options)
        settings->SetDisplayOptions(options);
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    window->SetWidth(unsigned(options.m_iWidth));
    window->SetHeight(unsigned(options.m_iHeight));
}

CTaApplication::~CTaApplication()
{
    // Another application may have taken over the global pointer, which then must survive this
    // object's destruction.
    if (g_pApplication == this)
        g_pApplication = nullptr;
}

void CTaApplication::LogSection(const char* text) { Section(text); }

TTaString<char> CTaApplication::MapFilename(const char* name)
{
    // Plain concatenation: the resource path has to end with its separator, so "Data\" and "a.xml"
    // give "Data\a.xml".
    return CTaGlobalSettings::GetInstance()->GetResourcePath() + name;
}

TTaString<char> CTaApplication::MapGameFilename(const char* name)
{
    return CTaGlobalSettings::GetInstance()->GetResourcePath() + "Game\\" + name;
}

// --- cameras -------------------------------------------------------------------

void CTaApplication::SetCamera2D(CTaCamera* camera)
{
    // The camera is remembered even while there is no graph, but InitializeRenderGraph does not
    // pass it to the new node. After a start or a Reinitialize it has to be set again for the 2D
    // node to get it.
    m_pCamera2D = camera;
    if (m_p2DNode)
        m_p2DNode->SetCamera(camera);
    CTaCameraManager::GetInstance()->SetGame2dCamera(camera);
}

void CTaApplication::SetCameraGUI(CTaCamera* camera)
{
    m_pCameraGUI = camera;
    if (m_pGUINode)
        m_pGUINode->SetCamera(camera);
}

void CTaApplication::SetCamera3D(CTaCamera* camera)
{
    // Reaches further than the other two setters: the light pre-pass renderer, the camera manager,
    // the special effects and every existing layer follow this camera. Layers created after the
    // call are not covered, so they need the camera by another way or a new call.
    m_pCamera3D = camera;
    if (m_p3DNode)
        m_p3DNode->SetCamera(camera);
    m_lightPrePassRenderer.SetCamera(camera);
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    cameras->SetCurrentCamera(camera);
    cameras->SetGamePerspectiveCamera(camera);
    // No start step initialises the special effect manager; it happens here, again with each
    // camera set, and release step 26 undoes it.
    CTaSpecialEffectManager::GetInstance()->Initialize(camera);
    CTaLayerManager* layers = CTaLayerManager::GetInstance();
    for (int i = 0; i < layers->GetLayerCount(); ++i)
    {
        layers->GetLayer(i)->SetCameraDefault(camera);
        layers->GetLayer(i)->SetCameraShadow(m_shadowRenderer.GetCamera());
    }
}

// --- the default graph ---------------------------------------------------------

void CTaApplication::InitializeRenderGraph()
{
    // Each renderer node gets an edge straight to the graph's last node, in the order 3D, 2D, GUI,
    // debug. Without the 3D scene option no 3D node is made, and SetCamera3D and
    // ReleaseRenderGraph allow for a null one.
    CTaRenderGraphNodeShare* last = m_renderGraph.GetLastNode();
    if (CTaGlobalSettings::GetInstance()->GetDisplayOptions().m_bScene3D)
    {
        m_p3DNode = m_renderGraph.CreateNode3D(m_lightPrePassRenderer, m_shadowRenderer, m_renderer3D);
        m_renderGraph.CreateEdge(m_p3DNode, last);
    }
    m_p2DNode = m_renderGraph.CreateNodeRenderer(&m_renderer2D);
    m_renderGraph.CreateEdge(m_p2DNode, last);
    m_pGUINode = m_renderGraph.CreateNodeRenderer(&m_rendererGUI);
    m_renderGraph.CreateEdge(m_pGUINode, last);
    m_pDebugNode = m_renderGraph.CreateNodeRenderer(&m_rendererDebug);
    m_renderGraph.CreateEdge(m_pDebugNode, last);
    // Comes after the last edge so that the resources are made for the complete graph; only then
    // does the graph become current, and until then Render draws no graph.
    m_renderGraph.CreateResources();
    m_pCurrentGraph = &m_renderGraph;
}

void CTaApplication::ReleaseRenderGraph()
{
    // Cleared first so that Render cannot reach the graph while it is taken apart.
    m_pCurrentGraph = nullptr;
    // The shadow camera goes with the 3D node: the layers must not keep it.
    if (CTaCamera* shadowCamera = m_p3DNode ? m_p3DNode->GetShadowCamera() : nullptr)
    {
        // The shadow camera must be read before DestroyResources deletes the node that holds it.
        // Only layers still pointing at it are cleared; a layer given another shadow camera keeps
        // it.
        CTaLayerManager* layers = CTaLayerManager::GetInstance();
        for (int i = 0; i < layers->GetLayerCount(); ++i)
            if (layers->GetLayer(i)->GetCameraShadow() == shadowCamera)
                layers->GetLayer(i)->SetCameraShadow(nullptr);
    }
    m_renderGraph.DestroyResources();
    // The nodes were deleted with the graph's resources.
    m_p3DNode = nullptr;
    m_p2DNode = nullptr;
    m_pGUINode = nullptr;
    m_pDebugNode = nullptr;
}

// --- start-up and shut-down ----------------------------------------------------

void CTaApplication::Initialize()
{
    // A new start step needs this bound raised and, if a reload is to run it, an entry in
    // kReloadStartSteps.
    for (int step = 1; step <= 49; ++step)
        StartStep(step, false);
}

void CTaApplication::Release()
{
    for (int step = 1; step <= 53; ++step)
        ReleaseStep(step, false);
}

// Restarts the managers while the window, video driver and display driver stay up. The status goes
// from initializing to initialized and does not return to running by itself, so a MainLoop that is
// under way when this is called ends after its current pass and has to be entered again.
void CTaApplication::Reinitialize()
{
    for (int step : kReloadReleaseSteps)
        ReleaseStep(step, true);
    OnPostRelease();
    TaLogRelease();
    for (int step : kReloadStartSteps)
        StartStep(step, true);
}

void CTaApplication::StartStep(int step, bool reload)
{
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    // Read again for every step, so a resource path changed in OnPreInitialize (step 7) is used
    // from step 8 on.
    const TTaString<char> rp = settings->GetResourcePath();
    switch (step)
    {
    case 1: m_eStatus = e_status_initializing; break;
    case 2: TaLogInit("TaGameEditor"); break;
    case 3: CTaIdentifierManager::GetInstance()->Initialize(); break;
    case 4:
        CTaResourceManagerManager::GetInstance()->Initialize();
        InstallResourceKinds();
        break;
    case 5:
        Line(kSeparator);
        TaLog(TA_LOG_INFO, TA_LOG_TYPE_GENERAL, 0, "Initializing worker thread for %d threads", 0);
        CTaWorkerManager::GetInstance()->Create(0);
        break;
    case 6: CTaIdentifierManager::GetInstance()->LoadHashFile(rp + "HashMap.dat", false); break;
    // Runs with the log, identifiers and resource hooks in place but before any step has started a
    // resource kind, so it can still influence them. On a first start the worker manager has
    // already been created; on a reload step 5 comes only after step 10.
    case 7: OnPreInitialize(); break;
    case 8:
        Section("Initializing debugger");
        CTaDebugger::GetInstance()->Initialize();
        break;
    case 9:
        Section("Initializing managers");
        TaInitializeResourceKind(e_resource_kind_data_sets, reload);
        break;
    case 10:
        Section("Initializing sound manager");
        TaInitializeResourceKind(e_resource_kind_sounds, reload);
        CTaSoundManager::GetInstance()->LoadMetaDataFromXML(rp + "Settings\\sounds.sml");
        CTaSoundDriver::GetInstance()->Initialize(64, 3);
        CTaSoundDriver::GetInstance()->InitializeAudio3D();
        break;
    // Only stored here. A first start applies it in step 17, ahead of the string tables; a reload
    // applies it in step 18, after them. A reload also reads the platform's language anew, so a
    // language chosen while running is replaced by it.
    case 11: m_iStartLanguage = int32_t(CTaGlobalSettings::RetrievePlatformLanguage()); break;
    case 12:
        // Only the presence of the variable counts, not its value. The flag has to be set before
        // the window is opened in step 13 and before step 15 passes it to the display driver.
        if (std::getenv("SteamTenfoot"))
            CTaDisplayWindow::GetInstance()->SetFullscreen(true);
        break;
    case 13:
        Section("Initializing display window");
        CTaDisplayWindow::GetInstance()->Initialize(m_sName, m_hInstance);
        break;
    case 14:
        Section("Initializing video driver");
        CTaVideoDriver::GetInstance()->Initialize();
        break;
    case 15:
    {
        Section("Initializing display driver");
        // The display driver outlives a reload while the buffer and texture managers are started
        // again on top of it; release step 48 keeps to the same split and releases them in the
        // reverse order.
        CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
        if (!reload)
            CTaDisplayDriver::GetInstance()->Initialize(*window, window->IsFullscreen(),
                                                        settings->GetDisplayOptions().m_bDeviceOption);
        CTaDriverVertexBufferManager::GetInstance()->Initialize();
        CTaDriverIndexBufferManager::GetInstance()->Initialize();
        CTaDynamicTextureManager::GetInstance()->Initialize();
        CTaBaseTextureManager::GetInstance()->Initialize();
        CTaRenderTextureManager::GetInstance()->Initialize();
        break;
    }
    case 16:
        Section("Initializing profiler");
        CTaProfiler::GetInstance()->Initialize();
        break;
    case 17:
        Section("Initializing input driver");
        CTaInputManager::GetInstance()->Initialize(rp + "Settings\\", m_hInstance);
        if (!reload)
            settings->SetCurrentLanguage(ELanguageCode(m_iStartLanguage));
        break;
    case 18:
        Section("Initializing string table");
        TaInitializeResourceKind(e_resource_kind_string_tables, reload);
        // A reload applies the language once the string tables are back.
        if (reload)
            settings->SetCurrentLanguage(ELanguageCode(m_iStartLanguage));
        break;
    case 19: TaInitializeResourceKind(e_resource_kind_shaders, reload); break;
    case 20: TaInitializeResourceKind(e_resource_kind_textures, reload); break;
    case 21: TaInitializeResourceKind(e_resource_kind_animated_textures, reload); break;
    case 22:
        Section("Initializing layer manager");
        CTaLayerManager::GetInstance()->Initialize();
        break;
    case 23:
        for (const SPooledStep& pooled : kPooledStartup)
        {
            Line(reload && pooled.reloadLine ? pooled.reloadLine : pooled.line);
            pooled.manager()->Initialize();
        }
        break;
    case 24:
        Section("Initializing sprite manager");
        TaInitializeResourceKind(e_resource_kind_sprite_libraries, reload);
        TaInitializeResourceKind(e_resource_kind_fonts, reload);
        break;
    case 25:
        Section("Initializing material manager");
        TaInitializeResourceKind(e_resource_kind_material_libraries, reload);
        break;
    case 26:
        // Sub-meshes, meshes and skeleton animations start in this order and are released in the
        // opposite one by steps 18, 17 and 16.
        Section("Initializing submesh manager");
        TaInitializeResourceKind(e_resource_kind_sub_meshes, reload);
        break;
    case 27:
        Section("Initializing mesh manager");
        TaInitializeResourceKind(e_resource_kind_meshes, reload);
        break;
    case 28:
        Section("Initializing Skeleton animation manager");
        TaInitializeResourceKind(e_resource_kind_skeleton_animations, reload);
        break;
    case 29:
        Section("Initializing shape manager");
        TaInitializeResourceKind(e_resource_kind_shapes, reload);
        break;
    case 30:
        Section("Initializing particle system manager");
        // The two particle resource kinds start before the instance manager, and release step 15
        // takes the instance manager down before the kinds, so it is not left up without them.
        TaInitializeResourceKind(e_resource_kind_particle_systems, reload);
        TaInitializeResourceKind(e_resource_kind_bucket_presets, reload);
        CTaParticleSystemInstanceManager::GetInstance()->Initialize();
        break;
    case 31:
        Section("Initializing collision manager");
        CTaCollisionManager::GetInstance()->Initialize();
        break;
    case 32:
        Section("Initializing navigation mesh manager");
        CTaNavigationMeshManager::GetInstance()->Initialize();
        break;
    case 33:
        Section("Initializing pathfinder");
        CTaPathfinderManager::GetInstance()->Initialize();
        break;
    case 34:
        Section("Initializing path");
        CTaPathManager::GetInstance()->Initialize();
        break;
    case 35:
        Section("Initializing Group");
        CTaControllerGroupManager::GetInstance()->Initialize();
        break;
    case 36:
        Section("Initializing meta animation manager");
        TaInitializeResourceKind(e_resource_kind_meta_animations, reload);
        break;
    case 37:
        Section("Initializing animation resources manager");
        TaInitializeResourceKind(e_resource_kind_animations, reload);
        break;
    case 38:
        Section("Initializing animation layout resources manager");
        TaInitializeResourceKind(e_resource_kind_animation_layouts, reload);
        break;
    case 39:
        Section("Initializing billboard manager");
        CTaBillboardManager::GetInstance()->Initialize();
        break;
    case 40:
        Section("Initializing level manager");
        CTaLevelManager::GetInstance()->Initialize(rp + "Levels\\", rp + "BF-level.bf");
        TaInitializeResourceKind(e_resource_kind_nav_mesh_files, reload);
        break;
    case 41:
        Section("Initializing prefab manager");
        TaInitializeResourceKind(e_resource_kind_prefab_resources, reload);
        break;
    case 42:
        Section("Initializing dialog manager");
        CTaDialogManager::GetInstance()->Initialize();
        break;
    case 43:
        Section("Initializing GUI control manager");
        CTaGUIControlManager::GetInstance()->Initialize();
        break;
    case 44:
        Section("Initializing primitive manager");
        CTaPrimitiveManager::GetInstance()->Initialize();
        break;
    case 45:
        Section("Initializing default render graph");
        InitializeRenderGraph();
        break;
    case 46:
        Section("Initializing user manager");
        CTaUserManager::GetInstance()->Initialize(this, rp + "\\Settings\\");
        break;
    case 47:
        // Runs near the end so that plugins meet managers already started, and before
        // OnPostInitialize, which can therefore use the plugins. The animation plugin is
        // registered only on a first start: release step 2 is not in the reload table, so the
        // plugin manager is not released in between.
        CTaPluginManager::GetInstance()->Initialize(rp, rp + "BF-plugins-library.bf");
        if (!reload)
            TaRegisterAnimationPlugin();
        break;
    case 48: OnPostInitialize(); break;
    case 49: m_eStatus = e_status_initialized; break;
    default: break;
    }
}

// The numbers do not mirror those of StartStep, so a partner has to be found by the manager it
// touches; start step 30, for example, is undone by step 15. The reload flag changes only step 48;
// which steps a reload runs is decided by kReloadReleaseSteps.
void CTaApplication::ReleaseStep(int step, bool reload)
{
    switch (step)
    {
    case 1: OnPreRelease(); break;
    case 2:
        // Plugins go before the managers they may use, and the sounds are stopped after the
        // plugins' release so that a sound started during it is stopped too.
        Section("Releasing plugin manager");
        CTaPluginManager::GetInstance()->Release();
        CTaSoundManager::GetInstance()->StopAll();
        break;
    case 3: Section("Releasing managers"); break;
    case 4:
        Section("Shutting down resource manager manager");
        CTaResourceManagerManager::GetInstance()->Shutdown();
        break;
    case 5:
        Section("Releasing user manager");
        CTaUserManager::GetInstance()->Release();
        break;
    case 6:
        Section("Releasing default render graph");
        // The layer manager has to be released later, in step 13, because ReleaseRenderGraph still
        // walks the layers. A full shut-down does this before releasing the primitive manager, a
        // reload after it.
        ReleaseRenderGraph();
        break;
    case 7:
        Section("Releasing primitive manager");
        CTaPrimitiveManager::GetInstance()->Release();
        break;
    case 8:
        Section("Releasing dialog manager");
        CTaDialogManager::GetInstance()->Release();
        break;
    case 9:
        Section("Releasing GUI control manager");
        CTaGUIControlManager::GetInstance()->Release();
        break;
    case 10:
        Section("Releasing level manager");
        CTaLevelManager::GetInstance()->Release();
        break;
    case 11:
        // Steps 11 and 24 log the same text but release different managers: the prefab resources
        // here, the pooled prefab manager there.
        Section("Releasing prefab manager");
        TaReleaseResourceKind(e_resource_kind_prefab_resources);
        break;
    case 12:
    // A full shut-down and a reload both pass through 12 and 44, so the billboard manager is
    // released twice and its Release has to accept that.
    case 44:
        Section("Releasing billboard manager");
        CTaBillboardManager::GetInstance()->Release();
        break;
    case 13:
        Section("Releasing layer manager");
        CTaLayerManager::GetInstance()->Release();
        break;
    case 14:
        Section("Releasing collision manager");
        CTaCollisionManager::GetInstance()->Release();
        break;
    case 15:
        Section("Releasing particle system manager");
        CTaParticleSystemInstanceManager::GetInstance()->Release();
        TaReleaseResourceKind(e_resource_kind_particle_systems);
        TaReleaseResourceKind(e_resource_kind_bucket_presets);
        break;
    case 16:
        Section("Releasing Skeleton animation manager");
        TaReleaseResourceKind(e_resource_kind_skeleton_animations);
        break;
    case 17:
        Section("Releasing mesh manager");
        TaReleaseResourceKind(e_resource_kind_meshes);
        break;
    case 18:
        Section("Releasing submesh manager");
        TaReleaseResourceKind(e_resource_kind_sub_meshes);
        break;
    case 19:
        Section("Releasing sound manager");
        TaReleaseResourceKind(e_resource_kind_sounds);
        CTaSoundDriver::GetInstance()->Release();
        break;
    case 20:
        Section("Releasing material manager");
        TaReleaseResourceKind(e_resource_kind_material_libraries);
        break;
    case 21:
        Section("Releasing font manager");
        TaReleaseResourceKind(e_resource_kind_fonts);
        break;
    case 22:
        Section("Releasing texture manager");
        TaReleaseResourceKind(e_resource_kind_textures);
        TaReleaseResourceKind(e_resource_kind_animated_textures);
        break;
    case 23:
        Section("Releasing light manager");
        CTaLightManager::GetInstance()->Release();
        break;
    case 24:
        Section("Releasing prefab manager");
        CTaPrefabManager::GetInstance()->Release();
        break;
    case 25:
        Section("Releasing navmeshfile manager");
        TaReleaseResourceKind(e_resource_kind_nav_mesh_files);
        break;
    case 26:
        Section("Releasing special effect manager");
        CTaSpecialEffectManager::GetInstance()->Release();
        break;
    case 27:
        Section("Releasing sprite manager");
        TaReleaseResourceKind(e_resource_kind_sprite_libraries);
        break;
    case 28:
        Section("Releasing spline2 manager");
        CTaSpline2Manager::GetInstance()->Release();
        break;
    case 29:
        Section("Releasing ruler manager");
        CTaRulerManager::GetInstance()->Release();
        break;
    case 30:
        Section("Releasing collision character controller manager");
        CTaCollisionCharacterControllerManager::GetInstance()->Release();
        break;
    case 31:
        // No separator: steps 31 and 32 continue the log section that step 30 opens.
        Line("Releasing collision shape manager");
        CTaCollisionShapeManager::GetInstance()->Release();
        break;
    case 32:
        Line("Releasing collision segment manager");
        CTaCollisionSegmentManager::GetInstance()->Release();
        break;
    case 33:
        Section("Releasing path");
        CTaPathManager::GetInstance()->Release();
        break;
    case 34:
        for (const SPooledStep& pooled : kPooledRelease)
        {
            Line(pooled.line);
            pooled.manager()->Release();
        }
        break;
    case 35:
        Section("Releasing entity2 manager");
        CTaEntity2Manager::GetInstance()->Release();
        break;
    case 36:
        Section("Releasing entity3 manager");
        CTaEntity3Manager::GetInstance()->Release();
        break;
    case 37:
        Section("Releasing Group");
        CTaControllerGroupManager::GetInstance()->Release();
        break;
    case 38:
        Section("Releasing pathfinder");
        CTaPathfinderManager::GetInstance()->Release();
        break;
    case 39:
        Section("Releasing navigation mesh manager");
        CTaNavigationMeshManager::GetInstance()->Release();
        break;
    case 40:
        Section("Releasing meta animation manager");
        TaReleaseResourceKind(e_resource_kind_meta_animations);
        break;
    case 41:
        Section("Releasing animation resources manager");
        TaReleaseResourceKind(e_resource_kind_animations);
        break;
    case 42:
        Section("Releasing animation layout resources manager");
        TaReleaseResourceKind(e_resource_kind_animation_layouts);
        break;
    case 43:
        Section("Releasing string table manager");
        TaReleaseResourceKind(e_resource_kind_string_tables);
        break;
    case 45:
        Section("Releasing shader manager");
        TaReleaseResourceKind(e_resource_kind_shaders);
        break;
    case 46:
        Section("Releasing input driver");
        CTaInputManager::GetInstance()->Release();
        break;
    case 47:
        Section("Releasing profiler");
        CTaProfiler::GetInstance()->Release();
        break;
    case 48:
        Section("Releasing display driver");
        CTaRenderTextureManager::GetInstance()->Release();
        CTaBaseTextureManager::GetInstance()->Release();
        CTaDynamicTextureManager::GetInstance()->Release();
        CTaDriverIndexBufferManager::GetInstance()->Release();
        CTaDriverVertexBufferManager::GetInstance()->Release();
        // The device is dropped only in a full shut-down; a reload goes on with it in start step
        // 15. Steps 49 and 50 then close the video driver and the window, so 15, 14 and 13 are
        // undone in reverse.
        if (!reload)
            CTaDisplayDriver::GetInstance()->Release();
        break;
    case 49:
        Section("Releasing video driver");
        CTaVideoDriver::GetInstance()->Release();
        break;
    case 50:
        Section("Releasing display window");
        CTaDisplayWindow::GetInstance()->Release();
        break;
    case 51:
        Section("Releasing TRC");
        // Data sets are the first resource kind to start, in step 9, and the last to be released,
        // so they are there for the other kinds' own start and release.
        CTaSystemErrorManager::GetInstance()->Clear();
        TaReleaseResourceKind(e_resource_kind_data_sets);
        break;
    case 52:
        Section("Releasing debugger");
        CTaDebugger::GetInstance()->Release();
        break;
    case 53:
        // The hook comes before the log is closed so that it can still write to it.
        OnPostRelease();
        TaLogRelease();
        m_eStatus = e_status_none;
        break;
    default: break;
    }
}

// --- pause, activation ---------------------------------------------------------

void CTaApplication::Pause()
{
    // Pauses these three managers but not the frame loop: MainLoop tests m_bActive, not m_bPaused,
    // so Tick goes on. m_bPaused is a flag and not a count, so one Resume clears it after several
    // calls.
    CTaTextureManager::GetInstance()->Pause();
    CTaAnimatedTextureManager::GetInstance()->Pause();
    CTaParticleSystemInstanceManager::GetInstance()->Pause();
    m_bPaused = true;
}

void CTaApplication::Resume()
{
    CTaTextureManager::GetInstance()->Resume();
    CTaAnimatedTextureManager::GetInstance()->Resume();
    CTaParticleSystemInstanceManager::GetInstance()->Resume();
    m_bPaused = false;
}

void CTaApplication::OnActivate()
{
    m_bActive = true;
    CTaTimer::GetInstance()->Resume();
    CTaInputDriver::GetInstance()->Resume();
}

void CTaApplication::OnDeactivate()
{
    // From here MainLoop stops calling Tick while it keeps reading messages, which is how the
    // activating message can arrive.
    m_bActive = false;
    CTaTimer::GetInstance()->Pause();
    CTaInputDriver::GetInstance()->Pause();
}

// --- the main loop -------------------------------------------------------------

void CTaApplication::MainLoop()
{
    // Overwrites an earlier status, so a quit wanted before the loop starts must come through
    // ShouldQuit or a message. A quit noticed in a pass lets that pass finish, including its Tick.
    m_eStatus = e_status_running;
    STaWindowMessage message;
    while (m_eStatus == e_status_running)
    {
        if (CTaGlobalSettings::GetInstance()->ShouldQuit())
            m_eStatus = e_status_quit;

        // First pass: the thread's messages. An Escape character that the
        // platform turns up while this pass runs waits for the second pass;
        // one already waiting when the pass began is handled like any other.
        const uint32_t waiting = TaWindowGetQueuedMessageCount();
        // Counts messages as they are taken: with two waiting at the start, the first two are
        // handled whatever they are, and from the third on each character message is set aside.
        // That covers all characters, not just Escape, because the test is on the message kind
        // alone.
        uint32_t taken = 0;
        CTaArray<STaWindowMessage> later;
        while (TaWindowPeekMessage(message, 0, true))
        {
            if (taken++ >= waiting && message.Message == TA_WM_CHAR)
                later.Add(message);
            else
                HandleFirstPassMessage(message);
        }
        // Posted only after the first loop has emptied the queue; posting inside it would make the
        // peek return the same message again and again.
        for (const STaWindowMessage& deferred : later)
            TaWindowPostMessage(deferred.Window, deferred.Message, deferred.WParam, deferred.LParam);

        // Second pass: the display window's parent window (every message when
        // there is none).
        while (TaWindowPeekMessage(message, CTaDisplayWindow::GetInstance()->m_hParentWindow, true))
            HandleSecondPassMessage(message);

        // Without a device or while inactive the loop keeps polling messages and skips the frame,
        // so nothing is updated or drawn until both conditions hold.
        if (CTaDisplayDriver::GetInstance()->IsDeviceAvailable() && m_bActive)
            Tick();
    }
}

void CTaApplication::HandleFirstPassMessage(const STaWindowMessage& message)
{
    // The cursor relative to the window's centre, y up.
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    // Taken once per message from the window as it is now, not from the message itself. In an 800
    // x 600 window a cursor at (100, 50) gives x = 100 - 400 = -300 and y = (600 - 50) - 300 =
    // 250, and the centre gives (0, 0).
    const CTaVector2 cursor = window->GetCursorPosition();
    const float width = float(window->GetWidth());
    const float height = float(window->GetHeight());
    const float x = cursor.x - width * 0.5f;
    const float y = (height - cursor.y) - height * 0.5f;
    CTaGUIControlManager* gui = CTaGUIControlManager::GetInstance();
    CTaInputManager* input = CTaInputManager::GetInstance();
    switch (message.Message)
    {
    case TA_WM_QUIT: m_eStatus = e_status_quit; break;
    case TA_WM_DISPLAY_ACTIVATE: OnActivate(); break;
    case TA_WM_DISPLAY_DEACTIVATE: OnDeactivate(); break;
    // The left button acts as touch 0. The GUI is told before the input manager, and the mouse
    // messages handled here are not dispatched to the window as well.
    case TA_WM_LBUTTONDOWN:
        gui->Notify(CTaGUIControlManager::e_event_l_button_down, 0);
        input->OnTouchDown(0, x, y);
        break;
    case TA_WM_LBUTTONUP:
        gui->Notify(CTaGUIControlManager::e_event_l_button_up, 0);
        input->OnTouchUp(0, x, y);
        break;
    // A double click arrives in place of the second button-down message, followed by its own
    // button-up; without a touch-down here that button-up would have no matching press.
    case TA_WM_LBUTTONDBLCLK:
        gui->Notify(CTaGUIControlManager::e_event_l_button_dbl_clk, 0);
        input->OnTouchDown(0, x, y);
        break;
    case TA_WM_MOUSEMOVE:
        gui->Notify(CTaGUIControlManager::e_event_mouse_move, 0);
        input->OnTouchMove(0, x, y);
        break;
    default: TaWindowDispatchMessage(message); break;
    }
}

void CTaApplication::HandleSecondPassMessage(const STaWindowMessage& message)
{
    switch (message.Message)
    {
    case TA_WM_QUIT: m_eStatus = e_status_quit; break;
    case TA_WM_CHAR:
        // An Escape character ends the program only in this pass; one handled in the first pass is
        // simply dispatched.
        if (message.WParam == TA_CHAR_ESCAPE)
            m_eStatus = e_status_quit;
        else
            TaWindowDispatchMessage(message);
        break;
    case TA_WM_DISPLAY_ACTIVATE: OnActivate(); break;
    case TA_WM_DISPLAY_DEACTIVATE: OnDeactivate(); break;
    default: TaWindowDispatchMessage(message); break;
    }
}

// --- the frame -----------------------------------------------------------------

void CTaApplication::Tick()
{
    // Update returns at once when a quit is pending, but the frame is still rendered and
    // presented.
    Update();
    Render();
    Flip();
}

namespace
{
// Brackets a step of the update with a marker for graphics debuggers.
class CNamedStep
{
public:
    explicit CNamedStep(const char* name) { CTaDisplayDriver::GetInstance()->BeginNamedEvent(name, 0); }
    ~CNamedStep() { CTaDisplayDriver::GetInstance()->EndNamedEvent(); }
    // A copy would close the same marker a second time.
    CNamedStep(const CNamedStep&) = delete;
    CNamedStep& operator=(const CNamedStep&) = delete;
};
} // namespace

void CTaApplication::Update()
{
    if (CTaGlobalSettings::GetInstance()->ShouldQuit())
        return;
    CTaProfiler::GetInstance()->Reset();
    CTaTimer* timer = CTaTimer::GetInstance();
    timer->Update();
    // Scales the smoothed delta by 0.001, so 16 becomes 0.016. This one value goes to each manager
    // below that takes a dt, which keeps them in step within a frame.
    const float dt = timer->GetSmoothDelta() * 0.001f;

    {
        CNamedStep step("U:Input Manager");
        // Input comes first so that the hooks and managers after it work with this frame's input.
        CTaInputManager::GetInstance()->Update(dt);
    }
    {
        CNamedStep step("U:User Manager");
        CTaUserManager::GetInstance()->Update(dt);
    }
    CTaSystemErrorManager::GetInstance()->Update();
    // Reset before the hooks and the managers below run, so primitives they add during this update
    // are still there when Render draws.
    CTaPrimitiveManager::GetInstance()->FrameReset();
    {
        CNamedStep step("U:OnPreUpdate()");
        OnPreUpdate();
        CTaPluginManager::GetInstance()->PreUpdate();
    }
    CTaGlobalSettings::GetInstance()->Update(dt);
    CTaSpecialEffectManager::GetInstance()->Update(dt);
    {
        CNamedStep step("U:Sound Manager");
        CTaSoundManager::GetInstance()->Update(dt);
        CTaSoundDriver::GetInstance()->Tick();
    }
    {
        CNamedStep step("U:Dialog Manager");
        CTaDialogManager::GetInstance()->Update(dt);
    }
    {
        CNamedStep step("U:Texture Manager");
        CTaTextureManager::GetInstance()->Update(dt);
        CTaAnimatedTextureManager::GetInstance()->Update(dt);
    }
    {
        CNamedStep step("U:Camera Manager");
        // Cameras are updated before the layers' entities, so movement made by the entity step
        // reaches a camera that reads it one frame later.
        CTaCameraManager::GetInstance()->Update(dt);
    }
    {
        CNamedStep step("U:Layer Entities");
        CTaLayerManager::GetInstance()->UpdateEntities(dt);
    }
    {
        CNamedStep step("U:Attach Manager");
        // Follows the entity step so that attached objects are placed from positions already
        // updated in this frame.
        CTaAttachManager::GetInstance()->Update(dt);
    }
    {
        // The layers' particle step comes with the layers' particle-system
        // instances.
        CNamedStep step("U:Layer Particles");
        CTaLayerManager::GetInstance()->UpdateParticles(dt);
    }
    {
        CNamedStep step("U:Collision Manager");
        // Collision, path finding and controller groups run in this order after the entity and
        // attachment steps, so they work from this frame's positions.
        CTaCollisionManager::GetInstance()->Update(dt);
    }
    {
        CNamedStep step("U:pathfinder Manager");
        CTaPathfinderManager::GetInstance()->Update();
    }
    {
        CNamedStep step("U:group Manager");
        CTaControllerGroupManager::GetInstance()->Update(dt);
    }
    {
        CNamedStep step("U:Particle Manager");
        CTaParticleSystemInstanceManager::GetInstance()->Update(dt);
    }
    {
        CNamedStep step("U:Billboard Manager");
        CTaBillboardManager::GetInstance()->Update();
    }
    // The driver is updated late while the input manager ran first, so what it gathers here can be
    // seen by the manager only in the next frame. With UpdatesInputDriver as written below, this
    // happens only while the plugin manager is playing.
    if (UpdatesInputDriver())
        CTaInputDriver::GetInstance()->Update(dt);
    {
        CNamedStep step("U:Light Manager");
        CTaLightManager::GetInstance()->Update(dt);
    }
    {
        CNamedStep step("U:OnPostUpdate()");
        OnPostUpdate();
        CTaPluginManager::GetInstance()->PostUpdate(dt);
    }
    // Gives other ready threads a chance to run once per frame; it does not wait for a fixed time,
    // so it does not limit the frame rate.
    sched_yield();
}

bool CTaApplication::UpdatesInputDriver() const { return CTaPluginManager::GetInstance()->IsPlaying(); }

void CTaApplication::Render()
{
    OnPreRender();
    // Fetched after OnPreRender and on each frame, so a frame buffer texture replaced by the hook
    // or an update is the one the effects are given.
    CTaFullScreenEffect::SetSceneTexture(CTaLayerManager::GetInstance()->GetFrameBufferTexture());
    if (m_pCurrentGraph)
        m_pCurrentGraph->Render();
    OnPostRender();
    // Cleared at the very end so that a string table's dirty flag stays visible through the
    // update, the graph and both render hooks of the frame.
    CTaStringTableManager::GetInstance()->ResetDirtyFlags();
}

void CTaApplication::Flip() { CTaDisplayDriver::GetInstance()->Present(); }
