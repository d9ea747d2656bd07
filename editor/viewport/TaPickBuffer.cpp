/*
 * Turns a point or rectangle on the screen into editor handles by looking up pixel values.
 * Initialize has to come first, since the targets, read-back surfaces and pixels are made there;
 * the pick pass then draws ids into the target and UpdateOffscreenSurface brings them into
 * m_pixels. From there Pick gives a value, FindHandleOfPickValue resolves it, and the PickObject
 * overloads apply the rules on parents, prefabs and kinds. The manipulator's handles are found in
 * the same pixels. While m_pixels is empty, a lookup answers 0.
 */
#include "viewport/TaPickBuffer.h"

#include <QCursor>
#include <QMainWindow>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaRenderTexture.h"
#include "scene/TaLayerManager.h"
#include "scene/TaMovable.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/TaEditorInterface.h"

namespace
{

constexpr int kReadBackCount = 3;

// The camera whose target is `object`, or null.
CTaCamera* CameraOfTarget(const CTaObject* object)
{
    // Walks the cameras of each pool until one matches. `object` must not be null, or it would
    // match a camera whose target is null.
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    for (int32_t p = 0; p < cameras->GetPoolCount(); ++p)
        for (int32_t i = 0; i < cameras->GetObjectCount(p); ++i)
        {
            CTaCamera* camera = static_cast<CTaCamera*>(cameras->GetObjectA(p, i));
            if (camera && camera->GetTargetAsMovable() == object)
                return camera;
        }
    return nullptr;
}

} // namespace

CTaPickBuffer::~CTaPickBuffer() { Release(); }

CTaPickableObject* CTaPickBuffer::GetEmptyHandle()
{
    // Left open by design: one shared handle of kind 0 that nobody frees.
    static CTaPickableObject* empty = new CTaPickableObject();
    // Runs on each request, so whatever a caller wrote into the shared handle is gone the next
    // time.
    empty->SetNull();
    return empty;
}

void CTaPickBuffer::Initialize()
{
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    m_iWidth = int(window->GetWidth());
    m_iHeight = int(window->GetHeight());
    m_pRenderTexture = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    m_pRenderTexture->CreateTarget(CTaRenderTexture::e_target_color0, m_iWidth, m_iHeight,
                                   e_surface_pixel_format_argb8, e_surface_msaa_none);
    m_pRenderTexture->CreateTarget(CTaRenderTexture::e_target_depth_stencil, m_iWidth, m_iHeight,
                                   e_surface_pixel_format_depth24s8, e_surface_msaa_none);
    if (ITaGpuDevice* device = CTaDisplayDriver::GetInstance()->GetDevice())
    {
        for (int i = 0; i < kReadBackCount; ++i)
        {
            ITaGpuSurface* surface = nullptr;
            // A failed surface still takes its place as null, which keeps slot numbers equal to
            // ring indices; UpdateOffscreenSurface then skips that turn.
            if (device->CreateOffscreenPlainSurface(uint32_t(m_iWidth), uint32_t(m_iHeight), TA_GPU_FMT_A8R8G8B8,
                                                    TA_GPU_POOL_SYSTEMMEM, &surface) != TA_GPU_OK)
                surface = nullptr;
            m_readBack.push_back(surface);
        }
    }
    // A buffer whose byte count does not fit 32 bits is never allocated.
    const uint64_t bytes = uint64_t(std::max(m_iWidth, 0)) * uint64_t(std::max(m_iHeight, 0)) * 4u;
    // The product is taken in 64 bits: 32768 x 32768 x 4 is 4294967296, one past the limit, and
    // would wrap to 0 in 32. The pixels then stay empty, which the readers test for.
    if (bytes > 0 && bytes <= std::numeric_limits<uint32_t>::max())
        m_pixels.assign(size_t(m_iWidth) * size_t(m_iHeight), 0u);
    m_manipulator.Initialize();
}

