/*
 * Builds the off-screen resources of a particle preview and shows sprite pictures scaled to the
 * label. The constructor makes the managers and render texture; Initialize must follow, because it
 * makes the layer PreviewParticleSystem puts its instance on and the read-back surface. Each
 * Create or Preview method releases the old resource before making a new one, so it can be called
 * again. Mouse drags only gather two angles, while a resize rescales the shown picture and, for
 * sprites, has the selection window load it again.
 */
#include "entities/QTaEntityPreviewWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include <cmath>

#include "core/TaId.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "entities/TaEditorTgaManager.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaLight.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaDisplayDriver.h"
#include "render/TaRenderTexture.h"
#include "render/TaSurface.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

namespace
{
// Numbers the preview layers of the process: "Preview_layer_0", "_1", ...
int s_iPreviewLayerCounter = 0;

// Destroys the render texture through the manager that lists it; one no
// longer listed (the manager was deleted with its textures) is forgotten.
void DestroyListedRenderTexture(CTaRenderTexture*& texture)
{
    // The pointer is only compared with the listed ones, never followed, so a texture already
    // deleted with its manager does no harm here.
    if (texture && CTaRenderTextureManager::IsInstanced())
    {
        CTaRenderTextureManager* textures = CTaRenderTextureManager::GetInstance();
        for (int i = 0; i < textures->GetCount(); ++i)
            if (textures->GetRenderTexture(i) == texture)
            {
                textures->DestroyRenderTexture(texture);
                break;
            }
    }
    texture = nullptr;
}
} // namespace

QTaEntityPreviewWidget::QTaEntityPreviewWidget(QWidget* parent)
    : QLabel(parent), m_pLayerManager(new CTaLayerManager), m_pLightManager(new CTaLightManager)
{
    CreateRenderTexture();
}

QTaEntityPreviewWidget::~QTaEntityPreviewWidget()
{
    // The instance goes first, since ReleasePreview still calls SetLayer on it and its layer
    // belongs to the manager emptied next.
    ReleasePreview();
    m_pLayerManager->DestroyAllLayers();
    m_pLayerManager->Release();
    delete m_pLayerManager;
    delete m_pLightManager;
    ReleaseReadbackSurface();
    DestroyListedRenderTexture(m_pRenderTexture);
}

void QTaEntityPreviewWidget::Initialize()
{
    setObjectName("Entity Preview Widget");
    m_pLayerManager->Initialize();
    // The counter only grows, so a later widget never reuses the layer name of a deleted one.
    const TTaString<char> name = TTaString<char>("Preview_layer_") + TTaString<char>::FromInt(s_iPreviewLayerCounter++);
    m_pLayer = m_pLayerManager->CreateLayer(CTaIdentifier(name), CTaVector3(0.0f, 0.0f, 0.0f), true);
    CreateReadbackSurface();
    // With Ignored the layout pays no heed to the pixmap's size; otherwise each setPixmap could
    // change the widget's size, and resizeEvent sets a pixmap itself.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

// The surface goes with the device that made it: once that device is gone
// (the engine was stopped and started again), only the pointer is dropped.
void QTaEntityPreviewWidget::ReleaseReadbackSurface()
{
    if (m_pSurface && m_uSurfaceDeviceSerial == CTaDisplayDriver::GetDeviceSerial())
        m_pSurface->Release();
    m_pSurface = nullptr;
}

void QTaEntityPreviewWidget::CreateReadbackSurface()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    ReleaseReadbackSurface();
    ITaGpuDevice* device = CTaDisplayDriver::IsInstanced() ? CTaDisplayDriver::GetInstance()->GetDevice() : nullptr;
    // A failed creation leaves null, so ReleaseReadbackSurface has nothing to release later. The
    // pixel buffer below is made at full size either way.
    if (device && device->CreateOffscreenPlainSurface(kWidth, kHeight, TA_GPU_FMT_A8R8G8B8, TA_GPU_POOL_SYSTEMMEM,
                                                      &m_pSurface) != TA_GPU_OK)
        m_pSurface = nullptr;
    m_uSurfaceDeviceSerial = CTaDisplayDriver::GetDeviceSerial();
    m_pixels.assign(size_t(kWidth) * kHeight * 4, 0);
}

void QTaEntityPreviewWidget::CreateRenderTexture()
{
    DestroyListedRenderTexture(m_pRenderTexture);
    m_pRenderTexture = CTaRenderTextureManager::GetInstance()->CreateRenderTexture();
    if (!m_pRenderTexture)
        return;
    m_pRenderTexture->CreateTexture(CTaRenderTexture::e_target_color0, kWidth, kHeight,
                                    e_surface_pixel_format_argb8);
    m_pRenderTexture->CreateTarget(CTaRenderTexture::e_target_depth_stencil, kWidth, kHeight,
                                   e_surface_pixel_format_depth24s8, e_surface_msaa_none);
    m_pRenderTexture->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f));
}

