/*
 * Draws the loading screen as a sequence of complete scenes, each presented before the next
 * begins. Initialize has to come first, since it looks up the shader that DrawTexture needs and
 * sets the bounds the counters rely on. Thread_Start and Thread_Stop run Fade, which renders its
 * whole ramp before it returns, while Thread_Render draws a single scene per call. All three go
 * through RenderScene, so the animation counter also advances during fades, whereas the tip
 * counter moves only in Thread_Render.
 */
#include "app/TaLoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "math/TaMatrix44.h"
#include "objects/TaFontManager.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"

void TaLoadingScreenQuad(float x, float y, float w, float h, SScreenQuad& quad)
{
    const float left = x - 0.5f, top = y - 0.5f, right = x + w - 0.5f, bottom = y + h - 0.5f;
    // Triangles (0, 1, 2) and (2, 1, 3).
    const float corners[4][4] = {{left, top, 0, 0}, {right, top, 1, 0}, {left, bottom, 0, 1}, {right, bottom, 1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        SScreenQuad::SVertex& v = quad.Vertices[i];
        v.Position[0] = corners[i][0];
        v.Position[1] = corners[i][1];
        v.Position[2] = 0.0f;
        // A w of 1 lets the translation row of DrawTexture's projection take effect.
        v.Position[3] = 1.0f;
        v.TexCoord[0] = corners[i][2];
        v.TexCoord[1] = corners[i][3];
        v.TexCoord[2] = 0.0f;
        v.TexCoord[3] = 0.0f;
        v.Colour = 0xFFFFFFFFu;
    }
}

CTaLoadingScreen::CTaLoadingScreen() : m_Tips(16), m_Random(0) {}

CTaLoadingScreen::~CTaLoadingScreen() { m_Tips.Deallocate(); }

void CTaLoadingScreen::Initialize(const CTaLoadingScreenDescription& description)
{
    m_pShader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("singletexture.fx"));
    // Without the shader the handles stay null, and DrawTexture returns before using them.
    m_hTechnique = m_pShader ? m_pShader->GetTechniqueHandle("DefaultTechnique") : nullptr;
    m_hTexture = m_pShader ? m_pShader->GetParameterHandle("TextureMap") : nullptr;
    m_hWorldViewProjection = m_pShader ? m_pShader->GetParameterHandle("WorldViewProjection") : nullptr;
    m_hDiffuseColor = m_pShader ? m_pShader->GetParameterHandle("DiffuseColor") : nullptr;
    m_pFont = static_cast<CTaFont*>(
        CTaFontManager::GetInstance()->FindVoidObject(CTaIdentifier("raw_text_medium.abc")));

    // Starting from a fresh description clears frame pointers left by an earlier, longer
    // animation.
    m_Description = CTaLoadingScreenDescription();
    // Only pointers are taken here and for the frames, so the textures must outlive the renders
    // that use them.
    m_Description.m_pLogo = description.m_pLogo;
    // At least 1, because RenderScene divides the animation counter by it.
    m_Description.m_iRendersPerFrame = std::max(description.m_iRendersPerFrame, 1);
    // Only the frames there are: 0 to 30.
    const int32_t frames = std::clamp(description.m_iFrameCount, 0, CTaLoadingScreenDescription::kMaxFrames);
    m_Description.m_iFrameCount = frames;
    std::copy(description.m_apFrames, description.m_apFrames + frames, m_Description.m_apFrames);
    // A negative fade would never end; it reads as none.
    m_Description.m_fFadeInTime = std::max(description.m_fFadeInTime, 0.0f);
    m_Description.m_fFadeOutTime = std::max(description.m_fFadeOutTime, 0.0f);
    m_Description.m_fTipTime = description.m_fTipTime;
    // At least one render, so that the tips turn over and their intensity
    // never divides by 0.
    const float renders = description.m_fTipTime * float(RENDERS_PER_SECOND);
    // 5 s gives 150 renders. 2147483520 is the largest float below 2^31, so the cast cannot
    // overflow; larger products become INT32_MAX, and a NaN fails both comparisons and gives 1.
    m_iTipTimeInRenders = renders >= 1.0f && renders < 2147483520.0f ? int32_t(renders)
                          : renders >= 1.0f                          ? INT32_MAX
                                                                     : 1;
    // A count left from a longer animation could index past the new frames. The tip list is kept,
    // and the tip render counter waits for Thread_Start to clear it.
    m_iAnimationCounter = 0;
    m_iCurrentTip = 0;
    m_Random.Reseed(0);
}

void CTaLoadingScreen::SetLogoPosition(float x, float y)
{
    m_fLogoX = x;
    m_fLogoY = y;
}

void CTaLoadingScreen::SetAnimationPosition(float x, float y)
{
    m_fAnimationX = x;
    m_fAnimationY = y;
}

void CTaLoadingScreen::AddLoadingTip(const TTaString<wchar_t>& tip)
{
    const int32_t count = m_Tips.GetCount();
    const int32_t after = count - m_iCurrentTip - 1;
    // The divisor falls back to 1 when the list is empty or the current tip is the last, which
    // avoids a remainder by 0.
    const int32_t r = m_Random.GetNextInt() % (after > 0 ? after : 1);
    if (m_Tips.Find(tip) >= 0)
        return;
    m_Tips.InsertAt(tip, std::min(m_iCurrentTip + r, count));
}

void CTaLoadingScreen::ClearLoadingTip()
{
    m_Tips.Deallocate();
    // The old index would point past the emptied list.
    m_iCurrentTip = 0;
}