void CTaPickBuffer::Release()
{
    m_manipulator.Release();
    if (m_pRenderTexture)
    {
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pRenderTexture);
        m_pRenderTexture = nullptr;
    }
    for (ITaGpuSurface* surface : m_readBack)
        if (surface)
            surface->Release();
    m_readBack.clear();
    // Width and height keep their old values; it is the empty vector that makes Pick return 0
    // afterwards.
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

ITaGpuSurface* CTaPickBuffer::GetRenderTargetSurface() const
{
    return m_pRenderTexture ? m_pRenderTexture->GetD3DSurface(CTaRenderTexture::e_target_color0) : nullptr;
}

ITaGpuSurface* CTaPickBuffer::GetReadBackSurface(int index) const
{
    return index >= 0 && index < int(m_readBack.size()) ? m_readBack[size_t(index)] : nullptr;
}

void CTaPickBuffer::UpdateOffscreenSurface()
{
    if (m_pixels.empty())
        return;
    // Moves on before the checks, so a slot that fails is not tried twice running. Starting from 0
    // the slots used are 1, 2, 0.
    m_iRingIndex = (m_iRingIndex + 1) % kReadBackCount;
    ITaGpuSurface* target = GetRenderTargetSurface();
    ITaGpuSurface* copy = GetReadBackSurface(m_iRingIndex);
    if (!target || !copy)
        return;
    STaGpuSurfaceDesc desc = {};
    if (target->GetDesc(&desc) != TA_GPU_OK)
        return;
    CTaDisplayDriver::GetInstance()->GetRenderTargetData(target, copy);
    STaGpuLockedRect locked = {};
    if (copy->LockRect(&locked, nullptr, TA_GPU_LOCK_READONLY) != TA_GPU_OK)
        return;
    // Never more rows or columns than the pixels hold.
    const uint32_t rows = std::min(desc.Height, uint32_t(m_iHeight));
    const uint32_t columns = std::min(desc.Width, uint32_t(m_iWidth));
    // Copied row by row because a locked row may be longer than its pixels: at width 100 and pitch
    // 512, row 2 is read from byte 1024 and lands at pixel 200.
    for (uint32_t row = 0; row < rows; ++row)
        memcpy(&m_pixels[size_t(row) * size_t(m_iWidth)],
               static_cast<const uint8_t*>(locked.Bits) + size_t(row) * size_t(locked.Pitch), size_t(columns) * 4u);
    copy->UnlockRect();
}

