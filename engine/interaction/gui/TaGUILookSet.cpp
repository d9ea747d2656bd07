/*
 * Builds, moves, draws and destroys a control's sprite entities, addressed by the order in which
 * they were added. Null entries and entities without a sprite are allowed, so sizes and drawing go
 * through HasSprite, while moving and destroying test only for null.
 */
#include "interaction/gui/TaGUILookSet.h"

#include "core/TaId.h"
#include "objects/TaEntity2.h"
#include "objects/TaSprite.h"
#include "scene/TaLayerManager.h"

const CTaIdentifier& CTaGUILookSet::Pool()
{
    static const CTaIdentifier s_pool("ctagui");
    return s_pool;
}

CTaLayer* CTaGUILookSet::Layer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_gui); }

CTaGUILookSet::~CTaGUILookSet()
{
    for (int i = 0; i < m_iCount; ++i)
        if (m_apLooks[i])
        {
            // An entity leaves its layer only when told.
            m_apLooks[i]->SetLayer(nullptr);
            delete m_apLooks[i];
        }
}

void CTaGUILookSet::Add(const CTaIdentifier& name, const CTaIdentifier& library, const TTaString<char>& texture,
                        float x, float y, bool skipEmpty)
{
    // A full set ignores the call: a tenth look is not made and the count stays 9.
    if (m_iCount >= MAX_LOOKS)
        return;
    CTaEntity2* look = nullptr;
    if (!(skipEmpty && texture.IsEmpty()))
    {
        // The casts truncate toward zero, so 12.7 becomes 12 and -3.5 becomes -3; MoveTo passes
        // its coordinates on untruncated.
        look = new CTaEntity2(Pool(), name, true, CTaEntity2::EPivot(CTaEntity2::EPivot::e_pivot_top_left),
                              CTaVector3(float(int(x)), float(int(y)), 0.0f), CTaEulerAngles(0.0f, 0.0f, 0.0f),
                              CTaVector3(1.0f, 1.0f, 1.0f), library, CTaIdentifier(texture.GetText()),
                              EBlendFunction(EBlendFunction::e_blend_function_alpha), CTaRGBA<float>(1, 1, 1, 1));
        look->SetLayer(Layer());
    }
    // A skipped look still takes its slot, so the indices of later looks do not shift.
    m_apLooks[m_iCount++] = look;
}

// Get returns null for an index out of range, so such an index reads as no sprite, size 0 and
// nothing drawn.
bool CTaGUILookSet::HasSprite(int index) const
{
    const CTaEntity2* look = Get(index);
    return look && look->GetSprite();
}

float CTaGUILookSet::GetWidth(int index) const { return HasSprite(index) ? Get(index)->GetSprite()->GetWidth() : 0.0f; }

float CTaGUILookSet::GetHeight(int index) const
{
    return HasSprite(index) ? Get(index)->GetSprite()->GetHeight() : 0.0f;
}

void CTaGUILookSet::MoveTo(float x, float y)
{
    for (int i = 0; i < m_iCount; ++i)
        if (m_apLooks[i])
            m_apLooks[i]->SetRelativePosition(x, y, 0.0f, true);
}

void CTaGUILookSet::Render(int index, const CTaMatrix44& viewProjection) const
{
    if (HasSprite(index))
        Get(index)->Render(viewProjection);
}
