/*
 * Hosts the engine in a dock widget: a timer asks for repaints, each paint ticks the engine, and
 * the engine calls back the On... hooks around its update and render. Mouse and key events become
 * touches while the game plays; otherwise they select, drag, link, create, cut navigation-mesh
 * holes or move the camera, depending on the editor's current modifier. A gesture is spread over
 * press, move and release, and lives in member flags that the press sets and the release clears.
 * Picking reads a buffer that is redrawn only on request, so code that changes the picture raises
 * m_bPickBufferNeedToUpdate. Start has to run before any frame or mouse input is handled.
 */
#include "viewport/QTaRenderView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWheelEvent>

#include "app/TaPluginManager.h"
#include "core/TaId.h"
#include "core/TaTimer.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "explorers/QTaExplorerManager.h"
#include "files/TaResourceManagerManager.h"
#include "interaction/TaInputManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaCameraManipulator.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaLight.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaNavigationMesh.h"
#include "properties/QTaPropertySheets.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderBackEnd.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/QTaStatusBar.h"
#include "shell/TaEditorInterface.h"
#include "shell/TaExtensionsManager.h"
#include "shell/TaGameEditorSettings.h"
#include "undo/TaEditorActionLink.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaCameraList.h"
#include "viewport/TaCreators.h"
#include "viewport/TaGameEditorRenderer.h"

QTaRenderView* g_pRenderView = nullptr;

namespace
{

// The active views of the editor interface the view tells apart (the editor
// sets only the level view; extensions may choose the others).
constexpr int kViewAnyObject = 2;
// In this view, picking is limited to particle system buckets, for clicks and for the rubber band
// alike.
constexpr int kViewBuckets = 4;
constexpr int kViewLevel = 5;

// 1000 / 16 gives about 62 repaint requests a second at most.
constexpr int kFrameMs = 16;
// Each size change restarts this delay, so dragging a window border resets the device once, after
// the size has held still.
constexpr int kResizeSettleMs = 200;
// Degrees per pixel of camera rotation, as radians.
constexpr double kRadiansPerPixel = 0.017453292;

int ActiveView() { return int(g_EditorInterface.GetActivedView()); }
ITaEditorInterface::EModifier Modifier() { return g_EditorInterface.GetModifier(); }

bool IsTransformModifier(ITaEditorInterface::EModifier modifier)
{
    return modifier == ITaEditorInterface::e_modifier_move || modifier == ITaEditorInterface::e_modifier_rotate ||
           modifier == ITaEditorInterface::e_modifier_scale;
}

// A handle can exist without an object behind it, so both the handle and its pointer are tested
// before use.
bool HoldsObject(const CTaPickableObject* handle) { return handle && handle->GetAsPointer(); }

CTaPickableContainer& Selection() { return g_Selection; }

// Level changes that leave the undo stack alone still make the level unsaved.
void MarkUnsaved() { CTaEditorObjectManager::GetInstance()->SetNeedToSave(true); }

// The collision shape that holds the point of the handle; null for any
// other handle.
CTaCollisionShape* ShapeOfPoint(const CTaPickableObject* handle)
{
    if (!handle || handle->GetType() != CTaPickableObject::e_type_collision_shape_point)
        return nullptr;
    const CTaCollisionShapePoint* point = handle->GetAsCollisionShapePoint();
    if (!point)
        return nullptr;
    int index = -1;
    return CTaCollisionShapeManager::GetInstance()->FindCollisionShapeContainingVector(point, index);
}

// The first point of a shape in the plane; false when it has none.
bool FirstPoint(const CTaCollisionShape* shape, CTaVector2& point)
{
    if (!shape || shape->GetPointCount() == 0)
        return false;
    // The point is only used if it is a movable, since the position is read through that
    // interface.
    const CTaMovable* first = dynamic_cast<const CTaMovable*>(shape->GetPoint(0));
    if (!first)
        return false;
    point = first->GetRelativePosition2();
    return true;
}

// Whether `outer` holds the first point of `inner`.
bool Holds(const CTaCollisionShape* outer, const CTaCollisionShape* inner)
{
    CTaVector2 point;
    // Only the first point of the inner shape is tested, so a shape that merely overlaps counts as
    // held when that point lies inside.
    return outer && FirstPoint(inner, point) && outer->IsInShape(point);
}

// Makes the mesh under the outline's own identifier in the global pool; ReleaseLeft relies on this
// to find the mesh again from its outline. The mesh is not triangulated here, so the caller can
// add a hole first and triangulate once.
CTaNavigationMesh* MakeNavigationMesh(CTaCollisionShape* outline)
{
    CTaNavigationMeshManager* meshes = CTaNavigationMeshManager::GetInstance();
    CTaNavigationMesh* mesh =
        meshes->CreateNavigationMesh(TAID::GetSingleton()->global, outline->GetIdentifier(), outline);
    if (mesh)
        meshes->SetCurrentNavigationMesh(mesh);
    outline->SetType(CTaCollisionShape::e_type_container);
    return mesh;
}

// A display position as the game's touch sees it: from the window's
// centre, y up.
CTaVector2 ToTouch(const CTaVector2& at)
{
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    const float w = float(window->GetWidth());
    const float h = float(window->GetHeight());
    // In an 800 x 600 window the top left corner (0, 0) becomes (-400, 300), the centre (400, 300)
    // becomes (0, 0) and the bottom right corner becomes (400, -300).
    return CTaVector2(at.x - w / 2.0f, (h - at.y) - h / 2.0f);
}

} // namespace

