// CTaFullscreenRadialBlur: a timed blur of the current render target, away
// from a centre ("Radial") or around each pixel ("Gaussian"), drawn from
// "radialblur.fx". Its strength swells and fades as sin(π t) over the
// duration (t the elapsed share, from the frame timer); with no duration it
// stays 0 until Stop. Without the effect file nothing is drawn and
// SetCenter and SetRadius reach no shader (the values are still kept for
// reading). No render textures of its own.
#pragma once

#include "math/TaVector2.h"
#include "render/TaFullScreenEffect.h"

class CTaFullscreenRadialBlur : public CTaFullScreenEffect
{
public:
    enum EType : int
    {
        e_type_radial = 0,
        e_type_gaussian = 1,
    };

    CTaFullscreenRadialBlur() = default;
    ~CTaFullscreenRadialBlur() override = default;

    // Finds "radialblur.fx"; with it, looks up the handles and sets the centre
    // to (0.5, 0.5), the strength to 1 and the radius to 0. The size is not used.
    void Initialize(int width, int height) override;
    // Forgets the shader.
    void Release() override { m_pShader = nullptr; }
    void Render(const CTaMatrix44&, const CTaMatrix44&, CTaSurface*) override {}
    virtual void Update() {}

    // The centre in texture coordinates of the target (0, 0 top left).
    void SetCenter(const CTaVector2& centre);
    // Texture-coordinate distance from the centre within which nothing blurs.
    void SetRadius(float radius);
    // Starts (or restarts) a blur of that type, duration (ms; 0 or less: no
    // fading) and peak strength.
    void Start(EType type, float duration, float strength);
    // Strength 0, duration 0, inactive.
    void Stop();
    // One frame while active (see the class comment).
    void Render();

    bool IsActive() const { return m_bActive; }
    EType GetType() const { return m_eType; }
    const CTaVector2& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_fRadius; }
    // The duration of the last Start (ms; 0 after Stop) and its peak strength.
    float GetDuration() const { return m_fDuration; }
    float GetStrength() const { return m_fStrength; }
    // The strength of the elapsed share t of the duration.
    static float ComputeStrength(float t, float strength);

private:
    EType m_eType = e_type_radial;
    CTaShader* m_pShader = nullptr;
    const char* m_hColorMap = nullptr;
    const char* m_hClipSpaceCenter = nullptr;
    const char* m_hStrength = nullptr;
    const char* m_hRadius = nullptr;
    const char* m_hRadial = nullptr;
    const char* m_hGaussian = nullptr;
    bool m_bActive = false;
    float m_fDuration = 0.0f;
    float m_fStrength = 0.0f;
    float m_fStart = 0.0f;
    CTaVector2 m_Center{0.5f, 0.5f};
    float m_fRadius = 0.0f;
};
