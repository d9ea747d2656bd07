/*
 * Implements lights with a near and a far distance, their editor and level attributes, a fixed
 * stock of dynamic lights, and the sorting of lights into screen tiles. OnPostInitialize builds
 * the stock; acquiring moves a light from the free stack to the used list and releasing moves it
 * back, its dynamic id recording its slot. Update sizes the tile lists, then passes the pool
 * lights and the used dynamic lights to BinLight, which fills two parallel lists per tile for the
 * getters. SetVisibleLights and ClearVisibleLights write those same tiles directly.
 */
#include "objects/TaLight.h"

#include "core/TaString.h"
#include "objects/TaCameraManager.h"
#include "render/TaDisplayWindow.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "scene/TaAttachManager.h"
#include "scene/TaGlobalSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Built on first use, so it does not depend on the order in which static objects of other sources
// are constructed. The reader and the writer share it, which keeps their attribute name the same.
const CTaIdentifier& LightActiveKey()
{
    static const CTaIdentifier s_key("active");
    return s_key;
}
const char* LightTrueFalse(bool value) { return value ? "true" : "false"; }

// The published near and far go through the setters' limits, each moving
// its own member only: what an edit leaves is what a level read back gives
// (the reader raises near to 0.1 and far to near + 1), and undoing the edit
// puts back the one member it changed.
void LightSetNearMember(void* object, const void* value)
{
    static_cast<CTaLight*>(object)->SetAttenuationNear(*static_cast<const float*>(value));
}
void LightSetFarMember(void* object, const void* value)
{
    static_cast<CTaLight*>(object)->SetAttenuationFar(*static_cast<const float*>(value));
}
} // namespace

const STaObjectKind CTaLightManager::KIND = {
    &TAID::light_manager, &TAID::light, {&TAID::light}, &TAID::light, "light_auto", "%s_%03d", true, false};

// --- CTaLight -----------------------------------------------------------------------------