uint32_t CTaPickBuffer::Pick(int x, int y) const
{
    if (m_pixels.empty() || x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
        return 0;
    // At width 800, (3, 2) is element 1603.
    return m_pixels[size_t(y) * size_t(m_iWidth) + size_t(x)];
}

CTaPickableObject* CTaPickBuffer::FindHandleOfPickValue(uint32_t value)
{
    CTaObject* object = CTaLayerManager::FindPickedObject(value);
    if (!object)
        return nullptr;
    CTaEditorObjectManager* manager = CTaEditorObjectManager::GetInstance();
    if (CTaPickableObject* handle = manager->GetPickableFromObject(object))
        return handle;
    // A camera's target is a movable of its own: its handle is keyed by the
    // camera's address + 1.
    if (CTaCamera* camera = CameraOfTarget(object))
        return manager->GetPickableFromPointer(static_cast<void*>(reinterpret_cast<char*>(camera) + 1));
    return nullptr;
}

CTaPickableObject* CTaPickBuffer::PickObject(int x, int y)
{
    CTaPickableObject* handle = FindHandleOfPickValue(Pick(x, y));
    const bool local = g_EditorInterface.IsLocalModification();
    if (!handle || handle->GetType() == CTaPickableObject::e_type_none ||
        (handle->GetType() == CTaPickableObject::e_type_prefab && local))
        return GetEmptyHandle();
    CTaMovable* movable = handle->GetAsMovable();
    if (local || !movable || !movable->GetParent())
        return handle;
    // With A over B over C, a hit on C gives B. A parent without a handle gives the empty one, not
    // the child.
    CTaPickableObject* parent = CTaEditorObjectManager::GetInstance()->GetPickableFromObject(movable->GetParent());
    return parent ? parent : GetEmptyHandle();
}

CTaPickableObject* CTaPickBuffer::PickObject(CTaPickableObject::EType type, int x, int y)
{
    CTaPickableObject* handle = FindHandleOfPickValue(Pick(x, y));
    return handle && handle->GetType() == type ? handle : GetEmptyHandle();
}

void CTaPickBuffer::PickMultipleObject(const CTaVector2& start, const CTaVector2& end, CTaPickableContainer& container)
{
    // Corners clamped to the buffer.
    auto clampX = [&](float v) { return std::clamp(v, 0.0f, float(m_iWidth)); };
    auto clampY = [&](float v) { return std::clamp(v, 0.0f, float(m_iHeight)); };
    // Drag direction does not matter, and clamping first keeps the casts in range. From x 10.2
    // back to 4.7 the columns are 4 to 10; from 5.0 to 5.0 floor and ceil agree and nothing is
    // visited.
    const int x0 = int(std::floor(clampX(std::min(start.x, end.x))));
    const int x1 = int(std::ceil(clampX(std::max(start.x, end.x))));
    const int y0 = int(std::floor(clampY(std::min(start.y, end.y))));
    const int y1 = int(std::ceil(clampY(std::max(start.y, end.y))));
    std::unordered_set<uint32_t> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // Tested on the raw value, so an object covering thousands of pixels is resolved once.
            // Two children of one parent have different values but can yield the same handle,
            // which the container's map holds only once.
            if (!seen.insert(Pick(x, y)).second)
                continue;
            CTaPickableObject* handle = PickObject(x, y);
            if (handle->GetType() == CTaPickableObject::e_type_none)
                continue;
            CTaMovable* movable = handle->GetAsMovable();
            // The frozen state asked for is that of the handle PickObject settled on, thus the
            // parent's when a child gave way to it. Handles without a movable are added.
            if (!movable || !movable->IsFrozen())
                container.AddObject(handle, true);
        }
}

void CTaPickBuffer::PickMultipleObject(CTaPickableObject::EType, const CTaVector2&, const CTaVector2&,
                                       CTaPickableContainer&)
{
}

bool CTaPickBuffer::PickManipulator(const CTaVector2& position)
{
    m_manipulator.SetFlags(0);
    const int32_t flags = m_manipulator.FindFlagsOfPickId(Pick(int(position.x), int(position.y)));
    // The flags outlast the call: during a drag they decide which handles are bright.
    m_manipulator.SetFlags(flags);
    return flags != 0;
}

uint32_t CTaPickBuffer::HoveredValue() const
{
    QMainWindow* window = QTaEditorGuiManager::GetInstance()->GetMainWindow();
    QWidget* view = window ? window->findChild<QWidget*>("Render View") : nullptr;
    // A view without area maps nothing (and divides by nothing).
    if (!view || view->width() <= 0 || view->height() <= 0)
        return 0;
    const QPoint at = view->mapFromGlobal(QCursor::pos());
    const int x = at.x() * (m_iWidth / view->width());
    const int y = at.y() * (m_iHeight / view->height());
    return Pick(x, y);
}

void CTaPickBuffer::UpdateManipulatorsColors(bool dragging)
{
    // A drag keeps the grabbed handle bright even when the cursor has run off it; otherwise the
    // pixel under the cursor decides.
    if (dragging)
        m_manipulator.SetHandleColours(m_manipulator.GetFlags(), 0);
    else
        m_manipulator.SetHandleColours(0, HoveredValue());
}

void CTaPickBuffer::RenderManipulator(bool dragging)
{
    UpdateManipulatorsColors(dragging);
    m_manipulator.Render();
}
