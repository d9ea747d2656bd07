// QTaEntityPreviewWidget: the label beside the entity selection list. It
// shows the selected sprite's picture (kind 1) and keeps the resources of a
// preview: a particle-system instance of the selected system on its own
// preview layer, a 1280 x 720 render texture, a read-back surface in system
// memory with its 3,686,400-byte pixel buffer, and its own layer and light
// managers apart from the engine's. Nothing is drawn into them each frame.
// The widget owns all of them except the preview instance, which lives in
// the pool "global" of the particle-system instance manager.
#pragma once

#include <QLabel>

#include <cstdint>
#include <vector>

#include "math/TaVector2.h"

class CTaLayer;
class CTaLayerManager;
class CTaLightManager;
class CTaParticleSystemInstance;
class CTaRenderTexture;
class ITaGpuSurface;

class QTaEntityPreviewWidget : public QLabel
{
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    explicit QTaEntityPreviewWidget(QWidget* parent);
    ~QTaEntityPreviewWidget() override;

    // Names the widget, starts its layer manager with the layer
    // "Preview_layer_<n>" (n counts the widgets of the process) and makes the
    // read-back surface.
    void Initialize();
    // Frees the pixel buffer and the surface, then makes both again (no
    // surface without the display driver's device).
    void CreateReadbackSurface();
    // Destroys the render texture and makes it again: a colour texture and a
    // depth-stencil target of 1280 x 720, the colour cleared to transparent.
    void CreateRenderTexture();
    // Detaches and destroys the preview instance, if any.
    void ReleasePreview();
    // Replaces the preview instance with "@internal_preview" of the system
    // selected in the selection window, on the preview layer: marked as a
    // preview, no heat haze, no world space, started. None for an unknown
    // system.
    void PreviewParticleSystem();
    // Shows the TGA picture at the path, scaled into the widget with its
    // aspect kept; a picture that cannot be read leaves the widget empty.
    void ShowPicture(const QString& path);

    CTaParticleSystemInstance* GetPreviewInstance() const { return m_pPreview; }
    CTaLayer* GetPreviewLayer() const { return m_pLayer; }
    CTaLayerManager* GetLayerManager() const { return m_pLayerManager; }
    CTaLightManager* GetLightManager() const { return m_pLightManager; }
    CTaRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }
    ITaGpuSurface* GetReadbackSurface() const { return m_pSurface; }
    const std::vector<uint8_t>& GetPixelBuffer() const { return m_pixels; }
    float GetAngle(int index) const { return m_fAngles[index]; }

protected:
    void ReleaseReadbackSurface();
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CTaParticleSystemInstance* m_pPreview = nullptr;
    ITaGpuSurface* m_pSurface = nullptr;
    uint32_t m_uSurfaceDeviceSerial = 0;  // the device serial when the surface was made
    std::vector<uint8_t> m_pixels;
    CTaRenderTexture* m_pRenderTexture = nullptr;
    float m_fAngles[2] = {0.0f, 0.0f};
    bool m_bRotating = false;
    CTaVector2 m_lastMouse{0.0f, 0.0f};
    CTaLayer* m_pLayer = nullptr;
    CTaLayerManager* m_pLayerManager = nullptr;
    CTaLightManager* m_pLightManager = nullptr;
};