CTaLight::CTaLight(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaLight(pool, name, true, CTaVector3(0.0f, 0.0f, 0.0f), White(), 1.0f, 1.0f, 100.0f)
{
}

// Near and far are stored as passed; the limits on them are applied only by the attenuation
// setters.
CTaLight::CTaLight(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& position,
                   const CTaRGBA<float>& colour, float multiplier, float attenuationNear, float attenuationFar)
    : TTaLayerObjectKind(pool, name, e_type_light, shown, colour, position, CTaEulerAngles(0.0f, 0.0f, 0.0f),
                         CTaVector3(1.0f, 1.0f, 1.0f)),
      m_fMultiplier(multiplier), m_fNear(attenuationNear), m_fFar(attenuationFar), m_bActive(true)
{
}

void CTaLight::Release()
{
    // The attachment is dropped before the base class releases the object, so the attach manager
    // is told while the light is still whole. The check avoids asking for that manager when it
    // does not exist.
    if (CTaAttachManager::IsInstanced())
        CTaAttachManager::GetInstance()->DetachFromEntityBone(this);
    CTaLayerObject::Release();
}

const CTaArray<CTaReflectionInformation>& CTaLight::GetReflectionInformationArray() const
{
    // Built once, by the first light asked, and shared by all lights. That works because the
    // records hold member offsets, not addresses inside that first light.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        using R = CTaReflectionInformation;
        CTaArray<R> records = CTaLayerObject::GetReflectionInformationArray();
        records.Add(R(CTaIdentifier("Parameters"), R::e_title, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Active"), R::e_bool, TA_REFLECTION_OFFSET(CTaLight, m_bActive), nullptr,
                      nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Multiplier"), R::e_float, TA_REFLECTION_OFFSET(CTaLight, m_fMultiplier),
                      nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(R(CTaIdentifier("Near"), R::e_float, TA_REFLECTION_OFFSET(CTaLight, m_fNear), nullptr, nullptr,
                      nullptr, LightSetNearMember, nullptr));
        records.Add(R(CTaIdentifier("Far"), R::e_float, TA_REFLECTION_OFFSET(CTaLight, m_fFar), nullptr, nullptr,
                      nullptr, LightSetFarMember, nullptr));
        return records;
    }();
    return s_aRecords;
}

void CTaLight::ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const
{
    // The bounds are a square of half side far: a far distance of 100 gives a box 200 wide and 200
    // high.
    center = GetRelativePosition2();
    extentX = m_fFar;
    extentY = m_fFar;
}

bool CTaLight::IsInfuencing(const CTaSphere& sphere) const
{
    // A sphere of radius exactly zero counts as empty and is never influenced, even when its
    // centre lies within the light's range.
    if (sphere.GetRadius() == 0.0f)
        return false;
    return IntersectLightOmni(sphere);
}

bool CTaLight::IntersectLightOmni(const CTaSphere& sphere) const
{
    const float reach = Reach(sphere.GetRadius());
    // Squared lengths are compared to spare a square root. Spheres that just touch count as
    // intersecting.
    return (GetLightPosition() - sphere.GetCenter()).GetSquaredLength() <= reach * reach;
}

bool CTaLight::IntersectLightOmni(const CTaVector3& point) const
{
    const float reach = Reach(0.0f);
    // The factor widens the squared limit by 0.1 percent, about 0.05 percent in distance, so
    // rounding does not reject a point lying on the boundary.
    return (GetLightPosition() - point).GetSquaredLength() <= reach * reach * 1.001f;
}

CTaRGBA<float> CTaLight::ComputeDiffuseColor() const
{
    const CTaRGBA<float>& c = GetColor();
    // Alpha is scaled along with the colour. BinLight does its own multiplication because it needs
    // the fourth component for the far distance.
    return CTaRGBA<float>(c.r * m_fMultiplier, c.g * m_fMultiplier, c.b * m_fMultiplier, c.a * m_fMultiplier);
}

void CTaLight::SetAttenuation(float attenuationNear, float attenuationFar)
{
    m_fNear = std::max(attenuationNear, 0.1f);
    m_fFar = std::max(attenuationFar, attenuationNear + 1.0f);
}

void CTaLight::SetAttenuationNear(float attenuationNear)
{
    // Near is kept at least 1 below the current far, which itself stays as it is: with far at 100,
    // asking for 150 gives 99.
    m_fNear = std::min(std::max(attenuationNear, 0.1f), m_fFar - 1.0f);
}

// The counterpart of the near setter: far gives way and near stays. With near at 10, asking for 5
// gives 11.
void CTaLight::SetAttenuationFar(float attenuationFar) { m_fFar = std::max(attenuationFar, m_fNear + 1.0f); }

// Gives a black, inactive light whose distances already satisfy the rule that far is at least near
// + 1. Position and identifier are left alone, so a reused dynamic light still stands where its
// last holder put it.
void CTaLight::Reset()
{
    SetColor(CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));
    m_fMultiplier = 1.0f;
    m_fNear = 1.0f;
    m_fFar = 2.0f;
    m_bActive = false;
}

CTaVector3 CTaLight::GetLightDirection() const
{
    // The second row of the world matrix is the light's own Y axis in world space. Dividing by its
    // length removes the scale of the light and its parents; a row shorter than 1e-5 is not
    // divided, and the result is then practically the zero vector, so callers can't rely on unit
    // length.
    const CTaMatrix44& m = GetWorldTM();
    const CTaVector3 row(m.m[4], m.m[5], m.m[6]);
    const float length = row.GetLength();
    return std::fabs(length) >= 1e-5f ? row / length : row * length;
}

void CTaLight::ReadOwnAttributes(const CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    node->GetAttributeValueAsBool(LightActiveKey(), m_bActive);
    // Both distances are read into locals and set together. Set one by one, the new near would be
    // limited by the old far: on a light with far 100, a stored pair of 200 and 300 would end with
    // near at 99.
    float readNear = m_fNear;
    float readFar = m_fFar;
    node->GetAttributeValueAsFloat(id->near_, readNear);
    node->GetAttributeValueAsFloat(id->far_, readFar);
    SetAttenuation(readNear, readFar);
    node->GetAttributeValueAsFloat(id->multiplier, m_fMultiplier);
}

// Writes the same four keys that ReadOwnAttributes reads; a new attribute has to be added to both,
// or it is lost when a level is saved and loaded.
void CTaLight::WriteOwnAttributes(CTaScriptTreeNode* node) const
{
    const TAID* id = TAID::GetSingleton();
    node->AddAttribute(CTaScriptTreeAttribute(LightActiveKey(), LightTrueFalse(m_bActive)));
    node->AddAttribute(CTaScriptTreeAttribute(id->near_, m_fNear));
    node->AddAttribute(CTaScriptTreeAttribute(id->far_, m_fFar));
    node->AddAttribute(CTaScriptTreeAttribute(id->multiplier, m_fMultiplier));
}

// --- CTaDynamicLight ----------------------------------------------------------------------

CTaDynamicLight::CTaDynamicLight() : CTaLight(TAID::GetSingleton()->global, TAID::GetSingleton()->dynamic_light) {}

void CTaDynamicLight::SetColorModulateSettings(const CTaRGBA<float>& colour)
{
    const CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    const CTaRGBA<float>& d = settings->GetDirectionalLightColor();
    const CTaRGBA<float>& a = settings->GetAmbientColor();
    // The usual luma weights turn the summed directional and ambient colour into one brightness.
    const float luminance = (d.r + a.r) * 0.299f + (d.g + a.g) * 0.587f + (d.b + a.b) * 0.114f;
    // The brighter the scene, the weaker the dynamic light: brightness 0 keeps the full colour,
    // 0.75 halves it, and from 1.5 upward the light is black. The lower limit prevents negative
    // colours.
    const float k = std::max(1.0f - luminance * 0.6666667f, 0.0f);
    SetColor(CTaRGBA<float>(colour.r * k, colour.g * k, colour.b * k, colour.a * k));
}

// --- CTaLightManager: life and pools ----------------------------------------------------

CTaLightManager::~CTaLightManager() { DestroyDynamicLights(); }

void CTaLightManager::OnPostInitialize()
{
    // Makes a repeated start harmless: the earlier stock is freed before its pointers are
    // overwritten. Lights acquired before that are no longer valid.
    DestroyDynamicLights();
    for (int i = 0; i < DYNAMIC_LIGHT_COUNT; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "DynLight_%02d", i);
        m_apDynamic[i] = new CTaDynamicLight();
        m_apDynamic[i]->SetIdentifier(CTaIdentifier(name));
        // The stack's top is its last entry: the first light comes out first.
        m_apFree[DYNAMIC_LIGHT_COUNT - 1 - i] = m_apDynamic[i];
    }
    m_iFreeCount = DYNAMIC_LIGHT_COUNT;
    m_iUsedCount = 0;
    // The spare light is in neither the free stack nor the used list, so it is never binned and
    // has to be destroyed separately.
    m_pFallback = new CTaDynamicLight();
    m_pFallback->SetIdentifier(CTaIdentifier("DynLight_FALLBACK"));
}

