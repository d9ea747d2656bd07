/*
 * Passes effect calls on to the shake, blur, fade and ribbon trail objects it holds. Update
 * advances the shake and the fade, while the blur is only set up, started, stopped and drawn from
 * here. RenderMain has to run before RenderLast for the fade to cover the trails and the blur.
 */
#include "particles/TaSpecialEffectManager.h"

#include "interaction/TaInputDriver.h"
#include "objects/TaCamera.h"
#include "particles/TaSpecialEffectRibbonTrail.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"

// The copy constructor works through this operator, so a field added to the struct must be copied
// here too, or both kinds of copy would miss it.
STaLightningBoltParameters& STaLightningBoltParameters::operator=(const STaLightningBoltParameters& other)
{
    Width = other.Width;
    Color = other.Color;
    GlowWidth = other.GlowWidth;
    GlowColor = other.GlowColor;
    return *this;
}

CTaSpecialEffectManager::CTaSpecialEffectManager()
    : m_LightningBolt(1.2f, CTaRGB<float>(1.0f, 1.0f, 1.0f), 0.9f, CTaRGB<float>(0.0f, 0.4f, 1.0f))
{
}

void CTaSpecialEffectManager::Initialize(CTaCamera* camera)
{
    m_CameraShake.Initialize(camera);
    int width = 0;
    int height = 0;
    // Without a window the blur gets a size of 0 by 0; the shake and the fade are set up all the
    // same.
    if (CTaDisplayWindow::IsInstanced())
    {
        width = static_cast<int>(CTaDisplayWindow::GetInstance()->GetWidth());
        height = static_cast<int>(CTaDisplayWindow::GetInstance()->GetHeight());
    }
    m_RadialBlur.Initialize(width, height);
    m_Fade.Initialize();
}

void CTaSpecialEffectManager::Release()
{
    for (int32_t i = 0; i < m_aRibbonTrails.GetCount(); ++i)
    {
        m_aRibbonTrails[i]->Release();
        delete m_aRibbonTrails[i];
    }
    // Drops the deleted pointers, so that a second Release finds nothing to delete and RenderMain
    // does not touch dead trails.
    m_aRibbonTrails.SetCount(0);
}

void CTaSpecialEffectManager::Update(float dt)
{
    m_CameraShake.Update(dt);
    m_Fade.Update(dt);
}

int CTaSpecialEffectManager::StartCameraShake(float duration, float intensity)
{
    m_CameraShake.Start(duration, intensity);
    CTaInputDriver* input = CTaInputDriver::GetInstance();
    // The pads get this call's own values, while the camera shake adds them to whatever is still
    // running.
    for (int pad = TA_INPUT_DEVICE_PAD_0; pad < TA_INPUT_PAD_COUNT; ++pad)
        input->StartFeedback(static_cast<ETaInputDevice>(pad), intensity, duration);
    return ++m_iCameraShakeHandle;
}

void CTaSpecialEffectManager::StopCameraShake(int handle)
{
    // After two starts, handle 1 no longer stops anything, and handle 2 ends the whole shake,
    // including the time the first start added.
    if (handle == m_iCameraShakeHandle)
        m_CameraShake.Stop();
}

int CTaSpecialEffectManager::StartRadialBlur(CTaCamera* camera, const CTaVector3& position, float radius,
                                             float duration, float strength)
{
    const CTaVector3 point = camera ? position.TransformPosition(camera->GetViewProjectionMatrix()) : position;
    m_RadialBlur.SetCenter(CTaVector2(point.x + 0.5f, point.y + 0.5f));
    m_RadialBlur.SetRadius(radius);
    // The blur takes its duration in milliseconds: 0.25 s is passed as 250.
    m_RadialBlur.Start(CTaFullscreenRadialBlur::e_type_radial, duration * 1000.0f, strength);
    return ++m_iRadialBlurHandle;
}

void CTaSpecialEffectManager::StopRadialBlur(int handle)
{
    // Blur handles are counted apart from shake handles, so the same number can name one of each.
    if (handle == m_iRadialBlurHandle)
        m_RadialBlur.Stop();
}

void CTaSpecialEffectManager::StartFadeIn(const CTaRGB<float>& colour, float duration)
{
    m_Fade.StartFadeIn(colour, duration);
}

void CTaSpecialEffectManager::StartFadeOut(const CTaRGB<float>& colour, float duration)
{
    m_Fade.StartFadeOut(colour, duration);
}

void CTaSpecialEffectManager::CancelFade()
{
    m_Fade.Stop();
}

bool CTaSpecialEffectManager::IsFading() const
{
    // A fade holding its end state is not fading, though it may still cover the screen. IsFinished
    // needs the elapsed time to exceed the duration, so a 1 s fade at exactly 1.0 s still counts
    // as fading.
    return m_Fade.IsStarted() && !m_Fade.IsFinished();
}

void CTaSpecialEffectManager::SetLigningBoltParameters(float width, const CTaRGB<float>& colour, float glowWidth,
                                                       const CTaRGB<float>& glowColour)
{
    m_LightningBolt = STaLightningBoltParameters(width, colour, glowWidth, glowColour);
}

CTaSpecialEffectRibbonTrail* CTaSpecialEffectManager::CreateRibbonTrail()
{
    CTaSpecialEffectRibbonTrail* trail = new CTaSpecialEffectRibbonTrail();
    // The returned pointer stays valid until ReleaseRibbonTrail is called for it or Release
    // empties the list.
    m_aRibbonTrails.Add(trail);
    return trail;
}

void CTaSpecialEffectManager::ReleaseRibbonTrail(CTaSpecialEffectRibbonTrail* trail)
{
    // The pointer is looked up before it is used, so null or a trail already removed is never
    // dereferenced.
    const int32_t index = m_aRibbonTrails.Find(trail);
    if (index < 0)
        return;
    trail->Release();
    delete trail;
    m_aRibbonTrails.RemoveAt(index);
}

void CTaSpecialEffectManager::RenderSurface(const CTaMatrix44&)
{
    // Lightning bolts are not drawn; the step keeps its profiling event.
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginNamedEvent("R:Lightning Geom", 0xFFFFFFFFu);
    driver->EndNamedEvent();
}

void CTaSpecialEffectManager::RenderMain()
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginNamedEvent("R:Ribbon Trail", 0xFFFFFFFFu);
    for (int32_t i = 0; i < m_aRibbonTrails.GetCount(); ++i)
        m_aRibbonTrails[i]->Render();
    // Closed before the blur is drawn, so the blur is not counted under the trails' event.
    driver->EndNamedEvent();
    m_RadialBlur.Render();
}

void CTaSpecialEffectManager::RenderLast()
{
    // Whatever is drawn after this call is not covered by the fade.
    m_Fade.Render();
}