float CTaLoadingScreen::Thread_TipIntensity() const
{
    // With 150 renders per tip, the intensity is 0 at counter 0, reaches the cap of 1 at about
    // render 18, holds it through the middle and falls back to 0 at 150.
    const double turn = 2.0 * M_PI * double(m_iTipRenderCounter) / double(m_iTipTimeInRenders);
    return std::min(float((1.0 - std::cos(turn)) * 4.0), 1.0f);
}

void CTaLoadingScreen::DrawTexture(CTaTexture* texture, float x, float y, const CTaRGBA<float>& colour, int width,
                                   int height)
{
    // The size check also keeps the projection from dividing by 0.
    if (!m_pShader || width <= 0 || height <= 0)
        return;
    SScreenQuad quad;
    TaLoadingScreenQuad(x, y, float(texture->GetWidth()), float(texture->GetHeight()), quad);
    // Maps pixels to clip space for row vectors: x runs from −1 at 0 to 1 at width, and y is
    // flipped, from 1 at the top to −1 at height.
    const CTaMatrix44 projection(2.0f / float(width), 0, 0, 0, 0, -2.0f / float(height), 0, 0, 0, 0, 1, 0, -1.0f,
                                 1.0f, 0, 1);
    m_pShader->SetTechnique(m_hTechnique);
    m_pShader->SetTextureRef(m_hTexture, texture->GetTextureRef());
    m_pShader->SetMatrix(m_hWorldViewProjection, &projection);
    m_pShader->SetVector(m_hDiffuseColor, colour);
    CTaDisplayDriver::GetInstance()->DrawScreenQuad(&quad, 1, m_pShader);
}

void CTaLoadingScreen::RenderScene(const CTaRGBA<float>& colour)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginScene();
    driver->DisableZ();
    driver->SetCullModeNone();
    driver->SetBlendNone();
    CTaRenderTexture& target = driver->GetMainRenderTarget();
    target.Begin();
    driver->SetClearColor(0, 0, 0, 1);
    driver->ClearColor();

    const int width = target.GetWidth(CTaRenderTexture::e_target_color0);
    const int height = target.GetHeight(CTaRenderTexture::e_target_color0);
    if (CTaTexture* logo = m_Description.m_pLogo)
    {
        // On a target 1280 wide, a 256 wide logo at fraction 0.5 starts at 512; 0 puts it flush
        // left and 1 flush right.
        const float x = float(width - logo->GetWidth()) * m_fLogoX;
        const float y = float(height - logo->GetHeight()) * m_fLogoY;
        DrawTexture(logo, x, y, colour, width, height);
    }
    if (m_Description.m_iFrameCount > 0)
    {
        // With 3 frames and 2 renders each, counters 0 to 5 show frames 0, 0, 1, 1, 2, 2. The wrap
        // at the end of this method keeps the index below the frame count.
        CTaTexture* frame = m_Description.m_apFrames[m_iAnimationCounter / m_Description.m_iRendersPerFrame];
        if (frame)
            DrawTexture(frame, m_fAnimationX, m_fAnimationY, colour, width, height);
    }
    // The tips are not drawn.

    target.End();
    driver->EndScene();
    driver->Present();

    // 0 frames: the counter stays at 0.
    const int64_t cycle = int64_t(m_Description.m_iFrameCount) * m_Description.m_iRendersPerFrame;
    m_iAnimationCounter = cycle > 0 ? int32_t((int64_t(m_iAnimationCounter) + 1) % cycle) : 0;
}

// A time of 0.5 s moves the level by about 0.067 per render, so the ramp takes about 15 renders.
// The end level itself is not drawn: after a fade in, full brightness first comes from
// Thread_Render. The direction must not be 0, or the level would never move.
void CTaLoadingScreen::Fade(float from, float direction, float time)
{
    float level = from;
    while (direction > 0 ? level < 1.0f : level > 0.0f)
    {
        RenderScene(CTaRGBA<float>(level, level, level, 1.0f));
        // A fade time of 0 is an infinite step: one render.
        if (time <= 0.0f)
            break;
        level += direction * (FADE_STEP / time);
    }
}

void CTaLoadingScreen::Thread_Start()
{
    Fade(0.0f, 1.0f, m_Description.m_fFadeInTime);
    // Cleared after the fade, so the first tip's time counts from the first full-brightness
    // render.
    m_iTipRenderCounter = 0;
}

void CTaLoadingScreen::Thread_Render()
{
    RenderScene(CTaRGBA<float>(1, 1, 1, 1));
    // The counter passes through the full tip time before it wraps, so 150 renders per tip turn
    // over on the 151st call.
    if (++m_iTipRenderCounter > m_iTipTimeInRenders)
    {
        m_iTipRenderCounter = 0;
        const int32_t count = m_Tips.GetCount();
        // Wraps to the first tip after the last; an empty list keeps the index at 0.
        m_iCurrentTip = (m_iCurrentTip + 1) % (count > 0 ? count : 1);
    }
}

void CTaLoadingScreen::Thread_Stop()
{
    Fade(1.0f, -1.0f, m_Description.m_fFadeOutTime);
    const int32_t count = m_Tips.GetCount();
    // Moving on here makes the next loading screen open with a different tip when more than one is
    // listed, even if this one ended before its tip time ran out.
    m_iCurrentTip = (m_iCurrentTip + 1) % (count > 0 ? count : 1);
}