void CTaLightManager::OnPostRelease() { DestroyDynamicLights(); }

// Can be called repeatedly, and is: at start, at release and from the destructor. m_apDynamic and
// m_pFallback own the lights, while m_apFree and m_apUsed only point to them, so those two are
// cleared without deleting anything.
void CTaLightManager::DestroyDynamicLights()
{
    for (CTaDynamicLight*& light : m_apDynamic)
    {
        if (light)
            light->Release();
        delete light;
        light = nullptr;
    }
    if (m_pFallback)
        m_pFallback->Release();
    delete m_pFallback;
    m_pFallback = nullptr;
    std::fill(std::begin(m_apFree), std::end(m_apFree), nullptr);
    std::fill(std::begin(m_apUsed), std::end(m_apUsed), nullptr);
    m_iFreeCount = 0;
    m_iUsedCount = 0;
}

CTaLight* CTaLightManager::CreateLight(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer,
                                       bool shown, const CTaVector3& position, const CTaRGBA<float>& colour,
                                       float multiplier, float attenuationNear, float attenuationFar)
{
    return Place(pool, new CTaLight(pool, name, shown, position, colour, multiplier, attenuationNear, attenuationFar),
                 layer);
}

CTaLight* CTaLightManager::CreateLightAutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                               const CTaVector3& position, const CTaRGBA<float>& colour,
                                               float multiplier, float attenuationNear, float attenuationFar)
{
    return CreateLight(pool, GenerateAutoName(pool), layer, shown, position, colour, multiplier, attenuationNear,
                       attenuationFar);
}

// --- dynamic lights ---------------------------------------------------------------------