QTaRenderView::QTaRenderView(const QString& title, QWidget* parent, const TTaString<char>& genericPath,
                             const TTaString<char>& compiledPath, const CTaDisplayOptions& options)
    : QDockWidget(title, parent),
      CTaApplication(TTaString<char>(title.toUtf8().constData()), genericPath, compiledPath, options),
      m_groundPoint(0.0f, 0.0f, 0.0f), m_lastMousePosition(0.0f, 0.0f), m_pressPosition(0.0f, 0.0f),
      m_previousPosition(0.0f, 0.0f)
{
    // The engine presents into the view's own native window.
    setAttribute(Qt::WA_NativeWindow);
    // With these attributes Qt paints no background of its own, which would otherwise flicker over
    // or cover the picture the engine presents.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    // Keys reach keyPressEvent only while the view has the focus; this policy lets both a click
    // and Tab give it.
    setFocusPolicy(Qt::StrongFocus);
    // Every move reaches the view, pressed or not: the status bar follows
    // the cursor and the previous position is never stale at a press.
    setMouseTracking(true);
    setMinimumSize(64, 64);
    m_resizeTimer.setSingleShot(true);
    connect(&m_resizeTimer, &QTimer::timeout, this, &QTaRenderView::resizeDone);
    m_frameTimer.setSingleShot(false);
    // update() only schedules a paint, and Qt merges pending requests, so a slow frame does not
    // pile up further ones.
    connect(&m_frameTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
}

QTaRenderView::~QTaRenderView()
{
    // The engine is released only if Start initialized it; a view that was never started has
    // nothing to let go.
    if (m_bStarted)
        CTaApplication::Release();
    m_frameTimer.stop();
    m_resizeTimer.stop();
    ResetLink();
    // Another view may have taken the global pointer since, so it is cleared only when it still
    // names this one.
    if (g_pRenderView == this)
        g_pRenderView = nullptr;
}

// --- start-up and frames ---------------------------------------------------------

void QTaRenderView::Start()
{
    // Without a window system there is nothing to draw into.
    if (QGuiApplication::platformName() == "offscreen")
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    // winId() creates the native window if there is none yet, so the engine has a valid handle
    // before it initializes.
    window->m_hWindow = TaWindowHandle(winId());
    const QWidget* top = parentWidget() ? parentWidget()->window() : nullptr;
    window->m_hParentWindow = top ? TaWindowHandle(top->winId()) : 0;
    SetInstanceHandle(nullptr);
    CTaGlobalSettings::GetInstance()->SetVerticalFogEnabled(false);
    // Clearing the lowest bit rounds down to an even size: 801 becomes 800 and 800 stays. This has
    // to happen before Initialize, which starts the engine on that window.
    window->SetWidth(unsigned(width()) & ~1u);
    window->SetHeight(unsigned(height()) & ~1u);
    CTaApplication::Initialize();
    // From here TickEngine may tick and the destructor has to release the engine.
    m_bStarted = true;
    // TickEngine returns at once in this status, so the timer's repaints do nothing until the
    // status becomes initialized.
    SetStatus(e_status_initializing);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_frameTimer.start(kFrameMs);
    m_frameClock.start();
}

void QTaRenderView::TickEngine()
{
    const EStatus status = GetStatus();
    // Only an initialized or already running engine is ticked. The mouse handlers ask for the
    // running status, so they stay idle until the first pass through here has ended.
    if (status != e_status_initialized && status != e_status_running)
        return;
    m_frameClock.restart();
    // The tick is skipped while there is no device or it is unavailable; the status still moves on
    // to running below.
    if (m_bStarted && CTaDisplayDriver::GetInstance()->GetDevice() &&
        CTaDisplayDriver::GetInstance()->IsDeviceAvailable())
        Tick();
    // A playing game changes the selected objects by itself, so the sheet is read again after each
    // tick. While editing, the handlers that change values refresh it themselves.
    if (!Selection().IsEmpty() && IsPlaying() && g_pPropertySheetBase)
        g_pPropertySheetBase->UpdateProperties();
    SetStatus(e_status_running);
}

void QTaRenderView::paintEvent(QPaintEvent*)
{
    const QTaMainWindow* window = QTaMainWindow::GetExistingInstance();
    // A repaint can arrive while a level is loading; ticking then would update and draw a scene
    // that is still being built.
    if (window && window->IsLoadingLevel())
        return;
    TickEngine();
}

bool QTaRenderView::IsPlaying() const { return CTaPluginManager::GetInstance()->IsPlaying(); }

void QTaRenderView::SetShowDebugInfo(bool show)
{
    // The editor's markers and the engine's debug information are separate settings, switched
    // together here so that one command controls both.
    g_EditorSettings.SetShowMarkers(show);
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(show);
}

bool QTaRenderView::IsShowDebugInfo() const { return CTaGlobalSettings::GetInstance()->IsShowDebugInfo(); }

void QTaRenderView::SetHidden(CTaMovable* object, bool hidden)
{
    if (object)
        object->SetHidden(hidden);
}

// --- the engine's hooks ------------------------------------------------------------

void QTaRenderView::OnPreInitialize()
{
    CTaResourceManagerManager::GetInstance()->CreateNewResourcePoolOnStack(TAID::GetSingleton()->global);
}

void QTaRenderView::OnPostInitialize()
{
    if (QTaMainWindow* window = QTaMainWindow::GetExistingInstance())
    {
        window->SetDefaultAction();
        window->UpdateActivedAction();
    }
    m_pickBufferView.Initialize();
    m_finalView.Initialize();
}

void QTaRenderView::OnPreUpdate()
{
    QTaStatusBar::GetInstance()->Update();
    // The debug renderer gets the selection anew before each update, so no other code has to tell
    // it when the selection changes.
    CTaArray<CTaObject*> selected;
    Selection().GetAsObjectArray(selected);
    GetRendererDebug().SetSelectedObjects(selected);
    CTaExtensionsManager::GetInstance()->OnPreUpdate();
}

void QTaRenderView::OnPostUpdate()
{
    // 1. The frame time.
    const float frameTime = CTaTimer::GetInstance()->GetDelta();
    // 2. The manipulator keeps one size on screen: 3 over the pixel length of
    // a unit of the camera's right axis at the selection.
    CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!Selection().IsEmpty() && camera)
    {
        const CTaMatrix44& view = camera->GetViewMatrix();
        // The first column of the view matrix is the camera's right axis in world space.
        // Projecting the origin and this unit vector from the selection's position gives two
        // screen points one world unit apart.
        const CTaVector3 right(view(0, 0), view(1, 0), view(2, 0));
        const CTaMatrix44 world = CTaMatrix44::makeTranslation(Selection().GetPosition());
        const CTaVector3 p0 =
            CTaVector3(0.0f, 0.0f, 0.0f).Project(world, view, camera->GetProjectionMatrix(), camera->GetViewport());
        const CTaVector3 p1 = right.Project(world, view, camera->GetProjectionMatrix(), camera->GetViewport());
        const float distance = (p1 - p0).GetLength();
        // If that unit covers 50 pixels, the factor is 3 / 50 = 0.06; at 100 pixels it is 0.03, so
        // the size on screen stays the same. A zero length would divide by zero, and the former
        // factor is kept.
        if (distance > 0.0f)
            GetPickBuffer().GetManipulator().SetSizeFactor(3.0f / distance);
    }
    // 3. The camera follows its manipulator.
    CTaCameraManipulatorArcBall* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
    if (manipulator && manipulator->GetCamera())
        manipulator->Update(0.0f);
    // 4. Lights and extensions.
    CTaLightManager::GetInstance()->Update(frameTime);
    CTaExtensionsManager::GetInstance()->OnPostUpdate(frameTime);
    // 5. The editor's own ambient-occlusion look and clear colour.
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    CTaLightPrePassRenderer& lightPrePass = GetLightPrePassRenderer();
    lightPrePass.GetSSAOEffect().SetRadius(0.0333333f);
    lightPrePass.GetSSAOEffect().SetFalloff(0.333333f);
    // Intensity and clear colour are read from the global settings on each update, so an edit
    // there shows without further notice. The radius and falloff above are fixed and override any
    // other value.
    lightPrePass.SetSSAOIntensity(settings->GetSSAOIntensity());
    lightPrePass.SetClearColor(settings->GetVerticalFogColor());
    // 6. The entity preview, when its window exists.
    if (QTaMainWindow* window = QTaMainWindow::GetExistingInstance())
        if (QTaEntitySelectionWindow* entities = window->findChild<QTaEntitySelectionWindow*>())
            entities->UpdatePreview();
    // 7. The pick buffer, only when asked for.
    if (m_bPickBufferNeedToUpdate)
    {
        // Requests made since the last update are served by a single render here. Raising the flag
        // draws nothing at once; it only asks for this step.
        m_pickBufferView.RenderPickBuffer();
        m_bPickBufferNeedToUpdate = false;
    }
}

