// CTaApplication: the engine application, one object per process. It owns
// the renderers and the default render graph (the 3D node when the display
// options ask for the 3D scene, then the 2D, GUI and debug renderer nodes,
// all drawing into the main render target), brings every engine manager up
// and down in fixed orders (Initialize, Reinitialize, Release), pumps the
// messages of the engine window (MainLoop) and drives each frame (Tick): the
// update of all managers in a fixed order, the render graph's frame, the
// presentation.
//
// A concrete application supplies the hooks. Two kinds of host drive it:
// a game runs Initialize, MainLoop, Release; the editor's render view calls
// Initialize, then Tick from its own timer, Reinitialize when it reloads a
// project, and Release. Cameras are not owned. Main thread only: there is no
// render thread and the worker manager starts with no worker.
#pragma once

#include <cstdint>

#include "app/TaUserListener.h"
#include "core/TaArray.h"
#include "core/TaString.h"
#include "render/TaDisplayOptions.h"
#include "render/TaLightPrePassRenderer.h"
#include "render/TaRenderGraph.h"
#include "render/TaRenderer2D.h"
#include "render/TaRenderer3D.h"
#include "render/TaShadowRenderer.h"

class CTaCamera;
class CTaIdentifier;
class CTaReflectionInformation;
struct STaWindowMessage;

class CTaApplication : public CTaUserListener, public CTaGameSaveListener
{
public:
    enum EStatus : int32_t
    {
        e_status_none = 0,         // constructed, or released
        e_status_initializing = 1, // inside Initialize / Reinitialize
        e_status_initialized = 2,
        e_status_running = 3,      // inside MainLoop
        e_status_quit = 4,         // MainLoop ends at the end of its pass
    };

    // Copies the name; the renderers and the graph built, no current graph,
    // no nodes, no cameras; the two resource paths and the display options
    // go to the global settings, the options' size to the display window.
    CTaApplication(const TTaString<char>& name, const TTaString<char>& genericResourcePath,
                   const TTaString<char>& resourcePath, const CTaDisplayOptions& options);
    CTaApplication(const CTaApplication&) = delete;
    CTaApplication& operator=(const CTaApplication&) = delete;
    // g_pApplication forgets the application when it points at it.
    virtual ~CTaApplication();

    // The user listener's and the save listener's notices: nothing here.
    void OnLogin(CTaUser&) override {}
    void OnLogout(CTaUser&) override {}
    void OnUserChanged(CTaUser&) override {}
    void OnSaveResult(int) override {}
    void OnLoadResult(int) override {}

    // The start-up order: status 1, the log, the identifiers and resource
    // pools, every manager with its folders and big files, the default
    // graph, the user and plugin managers, the hooks around it; status 2.
    virtual void Initialize();
    // The shut-down order: every manager released (none deleted), the
    // window and the devices last, the log closed; status 0.
    virtual void Release();
    // The texture, animated-texture and particle-system-instance managers
    // pause (resume); nothing else stops.
    virtual void Pause();
    virtual void Resume();
    // Pumps the thread's messages and ticks while the window is active and
    // the device available, until a quit request (WM_QUIT, Escape, the
    // global settings' quit flag, SetStatus(4)) ends a pass.
    virtual void MainLoop();
    // One frame: the update of every manager, the hooks and the render
    // graph's frame, the string tables' dirty flags reset, the presentation.
    virtual void Tick();
    // Reloads the project's content: a release phase and a start phase that
    // keep the window, the video driver, the display driver and its device,
    // the plugins, the user profiles and the GUI controls.
    virtual void Reinitialize();

    // The hooks, called at their places in the orders and the frame; a
    // concrete application supplies each.
    virtual void OnPreInitialize() = 0;
    virtual void OnPostInitialize() = 0;
    virtual void OnPreUpdate() = 0;
    virtual void OnPostUpdate() = 0;
    virtual void OnPreRender() = 0;
    virtual void OnPostRender() = 0;
    virtual void OnPreRelease() = 0;
    virtual void OnPostRelease() = 0;
    // Active: the main loop ticks; the frame timer and the input driver run.
    virtual void OnActivate();
    virtual void OnDeactivate();
    virtual void OnBeginLoading() = 0;
    virtual void OnFinishLoading() = 0;
    // There is no render thread to stop: nothing.
    virtual void OnOrientationChange() {}
    virtual void OnDialogFinished(const CTaIdentifier&) {}
    // Fills nothing; true.
    virtual bool GetEventReflectionInformation(const CTaIdentifier&, CTaArray<CTaReflectionInformation>&)
    {
        return true;
    }

    EStatus GetStatus() const { return m_eStatus; }
    // Returns the previous status.
    EStatus SetStatus(EStatus status)
    {
        const EStatus previous = m_eStatus;
        m_eStatus = status;
        return previous;
    }
    bool IsPaused() const { return m_bPaused; }
    bool IsActive() const { return m_bActive; }
    void* GetInstanceHandle() const { return m_hInstance; }
    // Set by the host before Initialize; handed to the display window and
    // the input manager.
    void SetInstanceHandle(void* instance) { m_hInstance = instance; }
    uint64_t GetGamecode() const { return m_uGameCode; }
    void SetGamecode(uint64_t code) { m_uGameCode = code; }
    // Nothing in the engine fills these: empty.
    TTaString<char> GetRootDir() const { return m_szRootDir; }
    TTaString<char> GetCacheDir() const { return m_szCacheDir; }
    // The resource path followed by the name; MapGameFilename puts "Game\"
    // between them.
    static TTaString<char> MapFilename(const char* name);
    static TTaString<char> MapGameFilename(const char* name);