CTaDynamicLight* CTaLightManager::AcquireDynamicLight()
{
    // With the stock used up, every further caller shares the one spare light, reset and inactive
    // on each call. Callers can set it up like any other, but it lights nothing. Before
    // OnPostInitialize there is no spare light either, and the result is null.
    if (m_iFreeCount == 0)
    {
        if (m_pFallback)
            m_pFallback->Reset();
        return m_pFallback;
    }
    CTaDynamicLight* light = m_apFree[--m_iFreeCount];
    m_apFree[m_iFreeCount] = nullptr;
    // The id is the light's index in m_apUsed, which lets ReleaseDynamicLight find it without a
    // search. It must change whenever the light changes slot.
    light->SetDynamicId(m_iUsedCount);
    m_apUsed[m_iUsedCount++] = light;
    light->Reset();
    light->SetActive(true);
    return light;
}

void CTaLightManager::ReleaseDynamicLight(CTaDynamicLight* light)
{
    // Null and the shared spare light are accepted and ignored, so a caller can release whatever
    // AcquireDynamicLight returned.
    if (!light || light == m_pFallback || m_iUsedCount == 0 || m_iFreeCount >= DYNAMIC_LIGHT_COUNT)
        return;
    const int slot = light->GetDynamicId();
    // Only a light in use at its own slot: one released twice (or never
    // acquired) would otherwise take another light out of use and stand on
    // the free stack twice.
    if (slot < 0 || slot >= m_iUsedCount || m_apUsed[slot] != light)
        return;
    // The last used light fills the gap, so the used list stays dense and Update can walk it by
    // count. With A, B, C in use, releasing A moves C to slot 0 and gives it id 0, leaving C, B.
    // The order of the used lights is therefore not kept.
    CTaDynamicLight* last = m_apUsed[--m_iUsedCount];
    m_apUsed[m_iUsedCount] = nullptr;
    if (last != light)
    {
        m_apUsed[slot] = last;
        last->SetDynamicId(slot);
    }
    // With id -1 a second release of the same light fails the slot test above.
    light->SetDynamicId(-1);
    m_apFree[m_iFreeCount++] = light;
}

// --- binning ----------------------------------------------------------------------------

int CTaLightManager::TileIndex(int column, int row)
{
    if (column < 0 || column >= TILE_COLUMNS || row < 0 || row >= TILE_ROWS)
        return -1;
    // Tiles are stored row by row: column 2 of row 1 is entry TILE_COLUMNS + 2.
    return row * TILE_COLUMNS + column;
}

int CTaLightManager::GetVisibleLightCount(int column, int row) const
{
    const int index = TileIndex(column, row);
    return index < 0 ? 0 : m_tiles[index].Count;
}

const CTaVector4* CTaLightManager::GetVisibleLightPositionAttNear(int column, int row) const
{
    // The count is 0 for a tile outside the grid as well as for an empty one, so the index is
    // computed only when it is valid and the list has a first entry. The pointer should not be
    // kept across calls that refill the tiles.
    return GetVisibleLightCount(column, row) > 0 ? &m_tiles[TileIndex(column, row)].PositionAttNear[0] : nullptr;
}

const CTaVector4* CTaLightManager::GetVisibleLightDiffuseAttFar(int column, int row) const
{
    return GetVisibleLightCount(column, row) > 0 ? &m_tiles[TileIndex(column, row)].DiffuseAttFar[0] : nullptr;
}

void CTaLightManager::SetVisibleLights(int column, int row, const CTaVector4* positionAttNear,
                                       const CTaVector4* diffuseAttFar, int count)
{
    const int index = TileIndex(column, row);
    if (index < 0)
        return;
    STile& tile = m_tiles[index];
    // The tile is emptied before the input is checked, so null arrays or a count of zero or less
    // serve to clear it.
    tile.PositionAttNear.SetCount(0);
    tile.DiffuseAttFar.SetCount(0);
    tile.Count = 0;
    if (!positionAttNear || !diffuseAttFar || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        tile.PositionAttNear.Add(positionAttNear[i]);
        tile.DiffuseAttFar.Add(diffuseAttFar[i]);
    }
    tile.Count = count;
}

// Leaves the lists at length zero, which is why Update sets their length again before BinLight
// writes by index.
void CTaLightManager::ClearVisibleLights()
{
    for (STile& tile : m_tiles)
    {
        tile.PositionAttNear.SetCount(0);
        tile.DiffuseAttFar.SetCount(0);
        tile.Count = 0;
    }
}

