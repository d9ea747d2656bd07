// CTaPostEffect: the base of the full-screen post effects that the render
// graph's post-effect nodes run. A post effect draws one opaque white screen
// quad over the current render target with one effect, reading the node's
// input as "TextureMap" (and its texel size as "PixelSize").
//
// A concrete post effect supplies the two hooks around the quad and
// publishes the effect parameters it wants set as reflected members: each
// member's name is an effect parameter's name, set before every draw by the
// member's value type. The engine ships no concrete post effect. The effect
// is found once, at construction; one whose effect is missing draws nothing.
// Neither the effect nor the input is owned. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"
#include "core/TaRtti.h"
#include "core/TaRttiRecords.h"

class CTaRenderTexture;
class CTaShader;

class CTaPostEffect
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaPostEffect;

    // Finds the effect through the shader manager.
    explicit CTaPostEffect(const CTaIdentifier& effect);
    CTaPostEffect(const CTaPostEffect&) = default;
    CTaPostEffect& operator=(const CTaPostEffect&) = default;
    virtual ~CTaPostEffect() = default;

    // Game code's own set-up and tear-down; the engine never calls them.
    virtual void Initialize() = 0;
    virtual void Release() = 0;
    // Called after the parameters are bound, before the quad is drawn.
    virtual void PreRender() = 0;
    // Called after the quad is drawn.
    virtual void PostRender() = 0;
    virtual const CTaRTTI& GetRtti() const { return TYPE; }
    // The published effect parameters; the base publishes none.
    virtual const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const;

    // Culling, depth and blending off, technique "DefaultTechnique", the
    // parameters, the pre-draw hook, the screen variables and the commit,
    // one screen quad, the post-draw hook. Nothing without an effect.
    void Render(CTaRenderTexture* input);

    // Null when the shader manager did not find the effect.
    CTaShader* GetEffect() const { return m_pEffect; }

private:
    // "TextureMap" and "PixelSize" from the input (left as they were for a
    // null input), then every published member by its value type.
    void BindParameters(CTaRenderTexture* input);

    CTaShader* m_pEffect = nullptr;
};
