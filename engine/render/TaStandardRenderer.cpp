/*
 * Sorts the sub-meshes of entities into arrays by material type and technique, ready for drawing.
 * AddEntity turns each sub-mesh into an element and writes the entity's visual state, such as
 * pulse, outline or silhouette, into the parameter list the element points to; that state can also
 * move the element to a special array. Sort then orders the transparent elements by distance and
 * those of type none by effect, and needs the camera set for the former. Clear empties the arrays
 * between frames while their storage is kept.
 */
#include "render/TaStandardRenderer.h"

#include "objects/TaCamera.h"
#include "objects/TaEntity3.h"
#include "render/TaShader.h"

CTaMaterial* CTaStandardRenderer::MainMaterialOf(const CTaStandardRenderElement& element)
{
    const CTaSubMesh* subMesh = element.instance ? element.instance->GetSubMesh() : nullptr;
    return subMesh ? subMesh->GetMaterial(CTaSubMesh::e_material_main) : nullptr;
}

CTaStandardRenderElement CTaStandardRenderer::MakeElement(CTaEntity3* entity, int index,
                                                          CTaMaterialOverrideParametersList* list,
                                                          ETechnique& technique)
{
    // The entity must not be null and must have an instance at the given index, since the instance
    // is asked at once whether it is GPU skinned. The answer goes back through the technique
    // parameter, which callers need to choose the array.
    CTaStandardRenderElement element;
    element.world = entity->GetWorldTM();
    element.overrides = list;
    element.instance = entity->GetSubMeshInstance(index);
    technique = element.instance->IsGPUSkinned() ? e_technique_skinned : e_technique_rigid;
    return element;
}

void CTaStandardRenderer::AddEntity(CTaEntity3* entity)
{
    if (!entity || entity->IsHidden() || !entity->IsShow())
        return;
    // An entity with neither a mesh nor a dynamic mesh has nothing to file.
    const CTaMeshContent* subMeshes = entity->GetSubMeshes();
    if (!subMeshes)
        return;
    for (int i = 0; i < subMeshes->GetSubMeshCount(); ++i)
    {
        CTaMaterial* main = subMeshes->GetSubMesh(i)->GetMaterial(CTaSubMesh::e_material_main);
        if (!main)
            continue;
        // Frozen wins over selected, and both use a list kept by the material. Otherwise the
        // entity's own list is used, which all its sub-meshes share.
        CTaMaterialOverrideParametersList* list = entity->IsFrozen()     ? &main->GetParameterListFrozen()
                                                  : entity->IsSelected() ? &main->GetParameterListSelected()
                                                                         : &entity->GetMaterialOverride();
        ETechnique technique;
        CTaStandardRenderElement element = MakeElement(entity, i, list, technique);
        int type = main->GetMaterialType();
        // These flags are set before the element is added below, because the arrays hold copies.
        element.renderIfOccluded = entity->IsRenderIfOccluded();
        element.notAnOccluder = entity->IsNotAnOccluder();
        element.silhouette = entity->IsSilhouette();

        if (entity->IsPulse())
        {
            const CTaRGB<float>& pulse = entity->GetPulseColor();
            const float factor = entity->GetPulseValue();
            // The pulse value scales the colour but not alpha: colour (1, 0.5, 0) at value 0.5
            // gives (0.5, 0.25, 0, 1).
            list->SetSelfIllumColor(CTaRGBA<float>(pulse.r * factor, pulse.g * factor, pulse.b * factor, 1.0f));
            list->SetNeededShaderFlags(2);  // ORed into the flags
        }

        // The first matching state wins: outline, then ghost, then silhouette. An outlined entity
        // keeps its material's type, while the other two move the element to the ghost and
        // silhouette array.
        if (entity->IsOutline())
        {
            const float v = entity->GetOutlineValue();
            list->SetSilhouette(true);
            list->SetSilhouetteConstant(CTaRGBA<float>(1.0f, 0.0f, 1.0f, 0.0f));
            // The outline value scales a reddish colour: at 0.5 the result is (0.65, 0.25, 0.25,
            // 1).
            list->SetSilhouetteColor(CTaRGBA<float>(1.3f * v, 0.5f * v, 0.5f * v, 1.0f));
        }
        else if (entity->IsGhost())
        {
            list->SetSilhouette(true);
            list->SetSilhouetteConstant(CTaRGBA<float>(0.0f, 0.0f, 1.0f, 0.0f));
            list->SetSilhouetteColor(CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f));
            type = TYPE_GHOST_SILHOUETTE;
        }
        else if (entity->IsSilhouette())
        {
            // Exactly one of the two middle components is 1: (0, 1, 0, 0) with modulation and (0,
            // 0, 1, 0) without, the latter being the constant ghosts use.
            const float m = entity->IsSilhouetteModulate() ? 1.0f : 0.0f;
            list->SetSilhouette(true);
            list->SetSilhouetteConstant(CTaRGBA<float>(0.0f, m, 1.0f - m, 0.0f));
            list->SetSilhouetteColor(entity->GetSilhouetteColor());
            type = TYPE_GHOST_SILHOUETTE;
        }
        else
        {
            // The list outlives the frame, so a silhouette switched on earlier has to be switched
            // off explicitly.
            list->SetSilhouette(false);
        }

        // Ghost and silhouette are tested again, not inferred from the type, because an outlined
        // ghost still has its material's type here.
        if (entity->IsRenderIfOccluded() && type != CTaMaterial::e_material_type_transparent_ghost &&
            !entity->IsGhost() && !entity->IsSilhouette())
        {
            list->SetModulateColor(entity->GetModulateColor());
            list->SetSaturateColor(entity->GetSaturateColor());
            // Such an element is filed twice: once here for the stencil, and once below under the
            // render-if-occluded type, which replaces its material's type.
            GetElementArray(TYPE_OCCLUDED_STENCIL, technique).Add(element);
            type = TYPE_RENDER_IF_OCCLUDED;
        }
        GetElementArray(type, technique).Add(element);
    }
}