void CTaLightManager::Update(float)
{
    CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    // Without a current camera the tiles keep what they held before, and the binning camera does
    // not change either.
    if (!camera)
        return;
    m_pBinningCamera = camera;
    for (STile& tile : m_tiles)
    {
        // SetCount keeps a larger block; the first frame grows each list to 48.
        tile.PositionAttNear.SetCount(TILE_CAPACITY);
        tile.DiffuseAttFar.SetCount(TILE_CAPACITY);
        tile.Count = 0;
    }
    CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    // The window takes the viewport's size while the camera updates and the lights are binned, and
    // gets its own size back at the end. An early return added in between would leave the wrong
    // size behind.
    const unsigned width = window->GetWidth();
    const unsigned height = window->GetHeight();
    // The cast goes through int because converting a negative float straight to unsigned is
    // undefined.
    window->SetWidth(static_cast<unsigned>(static_cast<int>(camera->GetViewport().x)));
    window->SetHeight(static_cast<unsigned>(static_cast<int>(camera->GetViewport().y)));
    camera->Update();

    // Pool lights go first and so have priority: once a tile is full, later lights, the dynamic
    // ones last of all, are no longer counted in it.
    for (int32_t p = 0; p < GetPoolCount(); ++p)
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
            BinLight(*static_cast<const CTaLight*>(GetObjectA(p, i)), *camera);
    for (int i = 0; i < m_iUsedCount; ++i)
        BinLight(*m_apUsed[i], *camera);

    window->SetWidth(width);
    window->SetHeight(height);
}

void CTaLightManager::BinLight(const CTaLight& light, const CTaCamera& camera)
{
    // The world position: a light under a parent (a prefab's) lights where it
    // stands, not at its offset from the parent.
    const CTaVector3 position = light.GetLightPosition();
    const float attenuationFar = light.GetAttenuationFar();
    // The far distance is the radius of the light's sphere; a light that is off or wholly outside
    // the view touches no tile.
    if (!light.IsActive() || !camera.GetFrustum().ContainsSphere(position, attenuationFar))
        return;
    CTaVector2 minimum;
    CTaVector2 maximum;
    camera.ProjectSphere(position, attenuationFar, minimum, maximum);
    // Maps -1 to 1 across the screen onto columns, rounding outward so that partly covered tiles
    // are included; x1 is exclusive. With 16 columns, for instance, -0.1 to 0.3 gives 7.2 and
    // 10.4, hence columns 7 to 10.
    const int x0 = std::max(static_cast<int>(std::floor((minimum.x + 1.0f) * 0.5f * TILE_COLUMNS)), 0);
    const int x1 = std::min(static_cast<int>(std::ceil((maximum.x + 1.0f) * 0.5f * TILE_COLUMNS)), TILE_COLUMNS);
    // Rows count downward while projected y grows upward, so the maximum gives the first row. With
    // 10 rows, y from 0 to 0.5 gives 2.5 and 5, hence rows 2 to 4.
    const int y0 = std::max(static_cast<int>(std::floor((1.0f - maximum.y) * 0.5f * TILE_ROWS)), 0);
    const int y1 = std::min(static_cast<int>(std::ceil((1.0f - minimum.y) * 0.5f * TILE_ROWS)), TILE_ROWS);
    // After clamping to the grid, a rectangle that lies beside the screen is empty.
    if (x0 >= x1 || y0 >= y1)
        return;
    const CTaRGBA<float>& colour = light.GetColor();
    const float multiplier = light.GetMultiplier();
    // The free fourth components carry the distances: near travels with the position, far with the
    // multiplied colour. Both vectors of a light must go to the same slot, since readers pair the
    // lists by index.
    const CTaVector4 positionAttNear(position.x, position.y, position.z, light.GetAttenuationNear());
    const CTaVector4 diffuseAttFar(colour.r * multiplier, colour.g * multiplier, colour.b * multiplier,
                                   attenuationFar);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            // No range check is needed here, because the rectangle was clamped to the grid above.
            STile& tile = m_tiles[y * TILE_COLUMNS + x];
            // A full tile takes the light into its 48th entry, which the count
            // never covers.
            const int slot = std::min(tile.Count, MAX_LIGHTS_PER_TILE);
            tile.PositionAttNear[slot] = positionAttNear;
            tile.DiffuseAttFar[slot] = diffuseAttFar;
            tile.Count = std::min(slot + 1, MAX_LIGHTS_PER_TILE);
        }
}