void QTaEntityPreviewWidget::ReleasePreview()
{
    // Open, closeEvent, PreviewParticleSystem and the destructor all come here, so a call without
    // an instance must do nothing.
    if (!m_pPreview)
        return;
    m_pPreview->SetLayer(nullptr);
    CTaManaged* managed = m_pPreview;
    if (CTaParticleSystemInstanceManager::IsInstanced())
        CTaParticleSystemInstanceManager::GetInstance()->DestroyObject(managed);
    m_pPreview = nullptr;
}

void QTaEntityPreviewWidget::PreviewParticleSystem()
{
    // The old instance goes before any check, so an empty or unknown selection leaves no preview
    // rather than the previous one.
    ReleasePreview();
    if (!CTaParticleSystemManager::IsInstanced())
        return;
    const TTaString<char> name = QTaEntitySelectionWindow::GetInstance()->GetSelectedName();
    if (name.IsEmpty() || !CTaParticleSystemManager::GetInstance()->FindParticleSystem(CTaIdentifier(name)))
        return;
    m_pPreview = CTaParticleSystemInstanceManager::GetInstance()->CreateParticleSystemInstance(
        TAID::GetSingleton()->global, m_pLayer, CTaIdentifier(name), CTaIdentifier("@internal_preview"),
        CTaVector3(0.0f, 0.0f, 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f));
    if (!m_pPreview)
        return;
    m_pPreview->SetPreviewParticleSystem(true);
    // The buckets are set up before Start, so the system already runs its first step with these
    // settings.
    for (int i = 0; i < m_pPreview->GetBucketCount(); ++i)
    {
        m_pPreview->GetBucket(i)->SetHeatHaze(false);
        m_pPreview->GetBucket(i)->SetWorldSpace(false);
    }
    m_pPreview->Start();
}

void QTaEntityPreviewWidget::ShowPicture(const QString& path)
{
    QImage image;
    // Clearing keeps the previous entity's picture from standing beside a name whose file cannot
    // be read.
    if (!CTaEditorTgaManager::GetTgaData(path, &image))
    {
        clear();
        return;
    }
    // The smaller ratio decides: a 512 x 256 picture in a 700 x 500 widget becomes 700 x 350.
    setPixmap(QPixmap::fromImage(image).scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void QTaEntityPreviewWidget::mousePressEvent(QMouseEvent* event)
{
    m_bRotating = true;
    m_lastMouse = CTaVector2(float(event->x()), float(event->y()));
}

void QTaEntityPreviewWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_bRotating = false;
}

void QTaEntityPreviewWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bRotating)
        return;
    // Half a degree per pixel, kept below one turn.
    const float dx = float(event->x()) - m_lastMouse.x;
    const float dy = float(event->y()) - m_lastMouse.y;
    // Vertical movement turns angle 0, horizontal angle 1, in radians: 90 pixels down add about
    // 0.785, or 45 degrees. fmod keeps the sign, so dragging up or left can give negative angles
    // down to almost a full turn.
    m_fAngles[0] = std::fmod(m_fAngles[0] + dy * 3.141592f * (1.0f / 360.0f), 6.2831854820251465f);
    m_fAngles[1] = std::fmod(m_fAngles[1] + dx * 3.141592f * (1.0f / 360.0f), 6.2831854820251465f);
    m_lastMouse = CTaVector2(float(event->x()), float(event->y()));
}

void QTaEntityPreviewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class would treat a double click as another press and start a rotation; ignoring
    // the event passes it to the parent instead.
    event->ignore();
}

void QTaEntityPreviewWidget::keyPressEvent(QKeyEvent* event)
{
    QLabel::keyPressEvent(event);
}

void QTaEntityPreviewWidget::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // The label holds only the scaled copy, so enlarging it cannot bring back lost detail: a
    // picture shrunk to 100 pixels wide stays that coarse at 700. For sprites in a visible window
    // the file is therefore read again below.
    const QPixmap shown = pixmap(Qt::ReturnByValue);
    if (!shown.isNull())
        setPixmap(shown.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    QTaEntitySelectionWindow* window = qobject_cast<QTaEntitySelectionWindow*>(parentWidget());
    if (window && window->isVisible() && window->GetEntityType() == QTaEntitySelectionWindow::e_entity_2d)
        window->ShowSpritePicture();
}