void CTaStandardRenderer::Clear()
{
    CTaRenderer3D::Clear();
    for (auto& arrays : m_aArrays)
        for (CTaArray<CTaStandardRenderElement>& array : arrays)
            array.SetCount(0);
}

void CTaStandardRenderer::Reserve(const SReserve* reserves, int count)
{
    for (int i = 0; i < count; ++i)
    {
        CTaArray<CTaStandardRenderElement>& array = GetElementArray(reserves[i].type, reserves[i].technique);
        // Growing drops whatever the array held and sets the count once to the wanted capacity to
        // obtain the storage. With 1024 wanted and 64 present the array is rebuilt; with 2048
        // present only the count is reset. Either way the array ends up empty.
        if (array.GetCapacity() < reserves[i].capacity)
        {
            array.Deallocate();
            array.SetCount(reserves[i].capacity);
        }
        array.SetCount(0);
    }
}

void CTaStandardRenderer::Deallocate()
{
    for (auto& arrays : m_aArrays)
        for (CTaArray<CTaStandardRenderElement>& array : arrays)
            array.Deallocate();
}

namespace
{

// The camera position the transparent sort measures from.
CTaVector3 g_sortEye;

// Uses the translation in elements 12 to 14 of the world matrix. The square root is left out
// because squares keep the order: distances 3 and 5 compare as 9 and 25.
float DistanceSquared(const CTaStandardRenderElement& element)
{
    const float dx = element.world.m[12] - g_sortEye.x;
    const float dy = element.world.m[13] - g_sortEye.y;
    const float dz = element.world.m[14] - g_sortEye.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

void CTaStandardRenderer::Sort()
{
    CTaRenderer3D::Sort();
    // Without a camera there is no point to measure from, so the transparent elements stay in the
    // order they were added.
    if (m_pCamera)
    {
        // Far ones first.
        g_sortEye = m_pCamera->GetRelativePosition();
        // The comparer captures nothing and reads the eye position from g_sortEye, which must
        // therefore be set first. Only the rigid transparent array is sorted by distance.
        SortElements(GetElementArray(CTaMaterial::e_material_type_transparent, e_technique_rigid),
                     [](const void* a, const void* b) {
                         const float da = DistanceSquared(**static_cast<CTaStandardRenderElement* const*>(a));
                         const float db = DistanceSquared(**static_cast<CTaStandardRenderElement* const*>(b));
                         // The farther element counts as the smaller one and so comes first,
                         // letting nearer surfaces blend over it. Elements at equal distance may
                         // end up in either order.
                         return da > db ? -1 : (da < db ? 1 : 0);
                     });
    }
    for (int technique = 0; technique < e_technique_count; ++technique)
    {
        // Comparing effect addresses gives no meaningful order; it only brings elements with the
        // same effect together. Elements without a main material compare as null and form a group
        // of their own.
        SortElements(GetElementArray(CTaMaterial::e_material_type_none, ETechnique(technique)),
                     [](const void* a, const void* b) {
                         return CompareAddresses(
                             EffectOf(MainMaterialOf(**static_cast<CTaStandardRenderElement* const*>(a))),
                             EffectOf(MainMaterialOf(**static_cast<CTaStandardRenderElement* const*>(b))));
                     });
    }
}
