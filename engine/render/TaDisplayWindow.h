// CTaDisplayWindow: the engine's window. A process-wide singleton holding the
// size of the drawing area, the full-screen choice, the chosen adapter and
// mode ids and the window handles; it creates the window of a standalone
// game and relays activation and mouse messages to a parent window.
//
// A host that owns its window (the editor) writes its render view's handle
// into m_hWindow, and its main window's into m_hInputWindow, before the
// application initialises: Initialize then creates nothing. With a headless
// back-end (TaRenderBackEnd.h) Initialize applies the size rules and creates
// no window either; it queues one activation notice instead, as a window
// that gains the focus would.
//
// The window's procedure (a window message procedure, TaWindowMessages.h)
// turns focus changes into the notices TA_WM_USER + 2 (active) and
// TA_WM_USER + 3 (inactive), posted to the parent window or, without one, to
// the thread's queue, where the main loop reads them; mouse messages are sent
// on to the parent window; the window's destruction queues quit.
//
// Holds the title and a few numbers; the window itself is an SDL window.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "math/TaVector2.h"
#include "platform/gpu/TaGpuDevice.h"
#include "platform/window/TaWindowMessages.h"

// The notices the display window posts when it gains and loses activation.
constexpr uint32_t TA_WM_DISPLAY_ACTIVATE = TA_WM_USER + 2;
constexpr uint32_t TA_WM_DISPLAY_DEACTIVATE = TA_WM_USER + 3;

class CTaDisplayWindow : public CTaSingleton<CTaDisplayWindow>
{
    friend class CTaSingleton<CTaDisplayWindow>;

public:
    CTaDisplayWindow(const CTaDisplayWindow&) = delete;
    CTaDisplayWindow& operator=(const CTaDisplayWindow&) = delete;
    virtual ~CTaDisplayWindow();

    // Binds to the host's window when m_hWindow is set (its user-data slot
    // then points at this object; its procedure stays the host's). Otherwise
    // applies the size rules (0 width or height: 1280 × 720; full screen
    // without both an adapter and a mode id: the primary screen's size) and,
    // unless the back-end is headless, creates the window: a framed window
    // without sizing frame whose client area is width × height, centred on
    // the primary screen, a child of m_hParentWindow when that is set, or a
    // frameless window at (0, 0) in full screen. `instance` is the module
    // the application was started from; it is not needed on this platform.
    void Initialize(const TTaString<char>& title, void* instance = nullptr);
    // Forgets the title and destroys the window Initialize made, if any.
    void Release();

    // The drawing area's size in pixels. Setting it resizes no window: the
    // application sets it before Initialize, the editor on every resize of
    // its view before it resets the display driver.
    unsigned GetWidth() const { return m_uWidth; }
    void SetWidth(unsigned width) { m_uWidth = width; }
    unsigned GetHeight() const { return m_uHeight; }
    void SetHeight(unsigned height) { m_uHeight = height; }
    bool IsFullscreen() const { return m_bFullscreen; }
    void SetFullscreen(bool fullscreen) { m_bFullscreen = fullscreen; }
    // Indexes into the video driver's adapters and their modes; -1: none chosen.
    int GetVideoAdapterId() const { return m_iVideoAdapterId; }
    void SetVideoAdapterId(int id) { m_iVideoAdapterId = id; }
    int GetVideoModeId() const { return m_iVideoModeId; }
    void SetVideoModeId(int id) { m_iVideoModeId = id; }
    // Width divided by height.
    float GetAspectRatio() const { return float(m_uWidth) / float(m_uHeight); }
    // The cursor in client coordinates of m_hWindow (y downwards); (0, 0)
    // without a display or a window.
    CTaVector2 GetCursorPosition() const;

    // The title given to Initialize; empty after Release.
    const TTaString<char>& GetTitle() const { return m_sTitle; }
    // The window the display driver creates its device for: the SDL window
    // Initialize made, the host's X11 window, or none (headless).
    STaGpuWindow GetGpuWindow() const;

    // The window's procedure; public so that a host can hand messages of its
    // own window to it.
    static int64_t WindowProcedure(TaWindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

    // The window the device draws into and presents to; a host may set it.
    TaWindowHandle m_hWindow = 0;
    // The window that receives the notices and the relayed mouse messages;
    // 0 for a standalone game.
    TaWindowHandle m_hParentWindow = 0;
    // The window the keyboard binds to: the created window, or the host's
    // main window.
    TaWindowHandle m_hInputWindow = 0;

private:
    CTaDisplayWindow() = default;

    unsigned m_uWidth = 0;
    unsigned m_uHeight = 0;
    bool m_bFullscreen = false;
    int m_iVideoAdapterId = -1;
    int m_iVideoModeId = -1;
    // Stands where a window class would be registered: kept from Initialize
    // to Release.
    TTaString<char> m_sTitle;
    // The window Initialize made (0 for a host's window or headless).
    TaWindowHandle m_hCreatedWindow = 0;
};
