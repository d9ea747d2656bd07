// QTaRenderView: the central widget of the editor's main window and, in the
// same object, the engine application of the editor process: the engine
// draws into the view's native window, the view's 16 ms timer drives the
// engine's frames, and its mouse and keyboard handlers turn input into
// picking, selection, manipulator drags, creation-tool clicks, link
// gestures, navigation-mesh hole gestures and camera navigation.
//
// The editor drives the application's status: 1 after Start, 2 once the
// editor windows are built and after each project load, 3 after the first
// tick, 4 while a project loads or the editor quits. Only 2 and 3 tick, only
// 3 takes mouse input.
//
// On Linux the display window gets the view's X11 window (winId) and the
// main window's; the engine draws through EGL into it. Under the "offscreen"
// Qt platform there is no window to draw into and the engine runs on the
// recording back-end. GUI thread only.
#pragma once

#include <QDockWidget>
#include <QElapsedTimer>
#include <QTimer>

#include "app/TaApplication.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/geometry/TaRay3.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "viewport/TaRenderViewFinal.h"
#include "viewport/TaRenderViewPickBuffer.h"

class CTaCreator;
class CTaMovable;
class CTaPickableObject;

class QTaRenderView : public QDockWidget, public CTaApplication
{
    Q_OBJECT
public:
    // The dock gets the title; the application part stores both paths and
    // the options in the engine's global settings.
    QTaRenderView(const QString& title, QWidget* parent, const TTaString<char>& genericPath,
                  const TTaString<char>& compiledPath, const CTaDisplayOptions& options);
    // The application released (when it was started), then the members.
    ~QTaRenderView() override;

    // Brings the engine up inside the view: the display window on the view's
    // native window at the view's size made even; the status becomes 1 and
    // the frame timer starts.
    void Start();
    // One engine frame, only in status 2 or 3 and while the device is
    // available; the status then becomes 3.
    void TickEngine();

    // The engine's debug display and the settings' markers together.
    void SetShowDebugInfo(bool show);
    bool IsShowDebugInfo() const;
    // The pick buffer is drawn again in the next frame's update.
    void SetPickBufferNeedToUpdate(bool update) { m_bPickBufferNeedToUpdate = update; }
    bool IsPickBufferNeedToUpdate() const { return m_bPickBufferNeedToUpdate; }
    // The creation tool the add modifier drives; null when none is current.
    CTaCreator* GetCreator() const { return m_pCreator; }
    void SetCreator(CTaCreator* creator) { m_pCreator = creator; }
    void SetHidden(CTaMovable* object, bool hidden);

    bool IsDraggingManipulator() const { return m_bDragging; }
    // The overlays the final view draws.
    void RenderGrid();
    void RenderSelectionRectangle();
    void RenderLink();
    // The current camera's picking ray through a display position; a default
    // ray without a current camera.
    CTaRay3 ComputePickingRay(const CTaVector2& position) const;
    // x into [0, width], y into [0, height] of the widget.
    CTaVector2 ClampToView(const CTaVector2& position) const;
    // The link gesture forgotten: segment, flags and both handles.
    void ResetLink();

    CTaRenderViewPickBuffer& GetRenderViewPickBuffer() { return m_pickBufferView; }
    CTaPickBuffer& GetPickBuffer() { return m_pickBufferView.GetPickBuffer(); }
    CTaRenderViewFinal& GetRenderViewFinal() { return m_finalView; }
    const CTaVector3& GetGroundPoint() const { return m_groundPoint; }
    CTaPrimitiveGridPatch& GetGridPatch() { return m_gridPatch; }
    CTaPrimitiveSegment* GetLinkSegment() const { return m_pLinkSegment; }
    bool IsNavigating() const { return m_bNavigating; }
    bool IsResizePending() const { return m_bResizePending; }
    QTimer& GetResizeTimer() { return m_resizeTimer; }
    QTimer& GetFrameTimer() { return m_frameTimer; }

    // The engine draws the view; Qt paints nothing into it.
    QPaintEngine* paintEngine() const override { return nullptr; }

    // The engine's hooks.
    void OnPreInitialize() override;
    void OnPostInitialize() override;
    void OnPreUpdate() override;
    void OnPostUpdate() override;
    void OnPreRender() override;
    void OnPostRender() override;
    void OnPreRelease() override;
    void OnPostRelease() override {}
    void OnBeginLoading() override {}
    void OnFinishLoading() override {}

public Q_SLOTS:
    // The size has settled: the next frame rebuilds the device-dependent state.
    void resizeDone();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent*) override {}
    void leaveEvent(QEvent*) override { m_bPreviousPositionValid = false; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The event's position in display pixels.
    CTaVector2 ToDisplay(const QPointF& position) const;
    bool IsPlaying() const;
    void PressLeft(QMouseEvent* event, const CTaVector2& at, const CTaRay3& ray);
    void ReleaseLeft(QMouseEvent* event, const CTaVector2& at, const CTaRay3& ray);
    void BeginLink(const CTaVector2& at, bool unlink);
    void EndLink(const CTaVector2& at, bool unlink);
    void EndHoleGesture(const CTaVector2& at);
    void DragManipulator(QMouseEvent* event, const CTaVector2& at);
    // The selection cleared in the view, the explorers and the sheet.
    void ClearSelection();
    // The sheet bound to the selection when it is not empty.
    void BindSelection();
    void RefreshSheet();

    CTaRenderViewPickBuffer m_pickBufferView;
    CTaRenderViewFinal m_finalView;
    CTaVector3 m_groundPoint;
    CTaPrimitiveGridPatch m_gridPatch;
    CTaVector2 m_lastMousePosition;
    CTaCreator* m_pCreator = nullptr;
    bool m_bShapePicked = false;
    bool m_bRubberBand = false;
    bool m_bDragging = false;
    bool m_bShapePointDragged = false;
    bool m_bPreviousPositionValid = false;
    bool m_bDuplicated = false;
    CTaVector2 m_pressPosition;
    bool m_bNavigating = false;
    CTaVector2 m_previousPosition;
    CTaPrimitiveSegment* m_pLinkSegment = nullptr;
    bool m_bLinkTargetReached = false;
    CTaPickableObject* m_pLinkTarget = nullptr;
    CTaPickableObject* m_pLinkSource = nullptr;
    bool m_bResizePending = false;
    QTimer m_resizeTimer;
    bool m_bPickBufferNeedToUpdate = false;
    QTimer m_frameTimer;
    QElapsedTimer m_frameClock;
    // Start ran: the destructor releases the engine.
    bool m_bStarted = false;
};

// The editor's one render view; null before the editor windows are built.
extern QTaRenderView* g_pRenderView;
