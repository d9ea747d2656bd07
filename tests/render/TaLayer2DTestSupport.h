// The fixture of the 2D layer kinds drawn for real on llvmpipe: the effects,
// a fresh object registry with "global" on top, the default layers, an
// orthographic camera of one world unit per pixel centred on the origin as
// the current camera, and a render target of the same size without depth.
#pragma once

#include <memory>
#include <vector>

#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "render/TaFullScreenEffectTestSupport.h"
#include "render/TaPrimitiveTestSupport.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

namespace ta_render_test
{

class Layer2DFixture : public EffectFixture
{
protected:
    void StartLayers2D(int width, int height, const char* cameraName)
    {
        StartEffects(TA_RENDER_BACKEND_OPENGL_HEADLESS, unsigned(width), unsigned(height));
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaPooledObjectManagerManager::GetInstance()->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        m_camera = std::make_unique<CTaCamera>(TAID::GetSingleton()->global, CTaIdentifier(cameraName), false);
        m_camera->SetViewMatrix(CTaMatrix44(1));
        m_camera->SetProjectionMatrix(OrthoViewProjection(float(width), float(height)));
        m_camera->Update();
        CTaCameraManager::GetInstance()->SetCurrentCamera(m_camera.get());
        m_target = MakeTarget(width, height);
        Driver()->SetDepthStencilTarget(nullptr);
    }
    // The camera, the layers and the registry, then the effects.
    void StopLayers2D()
    {
        CTaCameraManager::GetInstance()->SetCurrentCamera(nullptr);
        m_camera.reset();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        EffectFixture::TearDown();
    }

    static CTaLayer* Default() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }

    // The default layer's pick pass into the target, cleared to 0.
    std::vector<uint32_t> Pick()
    {
        m_target->Clear(CTaRenderTexture::e_target_color0, CTaRGBA<float>(0, 0, 0, 0));
        m_target->Begin();
        Default()->Render2dPickBuffer();
        m_target->End();
        return ReadARGB(m_target);
    }

    std::unique_ptr<CTaCamera> m_camera;
    CTaRenderTexture* m_target = nullptr;
};

}  // namespace ta_render_test