void QTaRenderView::OnPreRender()
{
    // The reset waits for this point of a frame instead of running in the resize event, so the
    // device is not reset in the middle of an update.
    if (!m_bResizePending)
        return;
    m_bResizePending = false;
    CTaPickBuffer& pickBuffer = GetPickBuffer();
    // The pick buffer is released before the device is reset and made again afterwards, at the new
    // size; the order must stay.
    pickBuffer.Release();
    CTaDisplayDriver::GetInstance()->Reset();
    pickBuffer.Initialize();
    // This frame's pick render went into the buffer just let go: the new one
    // is empty until the next frame draws it.
    m_bPickBufferNeedToUpdate = true;
    CTaLayerManager::GetInstance()->Resize();
    if (CTaRenderGraph* graph = GetCurrentGraph())
        graph->Resize();
}

void QTaRenderView::OnPostRender() { m_finalView.Render(); }

void QTaRenderView::OnPreRelease()
{
    // Undoes the two Initialize calls of OnPostInitialize while the engine is still there.
    m_pickBufferView.Release();
    m_finalView.Release();
}

// --- resizing ----------------------------------------------------------------------

void QTaRenderView::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The display window never sees an odd size.
    if (w % 2 != 0 || h % 2 != 0)
    {
        // resize() brings a new resize event with the even size, and that event does the work: 801
        // x 601 returns here and comes back as 800 x 600.
        resize(w & ~1, h & ~1);
        return;
    }
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    // An unchanged size leaves the timer alone and so costs no device reset.
    if (unsigned(w) == window->GetWidth() && unsigned(h) == window->GetHeight())
        return;
    m_resizeTimer.start(kResizeSettleMs);
    // Window size and camera viewport change at once, so mouse positions and picking rays fit the
    // new size; only the buffers wait for the timer.
    window->SetWidth(unsigned(w));
    window->SetHeight(unsigned(h));
    if (CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera())
        camera->SetViewport(float(w), float(h));
}

void QTaRenderView::resizeDone()
{
    // Only leaves a request. OnPreRender carries it out in the next frame, where the device may be
    // reset.
    m_bResizePending = true;
    m_bPickBufferNeedToUpdate = true;
}

// --- positions and rays ------------------------------------------------------------

CTaVector2 QTaRenderView::ToDisplay(const QPointF& position) const
{
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    // The lower bound of 1 avoids a division by zero for a collapsed widget.
    const float w = float(qMax(1, width()));
    const float h = float(qMax(1, height()));
    // Scales widget coordinates to the display window's size: with a widget 400 wide and a window
    // 800 wide, x = 100 becomes 200. With equal sizes the position is unchanged.
    return CTaVector2(float(position.x()) * float(window->GetWidth()) / w,
                      float(position.y()) * float(window->GetHeight()) / h);
}

CTaRay3 QTaRenderView::ComputePickingRay(const CTaVector2& position) const
{
    CTaRay3 ray;
    // Without a current camera the ray is returned as its default constructor left it.
    if (const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera())
        camera->ComputePickingRay(ray, position);
    return ray;
}

CTaVector2 QTaRenderView::ClampToView(const CTaVector2& position) const
{
    // While a button is held, Qt reports moves beyond the widget's edges too. In an 800 x 600
    // view, (-20, 700) becomes (0, 600).
    return CTaVector2(qBound(0.0f, position.x, float(width())), qBound(0.0f, position.y, float(height())));
}

// --- selection helpers -------------------------------------------------------------

void QTaRenderView::ClearSelection()
{
    // The sheet was bound to the address of the selection's own object list, so it lets go before
    // that list is emptied.
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    Selection().Clear(false);
    QTaExplorerManager::GetInstance()->DeselectAll();
}

void QTaRenderView::BindSelection()
{
    // Passes the address of the selection's list, not a copy, so the sheet refers to the live
    // selection until it is unbound.
    if (g_pPropertySheetBase && !Selection().IsEmpty())
        g_pPropertySheetBase->BindProperties(&Selection().GetObjectList());
}

void QTaRenderView::RefreshSheet()
{
    // Reads the values of the bound objects again without binding anew; enough when values changed
    // but the selection did not.
    if (g_pPropertySheetBase && !Selection().IsEmpty())
        g_pPropertySheetBase->UpdateProperties();
}

// --- mouse -------------------------------------------------------------------------