int CTaLightManager::GetActiveLightsArrayScreenSpace(const CTaMatrix44& viewProjection, const CTaMatrix44&,
                                                     CTaVector4* out, int capacity) const
{
    int written = 0;
    if (!out)
        return 0;
    for (int32_t p = 0; p < GetPoolCount(); ++p)
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            const CTaLight* light = static_cast<const CTaLight*>(GetObjectA(p, i));
            // Only active pool lights are written; dynamic lights are not part of this list. The
            // second matrix is not used.
            if (!light->IsActive())
                continue;
            if (written >= capacity)
                return written;
            CTaVector3 q = light->GetLightPosition().Transform(viewProjection);
            // A point outside the square of half side 0.5 is pulled to its edge along the line to
            // the centre, which keeps its direction; the offset then moves the result into 0 to 1.
            // For example (1, 0.5) is halved to (0.5, 0.25) and written as (1, 0.75). Depth is
            // passed on unchanged.
            const float largest = std::max(std::fabs(q.x), std::fabs(q.y));
            if (largest > 0.5f)
            {
                q.x *= 0.5f / largest;
                q.y *= 0.5f / largest;
            }
            out[written++] = CTaVector4(q.x + 0.5f, q.y + 0.5f, q.z, 1.0f);
        }
    return written;
}

// --- debug drawing ------------------------------------------------------------------------

void CTaLightManager::DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& selected,
                                  bool markers, bool outlines)
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
        return;
    const CTaMatrix44 identity(1);
    auto isSelected = [&](const CTaLight& light) {
        return selected.Find(const_cast<CTaLight*>(&light)) >= 0;
    };
    // Both drawings share this walk over the pools, so they agree on which lights appear. Dynamic
    // lights are in no pool and get no marker or outline.
    auto forEachShown = [&](auto draw) {
        for (int32_t p = 0; p < GetPoolCount(); ++p)
            for (int32_t i = 0; i < GetObjectCount(p); ++i)
            {
                const CTaLight& light = *static_cast<const CTaLight*>(GetObjectA(p, i));
                if (light.IsShow() && !light.IsHidden())
                    draw(light);
            }
    };
    auto drawAt = [&](CTaPrimitive& primitive, const CTaMatrix44& model) {
        // Rendering begins with the identity; the real placement follows through
        // SetWorldViewProjection, which therefore has to come after BeginRender and before Render.
        primitive.BeginRender(identity, true);
        primitive.SetWorldViewProjection(model.MultiplyCorrect(viewProjection));
        primitive.Render();
        primitive.EndRender();
    };
    if (markers)
    {
        CTaPrimitiveSphere sphere;
        forEachShown([&](const CTaLight& light) {
            // Frozen wins over selected, and selected over the light's own colour.
            const CTaRGBA<float> colour = light.IsFrozen()     ? CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f)
                                          : isSelected(light) ? CTaRGBA<float>(1.0f, 1.0f, 0.0f, 1.0f)
                                                              : light.GetColor();
            // The colour is an argument of Initialize, so the sphere is built and released anew
            // for each light.
            sphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), 10.0f, 4, 2, colour);
            drawAt(sphere, CTaMatrix44::makeTranslation(light.GetLightPosition()));
            sphere.Release();
        });
    }
    if (outlines)
    {
        // The unit sphere scaled to the near, then to the far distance, at the
        // light's world position.
        CTaPrimitiveDebugSphere sphere;
        // The near sphere is drawn in the brighter tone, the far one in the darker, which tells
        // the two apart around one light.
        const float tones[2] = {0.8f, 0.6f};
        for (int pass = 0; pass < 2; ++pass)
            forEachShown([&](const CTaLight& light) {
                const float t = tones[pass];
                const CTaRGBA<float> colour = light.IsFrozen()     ? CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f)
                                              : isSelected(light) ? CTaRGBA<float>(t, t, 0.0f, 1.0f)
                                                                  : CTaRGBA<float>(t, t, t, 1.0f);
                const float radius = pass == 0 ? light.GetAttenuationNear() : light.GetAttenuationFar();
                CTaMatrix44 model(1);
                model.m[0] = model.m[5] = model.m[10] = radius;
                const CTaVector3 at = light.GetLightPosition();
                model.m[12] = at.x;
                model.m[13] = at.y;
                model.m[14] = at.z;
                sphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), 1.0f, 32, colour);
                drawAt(sphere, model);
                sphere.Release();
            });
    }
}