    const TTaString<char>& GetName() const { return m_sName; }

    CTaCamera* GetCamera2D() const { return m_pCamera2D; }
    CTaCamera* GetCamera3D() const { return m_pCamera3D; }
    CTaCamera* GetCameraGUI() const { return m_pCameraGUI; }
    // Stores it, gives it to the 2D node when there is one, and makes it the
    // camera manager's game 2D camera.
    void SetCamera2D(CTaCamera* camera);
    // Stores it and gives it to the GUI node when there is one.
    void SetCameraGUI(CTaCamera* camera);
    // Stores it, gives it to the 3D node when there is one and to the light
    // pre-pass renderer, makes it the camera manager's current and game
    // perspective camera, gives it to the special effects, and hands every
    // layer it as its default camera and the shadow renderer's camera as its
    // shadow camera.
    void SetCamera3D(CTaCamera* camera);

    // The graph Tick draws: the default graph once built, else null.
    CTaRenderGraph* GetCurrentGraph() const { return m_pCurrentGraph; }
    CTaRenderGraph& GetRenderGraph() { return m_renderGraph; }
    // The nodes of the default graph; null before it is built, after it is
    // released, and (the 3D node) when the display options leave it out.
    CTaRenderGraphNodeRenderer* Get2DNode() const { return m_p2DNode; }
    CTaRenderGraphNodeRenderer* GetGUINode() const { return m_pGUINode; }
    CTaRenderGraphNodeRenderer* GetDebugNode() const { return m_pDebugNode; }
    CTaRenderGraphNode3D* Get3DNode() const { return m_p3DNode; }

    CTaShadowRenderer& GetShadowRenderer() { return m_shadowRenderer; }
    CTaLightPrePassRenderer& GetLightPrePassRenderer() { return m_lightPrePassRenderer; }
    CTaRenderer3D& GetRenderer3D() { return m_renderer3D; }
    CTaRenderer2D& GetRenderer2D() { return m_renderer2D; }
    CTaRendererGUI& GetRendererGUI() { return m_rendererGUI; }
    CTaRendererDebug& GetRendererDebug() { return m_rendererDebug; }

protected:
    // Whether this frame updates the input driver (its pads and keys): the
    // editor's application only while the plugins play, a game every frame.
    virtual bool UpdatesInputDriver() const;
    void SetActive(bool active) { m_bActive = active; }
    // A line of the orders that opens a section: 80 dashes before it.
    static void LogSection(const char* text);

    // The default graph: with the global settings' 3D option a 3D node of
    // the light pre-pass, shadow and 3D renderers, then renderer nodes of the
    // 2D, GUI and debug renderers, each connected to the final node; the
    // resources made; the graph becomes the current graph.
    void InitializeRenderGraph();
    // No current graph; the graph's resources and nodes destroyed, the
    // node pointers forgotten, and no layer keeps the freed shadow camera.
    void ReleaseRenderGraph();

private:
    // The frame without the update and without presenting: the pre-render
    // hook, the layer manager's frame-buffer texture as the full-screen
    // effects' scene texture, the current graph's frame, the post-render
    // hook, the string tables' dirty flags reset.
    void Render();
    // Presents the frame.
    void Flip();
    // The managers' part of the frame (nothing while the global settings'
    // quit flag is set).
    void Update();

    // One step of the start-up or the shut-down order; a reload leaves out
    // or changes what Reinitialize does not redo.
    void StartStep(int step, bool reload);
    void ReleaseStep(int step, bool reload);
    // The main loop's two passes over the messages.
    void HandleFirstPassMessage(const STaWindowMessage& message);
    void HandleSecondPassMessage(const STaWindowMessage& message);

    bool m_bPaused = false;
    bool m_bActive = false;
    void* m_hInstance = nullptr;
    TTaString<char> m_sName;
    uint64_t m_uGameCode = 0;
    EStatus m_eStatus = e_status_none;
    // The platform's language, read early in the start-up, applied later.
    int32_t m_iStartLanguage = 0;
    CTaShadowRenderer m_shadowRenderer;
    CTaLightPrePassRenderer m_lightPrePassRenderer;
    CTaRenderer3D m_renderer3D;
    CTaRenderer2D m_renderer2D;
    CTaRendererGUI m_rendererGUI;
    CTaRendererDebug m_rendererDebug;
    CTaRenderGraph m_renderGraph;
    CTaRenderGraph* m_pCurrentGraph = nullptr;
    CTaRenderGraphNodeRenderer* m_pGUINode = nullptr;
    CTaRenderGraphNodeRenderer* m_p2DNode = nullptr;
    CTaRenderGraphNode3D* m_p3DNode = nullptr;
    CTaRenderGraphNodeRenderer* m_pDebugNode = nullptr;
    CTaCamera* m_pCamera2D = nullptr;
    CTaCamera* m_pCamera3D = nullptr;
    CTaCamera* m_pCameraGUI = nullptr;
    char m_szRootDir[260] = {};
    char m_szCacheDir[260] = {};
};

// The application the game API reaches: the one TaMain made, or the one the
// editor's render view embeds; null before either exists.
extern CTaApplication* g_pApplication;