void QTaRenderView::mousePressEvent(QMouseEvent* event)
{
    if (GetStatus() != e_status_running)
        return;
    const CTaVector2 at = ToDisplay(event->localPos());
    if (IsPlaying())
    {
        // A playing game sees the mouse as touch number 0, and no editor gesture begins.
        const CTaVector2 touch = ToTouch(at);
        CTaInputManager::GetInstance()->OnTouchDown(0, touch.x, touch.y);
        return;
    }
    m_lastMousePosition = at;
    m_bPickBufferNeedToUpdate = true;
    // Needed only when the press comes before any move; the drag and rubber-band code then has a
    // valid starting point.
    if (!m_bPreviousPositionValid)
    {
        m_previousPosition = at;
        m_bPreviousPositionValid = true;
    }
    const CTaRay3 ray = ComputePickingRay(at);
    switch (event->button())
    {
    case Qt::LeftButton: PressLeft(event, at, ray); break;
    case Qt::RightButton:
        if (m_pCreator)
            m_pCreator->NotifyRButtonDown(at, ray);
        break;
    case Qt::MiddleButton:
        m_bNavigating = true;
        // The grab keeps moves coming to the view when the cursor leaves it during navigation; the
        // middle release gives the mouse back.
        grabMouse();
        break;
    default: break;
    }
}

