/*
 * Draws a full-screen quad with one shader, feeding it the input picture and the reflected members
 * of the effect object. Render sets the driver states and technique, binds the input and members,
 * and calls PreRender and PostRender around the draw. Members are matched to shader parameters by
 * name, so a derived effect exposes a value by listing it in its reflection array.
 */
#include "render/TaPostEffect.h"

#include <strings.h>

#include "render/TaDisplayDriver.h"
#include "render/TaFullScreenEffect.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"

// The look-up may give null. Render tests for that once, and BindParameters relies on the test, so
// it must not be called without a shader.
CTaPostEffect::CTaPostEffect(const CTaIdentifier& effect)
    : m_pEffect(CTaShaderManager::GetInstance()->FindShader(effect))
{
}

// With this empty array, BindParameters sends just the input texture and its pixel size. It is
// static because a reference to it is returned.
const CTaArray<CTaReflectionInformation>& CTaPostEffect::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> none;
    return none;
}

void CTaPostEffect::Render(CTaRenderTexture* input)
{
    if (!m_pEffect)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetCullModeNone();
    driver->DisableZ();
    driver->SetBlendNone();
    m_pEffect->SetTechnique(m_pEffect->GetTechniqueHandle("DefaultTechnique"));
    BindParameters(input);
    // Running after BindParameters lets PreRender replace a value bound from a member.
    // CommitChanges follows the last setter so that the draw includes those values.
    PreRender();
    m_pEffect->SetDefaultVariables();
    m_pEffect->CommitChanges();
    // The standard quad is the one a post effect draws: clip space (-1, 1)
    // to (1, -1), coordinates 0 to 1, opaque white.
    driver->DrawScreenQuad(&CTaFullScreenEffect::GetStandardScreenQuad(), 1, m_pEffect);
    PostRender();
}

namespace
{

// The effect's parameter of a member's name. Identifiers keep their names in
// lower case, so the name is matched without regard to case when the exact
// spelling is not declared.
const char* FindParameter(CTaShader& shader, const char* name)
{
    // The exact spelling goes first, so it wins when two parameters differ only in case.
    if (const char* handle = shader.GetParameterHandle(name))
        return handle;
    ITaGpuEffect* effect = shader.GetEffect();
    if (!effect || !name)
        return nullptr;
    // There is no count to loop to; the first index without a parameter ends the search. The
    // returned string serves as both name and handle, so a member "blurscale" would find a
    // declared "BlurScale".
    for (uint32_t i = 0;; ++i)
    {
        const char* parameter = effect->GetParameter(nullptr, i);
        if (!parameter)
            return nullptr;
        if (strcasecmp(parameter, name) == 0)
            return parameter;
    }
}

}  // namespace

void CTaPostEffect::BindParameters(CTaRenderTexture* input)
{
    if (input)
    {
        m_pEffect->SetTextureRef("TextureMap", input->GetTextureRef(CTaRenderTexture::e_target_color0));
        // PixelSize is the step between neighbouring texels in 0 to 1 coordinates: a 1280 by 720
        // target gives about (0.00078, 0.00139). The size test also prevents a division by zero.
        const int width = input->GetWidth(CTaRenderTexture::e_target_color0);
        const int height = input->GetHeight(CTaRenderTexture::e_target_color0);
        // A target without a surface has no size: no texel size either.
        if (width > 0 && height > 0)
            m_pEffect->SetVector("PixelSize", CTaVector2(1.0f / float(width), 1.0f / float(height)));
    }

    static const CTaIdentifier textureType("resource_type_texture");
    const CTaArray<CTaReflectionInformation>& members = GetReflectionInformationArray();
    // The members' offsets count from the most derived object.
    const void* object = dynamic_cast<const void*>(this);
    for (const CTaReflectionInformation& member : members)
    {
        const char* handle = FindParameter(*m_pEffect, member.GetIdentifier().GetName());
        // A reflected member the shader does not declare is skipped, so the array may list more
        // than one shader uses.
        if (!handle)
            continue;
        switch (member.GetType())
        {
        case CTaReflectionInformation::e_bool:
            m_pEffect->SetBool(handle, member.GetValueBool(object) ? 1 : 0);
            break;
        case CTaReflectionInformation::e_int:
            m_pEffect->SetInt(handle, member.GetValueInt(object));
            break;
        case CTaReflectionInformation::e_float:
            m_pEffect->SetFloat(handle, member.GetValueFloat(object));
            break;
        case CTaReflectionInformation::e_color:
            m_pEffect->SetVector(handle, member.GetValueColor(object));
            break;
        case CTaReflectionInformation::e_vector2:
            m_pEffect->SetVector(handle, member.GetValueVector2(object));
            break;
        case CTaReflectionInformation::e_vector3:
            m_pEffect->SetVector(handle, member.GetValueVector3(object));
            break;
        case CTaReflectionInformation::e_vector4:
            m_pEffect->SetVector(handle, member.GetValueVector4(object));
            break;
        case CTaReflectionInformation::e_matrix44:
            m_pEffect->SetMatrix(handle, &member.GetValueMatrix44(object));
            break;
        case CTaReflectionInformation::e_resource:
            if (member.GetSubType() == textureType)
            {
                // The cast gives null for an unset resource as well as for one that is not a
                // texture; both fall back to the white texture, which leaves colours unchanged
                // when multiplied. Resources of another subtype are not sent.
                CTaTexture* texture = dynamic_cast<CTaTexture*>(member.GetValueResource(object));
                if (!texture)
                    texture = CTaTextureManager::GetInstance()->GetWhiteTexture();
                m_pEffect->SetTextureRef(handle, texture ? texture->GetTextureRef() : nullptr);
            }
            break;
        default:
            break;
        }
    }
}