void QTaRenderView::PressLeft(QMouseEvent* event, const CTaVector2& at, const CTaRay3& ray)
{
    const ITaEditorInterface::EModifier modifier = Modifier();
    if (modifier == ITaEditorInterface::e_modifier_add)
    {
        // In the level view the creator follows the chosen object type at each press. In other
        // views the creator already set, if any, is used.
        if (ActiveView() == kViewLevel)
            m_pCreator = TaGetCreator(g_EditorInterface.GetObjectType());
        if (m_pCreator)
        {
            m_pCreator->NotifyLButtonDown(at, ray);
            // The creator may have changed the selection, so the sheet is unbound and bound again
            // to what is selected now.
            if (!Selection().IsEmpty() && g_pPropertySheetBase)
            {
                g_pPropertySheetBase->UnbindProperties();
                BindSelection();
            }
        }
    }
    // Link and unlink presses do their work here and then leave at the modifier test below, so
    // they neither select nor open a rubber band.
    if (modifier == ITaEditorInterface::e_modifier_link)
        BeginLink(at, false);
    else if (modifier == ITaEditorInterface::e_modifier_unlink)
        BeginLink(at, true);

    if (modifier == ITaEditorInterface::e_modifier_hole && ActiveView() == kViewLevel)
    {
        m_pressPosition = at;
        // The shape under the press becomes the manager's current one, and EndHoleGesture reads it
        // back from there as the pressed shape. A press on anything else starts no gesture.
        if (CTaCollisionShape* shape = ShapeOfPoint(GetPickBuffer().PickObject(int(at.x), int(at.y))))
        {
            m_bShapePicked = true;
            CTaCollisionShapeManager::GetInstance()->SetCurrentCollisionShape(shape);
        }
        return;
    }
    if (modifier != ITaEditorInterface::e_modifier_select && !IsTransformModifier(modifier))
        return;

    CTaPickBuffer& pickBuffer = GetPickBuffer();
    // The manipulator is tested before the objects, so its handles can be grabbed even in front of
    // another object, and the selection stays as it is.
    if (pickBuffer.PickManipulator(at))
    {
        m_bDragging = true;
        // Set for any manipulator drag; the release checks whether the selected object really is a
        // collision-shape point.
        m_bShapePointDragged = true;
        if (g_pPropertySheetBase)
            g_pPropertySheetBase->SetPropertyChanged();
        pickBuffer.GetManipulator().OnDragStarted();
        return;
    }
    m_pressPosition = at;
    // Any press that misses the manipulator opens a rubber band, on an object or not. The release
    // decides by distance whether it was a click or a rectangle.
    m_bRubberBand = true;
    CTaPickableObject* picked = nullptr;
    const QPoint pixel = event->pos();
    switch (ActiveView())
    {
    case kViewLevel: picked = pickBuffer.PickObject(int(at.x), int(at.y)); break;
    case kViewBuckets:
        picked = pickBuffer.PickObject(CTaPickableObject::e_type_particle_system_bucket, pixel.x(), pixel.y());
        break;
    case kViewAnyObject: picked = pickBuffer.PickObject(pixel.x(), pixel.y()); break;
    default: break;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    // The comparison is exact: Shift, Ctrl or both keep the selection, while a further key such as
    // Alt makes the press clear it like a plain click.
    const bool toggles = keys == Qt::ShiftModifier || keys == Qt::ControlModifier ||
                         keys == (Qt::ControlModifier | Qt::ShiftModifier);
    // After a plain click has cleared the selection, the toggle below can only add the picked
    // object. With Shift or Ctrl it also removes one that was selected.
    if (!toggles)
        ClearSelection();
    if (!HoldsObject(picked))
        return;
    const CTaMovable* movable = picked->GetAsMovable();
    // Frozen objects cannot be picked, but the click has already cleared the selection, as a click
    // on empty space does.
    if (movable && movable->IsFrozen())
        return;
    if (picked->GetType() != CTaPickableObject::e_type_none)
    {
        // The selection and the explorer tree are toggled together so that both show the same
        // objects.
        Selection().ToggleObject(picked);
        QTaExplorerManager::GetInstance()->ToggleSingleObject(picked);
    }
    // The set of objects has changed, so the sheet is unbound and, if something is still selected,
    // bound anew. Removing the last object leaves it unbound.
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
    m_bPickBufferNeedToUpdate = true;
    if (!Selection().IsEmpty())
    {
        BindSelection();
        QTaExplorerManager::GetInstance()->UpdateViewTreeView();
    }
}

void QTaRenderView::BeginLink(const CTaVector2& at, bool unlink)
{
    // The source is picked only while no target has been reached, so a second press during a link
    // does not replace it.
    if (!m_bLinkTargetReached)
        m_pLinkSource = GetPickBuffer().PickObject(int(at.x), int(at.y));
    // An existing segment means a link gesture is under way; a second one would lose the pointer
    // to the first.
    if (m_pLinkSegment || !HoldsObject(m_pLinkSource))
        return;
    if (unlink)
    {
        // Only an object with a parent can be unlinked, so no segment is started for the others.
        const CTaMovable* source = m_pLinkSource->GetAsMovable();
        if (!source || !source->GetParent())
        {
            // Only the view's reference is dropped: the handle belongs to the
            // editor object manager and stays whole.
            m_pLinkSource = nullptr;
            return;
        }
    }
    m_pLinkSegment = new CTaPrimitiveSegment(TAID::GetSingleton()->global, CTaIdentifier("@primitive_link"));
    // Both ends start at the last ground point under the cursor; mouseMoveEvent then moves only
    // the second one.
    m_pLinkSegment->Initialize(m_groundPoint, m_groundPoint, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
}

void QTaRenderView::mouseMoveEvent(QMouseEvent* event)
{
    if (GetStatus() != e_status_running)
        return;
    const CTaVector2 at = ToDisplay(event->localPos());
    QTaStatusBar::GetInstance()->SetMousePosition(at);
    if (IsPlaying())
    {
        const CTaVector2 touch = ToTouch(at);
        CTaInputManager::GetInstance()->OnTouchMove(0, touch.x, touch.y);
        return;
    }
    if (!m_bPreviousPositionValid)
    {
        m_previousPosition = at;
        m_bPreviousPositionValid = true;
    }
    const CTaRay3 ray = ComputePickingRay(at);
    // The creator hears of moves whether or not a button is down, so it can follow the cursor
    // between clicks.
    if (m_pCreator)
    {
        m_pCreator->NotifyMouseMove(at, ray);
        RefreshSheet();
    }
    if (m_bNavigating)
    {
        CTaCameraManipulatorArcBall* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
        const float dx = at.x - m_lastMousePosition.x;
        const float dy = at.y - m_lastMousePosition.y;
        if (manipulator && manipulator->GetCamera())
        {
            if (event->modifiers() == Qt::AltModifier)
            {
                // With Alt, one pixel turns the camera by one degree: a move of 90 pixels gives 90
                // x 0.017453292, about 1.5708 radians, a quarter turn.
                manipulator->RotateZ(double(dx) * kRadiansPerPixel);
                manipulator->RotateX(double(dy) * kRadiansPerPixel);
            }
            else
            {
                // Panning grows with the zoom distance, so the scene follows the cursor at a
                // similar pace near and far. At distance 1000, a move of 10 pixels to the right
                // gives tx = 1000 x (10 x -0.001) = -10.
                const float d = manipulator->GetZoomDistance();
                float tx = d * (dx * -0.01f * 0.1f);
                float ty = d * (dy * 0.01f * 0.1f);
                float tz = 0.0f;
                if (event->modifiers() == Qt::ShiftModifier)
                {
                    // With Shift the vertical movement becomes depth. This comes before the axis
                    // switches below, so the Z switch then governs it and not the Y switch.
                    tz = ty;
                    ty = 0.0f;
                }
                if (!g_EditorSettings.IsTranslateX())
                    tx = 0.0f;
                if (!g_EditorSettings.IsTranslateY())
                    ty = 0.0f;
                if (!g_EditorSettings.IsTranslateZ())
                    tz = 0.0f;
                manipulator->NotifyMouseMove(tx, ty, tz);
            }
        }
    }
    m_lastMousePosition = at;
    // Where the ray meets the ground plane z = 0.
    const CTaVector3& origin = ray.GetOrigin();
    const CTaVector3& direction = ray.GetDirection();
    // From a height of 10 with direction.z = -0.5, t is 20. A ray parallel to the plane never
    // meets it; t = 0 then avoids the division and makes the ray's origin the ground point.
    const float t = direction.z != 0.0f ? -origin.z / direction.z : 0.0f;
    m_groundPoint = CTaVector3(origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z);

    const ITaEditorInterface::EModifier modifier = Modifier();
    // The modifier is read again on each move, so a drag pauses if the editor leaves the transform
    // modes while the button is down.
    if (m_bDragging && IsTransformModifier(modifier))
        DragManipulator(event, at);
    else if ((modifier == ITaEditorInterface::e_modifier_link || modifier == ITaEditorInterface::e_modifier_unlink) &&
             m_pLinkSegment && HoldsObject(m_pLinkSource))
    {
        m_pLinkSegment->SetP2(m_groundPoint);
        // Set by the first move after the press. EndLink looks for a target only then, so a click
        // without movement links nothing.
        m_bLinkTargetReached = true;
    }
    // Has to stay last: DragManipulator measures from the previous position to the current one.
    m_previousPosition = at;
}

void QTaRenderView::DragManipulator(QMouseEvent* event, const CTaVector2& at)
{
    CTaManipulator& manipulator = GetPickBuffer().GetManipulator();
    const ITaEditorInterface::EModifier modifier = Modifier();
    if (modifier == ITaEditorInterface::e_modifier_move)
    {
        if (event->modifiers() == Qt::ShiftModifier && !m_bDuplicated)
        {
            // The first Shift-drag duplicates the selection once and drags
            // the duplicates.
            m_bDuplicated = true;
            // The copy is taken before ClearSelection empties the original; the objects to
            // duplicate are read from it.
            CTaPickableContainer copy = Selection();
            ClearSelection();
            CTaEditorActionManager::GetInstance()->SaveAction(nullptr);
            CTaArray<CTaMovable*> objects;
            // Handles without a movable are left out, and if none remains no duplicate action is
            // pushed.
            for (const auto& entry : copy.GetObjectList())
                if (CTaMovable* movable = entry.first->GetAsMovable())
                    objects.Add(movable);
            if (objects.GetCount() > 0)
                CTaEditorActionManager::GetInstance()->Push(new CTaEditorActionDuplicateObjectList(objects));
            // The selection is a different one now, so the manipulator has to start its drag again
            // from it.
            if (!Selection().IsEmpty())
                manipulator.OnDragStarted();
            // This move only duplicates; the next one begins to move the duplicates.
            return;
        }
        // An undo action for a property keeps the live value it finds when built, so it has to be
        // asked for before the manipulator changes the position. Dragged duplicates get none, as
        // the duplicate action already stands for them.
        if (!m_bDuplicated && g_pPropertySheetBase)
            g_pPropertySheetBase->PushPropertyAction(CTaIdentifier("position"));
        if (!Selection().IsEmpty())
        {
            manipulator.OnDragPosition(m_previousPosition.x, m_previousPosition.y, at.x, at.y);
            RefreshSheet();
        }
        return;
    }
    const bool rotate = modifier == ITaEditorInterface::e_modifier_rotate;
    // As for moves, the undo action comes before the change so that it can keep the old rotation
    // or scale.
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->PushPropertyAction(CTaIdentifier(rotate ? "rotation" : "scale"));
    if (rotate)
        manipulator.OnDragRotation(m_previousPosition.x, m_previousPosition.y, at.x, at.y);
    else
        manipulator.OnDragScale(m_previousPosition.x, m_previousPosition.y, at.x, at.y, false);
    RefreshSheet();
}

void QTaRenderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (GetStatus() != e_status_running)
        return;
    const CTaVector2 at = ToDisplay(event->localPos());
    if (IsPlaying())
    {
        const CTaVector2 touch = ToTouch(at);
        CTaInputManager::GetInstance()->OnTouchUp(0, touch.x, touch.y);
        return;
    }
    if (event->button() == Qt::LeftButton)
        ReleaseLeft(event, at, ComputePickingRay(at));
    else if (event->button() == Qt::MiddleButton)
    {
        // The camera has moved, so the pick buffer no longer matches the picture.
        m_bPickBufferNeedToUpdate = true;
        m_bNavigating = false;
        releaseMouse();
    }
}

void QTaRenderView::ReleaseLeft(QMouseEvent* event, const CTaVector2& at, const CTaRay3& ray)
{
    releaseMouse();
    if (m_bDragging)
    {
        // Extensions hear of a manipulator drag once, at its end, and not for each move. The
        // information list passed is empty, so it names no single property.
        CTaArray<CTaObject*> objects;
        Selection().GetAsObjectArray(objects);
        CTaArray<void*> pointers;
        for (CTaObject* object : objects)
            pointers.Add(object);
        CTaExtensionsManager::GetInstance()->OnChangeProperties(pointers, CTaArray<CTaReflectionInformation>(),
                                                                true);
        QTaSelectionInfoLineEdit::GetInstance()->SetShowDelta(false);
        m_bDragging = false;
        // Cleared so that the next drag with Shift can duplicate again.
        m_bDuplicated = false;
        if (g_pPropertySheetBase)
            g_pPropertySheetBase->ResetPropertyChanged();
    }
    const ITaEditorInterface::EModifier modifier = Modifier();
    // In practice this clears the selection after link, unlink and hole gestures. These keep their
    // own handles or shape, so they can still be finished below.
    if (modifier != ITaEditorInterface::e_modifier_select && !IsTransformModifier(modifier) &&
        modifier != ITaEditorInterface::e_modifier_add)
        ClearSelection();
    if (modifier == ITaEditorInterface::e_modifier_link)
        EndLink(at, false);
    else if (modifier == ITaEditorInterface::e_modifier_unlink)
        EndLink(at, true);
    if (m_pCreator)
        m_pCreator->NotifyLButtonUp(at, ray);

    // A dragged collision-shape point re-shapes the meshes the shape makes.
    if (m_bShapePointDragged && Selection().IsSingleObjectSelected())
    {
        if (CTaCollisionShape* shape = ShapeOfPoint(Selection().GetSingleObject()))
        {
            // Looks for the mesh made from this outline, which MakeNavigationMesh stored under the
            // outline's identifier; the search below covers a shape that serves as a hole. Both
            // kinds have to be triangulated again after a point has moved.
            CTaManaged* found = CTaNavigationMeshManager::GetInstance()->FindObject(TAID::GetSingleton()->global,
                                                                                    shape->GetIdentifier());
            if (CTaNavigationMesh* mesh = dynamic_cast<CTaNavigationMesh*>(found))
                mesh->Triangulate();
            if (CTaNavigationMesh* mesh = CTaNavigationMeshManager::GetInstance()->FindNavigationMeshWithHole(shape))
                mesh->Triangulate();
        }
    }
    m_bShapePointDragged = false;

    if (m_bShapePicked)
    {
        // Cleared before the modifier is checked, so a gesture whose mode was changed half-way is
        // dropped and not finished by a later release.
        m_bShapePicked = false;
        if (modifier == ITaEditorInterface::e_modifier_hole && ActiveView() == kViewLevel)
            EndHoleGesture(at);
    }

    if (m_bRubberBand)
    {
        m_bRubberBand = false;
        const float dx = m_pressPosition.x - m_previousPosition.x;
        const float dy = m_pressPosition.y - m_previousPosition.y;
        // The threshold is 4 pixels, compared as a square: a move of (3, 2) gives 13 and stays a
        // click, (4, 1) gives 17 and is a rectangle. The end is the last move's position.
        if (dx * dx + dy * dy > 16.0f)
        {
            if (g_pPropertySheetBase)
                g_pPropertySheetBase->UnbindProperties();
            m_bPickBufferNeedToUpdate = true;
            // Only Shift alone adds the rectangle's objects to the selection; with any other keys
            // they replace it.
            if (event->modifiers() != Qt::ShiftModifier)
                ClearSelection();
            const CTaVector2 corner = ClampToView(m_previousPosition);
            // The pick adds to the selection object itself, which is why the sheet was unbound
            // above and is bound again only if something is selected.
            if (ActiveView() == kViewLevel || ActiveView() == kViewAnyObject)
                GetPickBuffer().PickMultipleObject(m_pressPosition, corner, Selection());
            else if (ActiveView() == kViewBuckets)
                GetPickBuffer().PickMultipleObject(CTaPickableObject::e_type_particle_system_bucket, m_pressPosition,
                                                   corner, Selection());
            if (!Selection().IsEmpty())
            {
                BindSelection();
                QTaExplorerManager::GetInstance()->SelectMultipleObjects(Selection().GetObjectList());
                m_bPickBufferNeedToUpdate = true;
            }
        }
    }
}

void QTaRenderView::EndLink(const CTaVector2& at, bool unlink)
{
    // Without a move since the press the target stays null, and the test below ends the gesture
    // without an action.
    if (m_bLinkTargetReached)
        m_pLinkTarget = GetPickBuffer().PickObject(int(at.x), int(at.y));
    if (HoldsObject(m_pLinkSource) && HoldsObject(m_pLinkTarget))
    {
        CTaMovable* source = m_pLinkSource->GetAsMovable();
        CTaMovable* target = m_pLinkTarget->GetAsMovable();
        // An object is never its own parent.
        if (source == target)
            source = target = nullptr;
        if (source && target && !unlink)
        {
            // The target is to become the parent. If it already lies below the source, the link
            // would close a loop in the hierarchy, so the user is warned and nothing is pushed.
            if (source->HasChild(target, true))
                QMessageBox::warning(this, "New child is parent", "New child is parent of the new parent",
                                     QMessageBox::Ok);
            else
                CTaEditorActionManager::GetInstance()->Push(
                    new CTaEditorActionCreateLink(*m_pLinkTarget, *m_pLinkSource));
        }
        else if (source && target && unlink && target->HasChild(source, true))
            CTaEditorActionManager::GetInstance()->Push(new CTaEditorActionDestroyLink(*m_pLinkTarget, *m_pLinkSource));
    }
    // Runs for each outcome, refused links included, so the next press starts without a segment or
    // old handles.
    ResetLink();
}

void QTaRenderView::ResetLink()
{
    // Also called when no gesture is under way, by the destructor for one; all steps accept the
    // null segment.
    if (m_pLinkSegment)
        m_pLinkSegment->Release();
    delete m_pLinkSegment;
    m_pLinkSegment = nullptr;
    m_bLinkTargetReached = false;
    m_pLinkSource = nullptr;
    m_pLinkTarget = nullptr;
}

void QTaRenderView::EndHoleGesture(const CTaVector2& at)
{
    // The shape pressed and the one under the release decide together what happens. The same shape
    // twice makes or removes a mesh, a free shape joined with a free one or a container makes a
    // hole, and a hole dragged onto a container becomes free again. Other pairs change nothing.
    CTaCollisionShape* released = ShapeOfPoint(GetPickBuffer().PickObject(int(at.x), int(at.y)));
    CTaCollisionShape* pressed = CTaCollisionShapeManager::GetInstance()->GetCurrentCollisionShape();
    if (!released || !pressed)
        return;
    CTaNavigationMeshManager* meshes = CTaNavigationMeshManager::GetInstance();
    CTaNavigationMesh* meshP = meshes->FindNavigationMeshContaining(pressed);
    CTaNavigationMesh* meshR = meshes->FindNavigationMeshContaining(released);
    const CTaCollisionShape::EType typeP = pressed->GetType();
    const CTaCollisionShape::EType typeR = released->GetType();
    bool changed = false;
    if (pressed == released)
    {
        // A click on a shape that belongs to no mesh turns it into the outline of a new one.
        if (!meshP)
        {
            if (CTaNavigationMesh* mesh = MakeNavigationMesh(pressed))
                mesh->Triangulate();
            changed = true;
        }
        else if (typeP == CTaCollisionShape::e_type_container && meshR)
        {
            // A click on an outline removes its mesh. The separate pointer leaves meshR for the
            // comparison that follows, which uses only the address, so the manager does not keep a
            // destroyed mesh as current.
            CTaManaged* doomed = meshR;
            meshes->DestroyObject(doomed);
            if (meshes->GetCurrentNavigationMesh() == meshR)
                meshes->SetCurrentNavigationMesh(nullptr);
            // The outline is free again.
            pressed->SetType(CTaCollisionShape::e_type_none);
            changed = true;
        }
    }
    else if (typeP == CTaCollisionShape::e_type_none && typeR == CTaCollisionShape::e_type_none)
    {
        CTaCollisionShape* outer = nullptr;
        CTaCollisionShape* inner = nullptr;
        // Both directions are tried, so the user may drag from the outer shape to the inner one or
        // the other way round. If neither holds the other, nothing is made.
        if (Holds(pressed, released))
        {
            outer = pressed;
            inner = released;
        }
        else if (Holds(released, pressed))
        {
            outer = released;
            inner = pressed;
        }
        if (outer)
        {
            if (CTaNavigationMesh* mesh = MakeNavigationMesh(outer))
            {
                // The hole is added before Triangulate, so the first triangulation already leaves
                // it out.
                mesh->AddHole(inner);
                inner->SetType(CTaCollisionShape::e_type_hole);
                mesh->Triangulate();
            }
            changed = true;
        }
    }
    else if (typeP == CTaCollisionShape::e_type_container && typeR == CTaCollisionShape::e_type_none)
    {
        // A free shape becomes a hole only if it lies within the outline; the existing mesh is
        // kept and triangulated again.
        if (meshP && Holds(pressed, released))
        {
            meshP->AddHole(released);
            released->SetType(CTaCollisionShape::e_type_hole);
            meshP->Triangulate();
            changed = true;
        }
    }
    else if (typeP == CTaCollisionShape::e_type_hole && typeR == CTaCollisionShape::e_type_container)
    {
        if (meshR && Holds(released, pressed))
        {
            // The shape is marked free again and taken out of the mesh, then the triangulation
            // fills the place it had cut out.
            pressed->SetType(CTaCollisionShape::e_type_none);
            meshR->RemoveHole(pressed);
            meshR->Triangulate();
            changed = true;
        }
    }
    // None of these changes goes through the undo stack, so the level is marked here; pairs that
    // changed nothing leave it as it was.
    if (changed)
        MarkUnsaved();
}

void QTaRenderView::wheelEvent(QWheelEvent* event)
{
    if (IsPlaying() || GetStatus() != e_status_running || event->angleDelta().y() == 0)
        return;
    // Qt gives the angle in eighths of a degree, and a usual wheel notch is 15 degrees: 120 / 8 /
    // 15 = 1 notch, -240 gives -2.
    const int notches = (event->angleDelta().y() / 8) / 15;
    CTaCameraManipulatorArcBall* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
    const CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
    // Zooming is left out for a 3D game camera and when the settings lock the Z axis.
    if (camera && manipulator && manipulator->GetCamera() && camera->GetType() != CTaCamera::EType::e_type_3d_game &&
        g_EditorSettings.IsTranslateZ())
    {
        const float d = manipulator->GetZoomDistance();
        // Each notch is a tenth of the present distance: from 1000, one notch forward gives 900
        // and one back 1100, so the steps get finer close to the target.
        manipulator->SetZoomDistance(d - d * float(notches) * 0.1f);
        m_bPickBufferNeedToUpdate = true;
    }
    event->accept();
}

// --- keys --------------------------------------------------------------------------

void QTaRenderView::keyPressEvent(QKeyEvent* event)
{
    // While the game plays, the editing keys are off, so that they cannot move or delete the
    // selection.
    if (IsPlaying())
    {
        QWidget::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    // The modifiers are compared exactly, so at most one of the three flags is true.
    const bool ctrl = keys == Qt::ControlModifier;
    const bool ctrlShift = keys == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool shift = keys == Qt::ShiftModifier;
    // An arrow: its direction in the plane and the sign of its turn.
    float ax = 0.0f, ay = 0.0f, turn = 0.0f;
    switch (event->key())
    {
    case Qt::Key_Up: ay = 1.0f; turn = 1.0f; break;
    case Qt::Key_Down: ay = -1.0f; turn = -1.0f; break;
    case Qt::Key_Right: ax = 1.0f; turn = 1.0f; break;
    case Qt::Key_Left: ax = -1.0f; turn = -1.0f; break;
    case Qt::Key_PageUp:
        // turn stays 0 for the page keys, so the arrow code below is passed over, but the sheet
        // refresh and the unsaved mark still apply.
        Selection().Translate(CTaVector3(0.0f, 0.0f, 100.0f));
        break;
    case Qt::Key_PageDown:
        Selection().Translate(CTaVector3(0.0f, 0.0f, -100.0f));
        break;
    case Qt::Key_F:
        if (!Selection().IsEmpty())
        {
            CTaCameraManipulatorArcBall* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
            // Only the camera moves here, so the case returns before the code that marks the level
            // unsaved.
            if (manipulator && manipulator->GetCamera())
                manipulator->LookAt(Selection().GetPosition());
            m_bPickBufferNeedToUpdate = true;
        }
        return;
    case Qt::Key_Escape:
        m_bPickBufferNeedToUpdate = true;
        ClearSelection();
        // The creator is told as well, so that Escape reaches an object being created and not only
        // the selection.
        if (m_pCreator)
            m_pCreator->NotifyEscape();
        return;
    case Qt::Key_Delete:
        if (!Selection().IsEmpty())
        {
            // The sheet lets go of the objects before they are destroyed.
            if (g_pPropertySheetBase)
                g_pPropertySheetBase->UnbindProperties();
            // With an active creator and a single selected object, Delete is handed to the creator
            // as an Escape. Otherwise the whole selection is destroyed.
            if (m_pCreator && Selection().IsSingleObjectSelected())
                m_pCreator->NotifyEscape();
            else
                Selection().DestroySelection(CTaArray<QTaItemExplorer*>(), CTaArray<TTaString<char>>(),
                                             CTaArray<QTaItemExplorer*>(), CTaArray<TTaString<char>>());
            // A deleted object may have been a camera, so the menu is built again.
            if (g_pCameraList)
                g_pCameraList->UpdateCameraList();
        }
        return;
    default: return;
    }
    if (turn != 0.0f)
    {
        // Ctrl turns by 45 degrees (0.7853982) and Ctrl+Shift by 90 (1.5707964) about the z axis.
        // Up and Right turn one way, Down and Left the other.
        if (ctrl || ctrlShift)
            Selection().Rotate(CTaEulerAngles(0.0f, 0.0f, turn * (ctrl ? 0.7853982f : 1.5707964f)));
        else
        {
            // An arrow moves by 1 unit, or by 10 with Shift: Shift+Left gives (-10, 0, 0).
            const float step = shift ? 10.0f : 1.0f;
            Selection().Translate(CTaVector3(ax * step, ay * step, 0.0f));
        }
    }
    // The objects move outside the undo stack; the level still has to be saved.
    if (!Selection().IsEmpty())
    {
        RefreshSheet();
        MarkUnsaved();
    }
}

// --- overlays ----------------------------------------------------------------------

void QTaRenderView::RenderGrid()
{
    if (!g_EditorSettings.IsGrid())
        return;
    const CTaVector2& size = g_EditorSettings.GetGridSize();
    const CTaVector2i& subdivision = g_EditorSettings.GetGridSubdivision();
    // The patch is built from the settings for each drawing and released afterwards, so a changed
    // size, subdivision or position shows in the next frame.
    m_gridPatch.Initialize(size.x, size.y, subdivision.x, subdivision.y);
    m_gridPatch.BeginRender(CTaMatrix44::makeTranslation(g_EditorSettings.GetGridPosition()), false);
    m_gridPatch.Render();
    m_gridPatch.EndRender();
    m_gridPatch.Release();
}

void QTaRenderView::RenderSelectionRectangle()
{
    if (!m_bRubberBand || !m_bPreviousPositionValid)
        return;
    // The drag may go in any direction, so the corners are sorted: from (300, 50) to (100, 150)
    // the minimum is (100, 50) and the maximum (300, 150).
    const CTaVector3 min(qMin(m_pressPosition.x, m_previousPosition.x), qMin(m_pressPosition.y, m_previousPosition.y),
                         0.0f);
    const CTaVector3 max(qMax(m_pressPosition.x, m_previousPosition.x), qMax(m_pressPosition.y, m_previousPosition.y),
                         0.0f);
    // Press and cursor are still at the same place, so there is nothing to draw yet.
    if (min.x == max.x && min.y == max.y)
        return;
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    CTaMatrix44 projection;
    // Left 0, right width, bottom height and top 0 put the origin at the top left with y down, so
    // mouse positions in display pixels are used as they are.
    projection.setOrthographicOffCenterLH(0.0f, float(window->GetWidth()), float(window->GetHeight()), 0.0f, 0.0f,
                                          100.0f);
    CTaPrimitiveBox box;
    // The box takes a centre and half sizes: for corners (100, 50) and (300, 150) these are (200,
    // 100) and (100, 50).
    const CTaVector3 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, 0.0f);
    const CTaVector3 half((max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, 0.0f);
    box.Initialize(centre, half, CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
    box.BeginRender(CTaMatrix44::makeIdentity(), projection, true);
    box.Render();
    box.EndRender();
    m_bPickBufferNeedToUpdate = true;
}

void QTaRenderView::RenderLink()
{
    // The segment exists from the press on but is drawn only after the first move, when its two
    // ends can differ.
    if (!m_pLinkSegment || !m_bLinkTargetReached)
        return;
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
        return;
    // Initialized again with its own ends and colour, so that what is drawn follows the end that
    // mouseMoveEvent has moved.
    m_pLinkSegment->Initialize(m_pLinkSegment->GetP1(), m_pLinkSegment->GetP2(), m_pLinkSegment->GetColor());
    m_pLinkSegment->BeginRender(CTaMatrix44::makeIdentity(), camera->GetViewProjectionMatrix(), false);
    m_pLinkSegment->Render();
    m_pLinkSegment->EndRender();
}
