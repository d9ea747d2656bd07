// Lights and their manager.
//
// CTaLight: a point light placed in a layer (layer-object kind 13): a colour
// (the layer object's), an intensity multiplier, a near and a far
// attenuation distance (far is also the radius used for culling and
// binning) and an active flag. CTaDynamicLight: a light of the manager's
// pool of 256 borrowed by effects; it belongs to no pool and no layer.
//
// CTaLightManager: the kind's pooled manager ("light_manager", automatic
// names "light_auto_NNN"), the owner of the dynamic lights and of the
// fallback light handed out when all 256 are borrowed, and the binner of
// each frame: every active light that the current camera sees is sorted
// into the 16 × 8 screen tiles the light pass draws. Each tile keeps two
// lists of 48 entries -- position with near (w) and diffuse colour with far
// (w) -- and a count of at most 47; the lists keep their storage, so after
// the first frame binning allocates nothing. Kinds' pattern:
// objects/TaObjectKind.h. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector4.h"
#include "math/geometry/TaSphere.h"
#include "objects/TaObjectKind.h"

class CTaCamera;
class CTaLightManager;
class CTaObject;

class CTaLight : public TTaLayerObjectKind<CTaLight, CTaLightManager>
{
    friend class TTaLayerObjectKind<CTaLight, CTaLightManager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaLight;

    // White, shown, at the origin; multiplier 1, near 1, far 100, active.
    CTaLight(const CTaIdentifier& pool, const CTaIdentifier& name);
    // Near and far are stored as given (no clamping); active.
    CTaLight(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& position,
             const CTaRGBA<float>& colour, float multiplier, float attenuationNear, float attenuationFar);

    // Leaves the attach manager's lists (a pinned light is moved no more),
    // then the layer object's release.
    void Release() override;

    // The layer object's members, then "Parameters" (a heading), "Active",
    // "Multiplier", "Near" and "Far" (the last two written through
    // SetAttenuationNear and SetAttenuationFar, so that a written value is
    // one a level read back keeps).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // Centre: x, y of the relative position; both extents: far.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }
    bool IsInfuencing() const { return m_bActive; }
    // False for a sphere of radius exactly 0; else whether the sphere's
    // centre lies within radius + far - near / 2 of the light.
    bool IsInfuencing(const CTaSphere& sphere) const;
    bool IntersectLightOmni(const CTaSphere& sphere) const;
    bool IntersectLightSpot(const CTaSphere& sphere) const { return IntersectLightOmni(sphere); }
    // Within (far - near / 2) × sqrt(1.001) of the light.
    bool IntersectLightOmni(const CTaVector3& point) const;
    bool IntersectLightSpot(const CTaVector3& point) const { return IntersectLightOmni(point); }

    void SetMultiplier(float multiplier) { m_fMultiplier = multiplier; }
    float GetMultiplier() const { return m_fMultiplier; }
    // Colour × multiplier, all four components.
    CTaRGBA<float> ComputeDiffuseColor() const;

    CTaVector2 GetAttenuation() const { return CTaVector2(m_fNear, m_fFar); }
    // near = n, at least 0.1; far = f, at least n + 1 (n as passed).
    void SetAttenuation(float attenuationNear, float attenuationFar);
    void SetAttenuation(const CTaVector2& attenuation) { SetAttenuation(attenuation.x, attenuation.y); }
    // At least 0.1, then at most far - 1.
    void SetAttenuationNear(float attenuationNear);
    // At least near + 1.
    void SetAttenuationFar(float attenuationFar);
    float GetAttenuationNear() const { return m_fNear; }
    float GetAttenuationFar() const { return m_fFar; }
    // Near and far exactly as given, past the setters' limits: the effects
    // that drive a borrowed light each frame write them so.
    void SetAttenuationDirect(float attenuationNear, float attenuationFar)
    {
        m_fNear = attenuationNear;
        m_fFar = attenuationFar;
    }

    // Colour (0, 0, 0, 1), multiplier 1, near 1, far 2, inactive.
    void Reset();
    // The translation of the world matrix.
    CTaVector3 GetLightPosition() const { return GetWorldPosition(); }
    // The world matrix's second row (the local Y axis), normalised.
    CTaVector3 GetLightDirection() const;

    // "active", "near", "far" (near at least 0.1, far at least the read
    // near + 1) and "multiplier", each keeping its value when missing.
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    // "active", "near", "far", "multiplier".
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;

protected:
    CTaLight(const CTaLight& other) = default;

private:
    // radius + far - near / 2, the reach the sphere tests compare against.
    float Reach(float radius) const { return radius + m_fFar - m_fNear * 0.5f; }

    float m_fMultiplier;
    float m_fNear;
    float m_fFar;
    bool m_bActive;
};

// A light of the manager's dynamic pool; its id is its slot in the list of
// lights in use (-1 while free).
class CTaDynamicLight : public CTaLight
{
public:
    CTaDynamicLight();

    void SetDynamicId(int id) { m_iDynamicId = id; }
    int GetDynamicId() const { return m_iDynamicId; }
    // colour × k, all four components, with k = 1 - (luminance of the global
    // settings' directional plus ambient colour) × 2/3, never below 0: bright
    // scenes dim the dynamic lights down to nothing, never to a negative
    // light.
    void SetColorModulateSettings(const CTaRGBA<float>& colour);

private:
    int m_iDynamicId = -1;
};

class CTaLightManager : public TTaObjectKindManager<CTaLightManager, CTaLight>
{
    friend class CTaSingleton<CTaLightManager>;

public:
    static const STaObjectKind KIND;
    static constexpr int TILE_COLUMNS = 16;
    static constexpr int TILE_ROWS = 8;
    static constexpr int TILE_COUNT = TILE_COLUMNS * TILE_ROWS;
    // Entries of storage per tile list; the count stops one below.
    static constexpr int TILE_CAPACITY = 48;
    static constexpr int MAX_LIGHTS_PER_TILE = TILE_CAPACITY - 1;
    static constexpr int DYNAMIC_LIGHT_COUNT = 256;

    // A manager of its own beside the engine's one (the editor's preview
    // keeps its lights apart from the scene's).
    CTaLightManager() = default;
    ~CTaLightManager() override;

    // Creates the 256 dynamic lights ("DynLight_00" .. "DynLight_255"), all
    // free, and the fallback light "DynLight_FALLBACK".
    void OnPostInitialize() override;
    // Destroys them and empties both stacks.
    void OnPostRelease() override;

    // --- lights of the pools ---------------------------------------------------
    CTaLight* CreateLight(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                          const CTaVector3& position, const CTaRGBA<float>& colour, float multiplier,
                          float attenuationNear, float attenuationFar);
    // The same under the first free "light_auto_NNN".
    CTaLight* CreateLightAutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown, const CTaVector3& position,
                                  const CTaRGBA<float>& colour, float multiplier, float attenuationNear,
                                  float attenuationFar);
    // Null unless the node is a "light"; a light that fails to read is taken
    // out of its pool and deleted (null).
    CTaLight* CreateLight(const CTaIdentifier& pool, CTaScriptTreeNode* node) { return CreateFromNode(pool, node); }
    // A copy; a source in no layer gives a copy in "layer_default".
    CTaLight* CreateLight(const CTaLight* source, const CTaIdentifier& name) { return CreateCopy(source, name); }

    // --- dynamic lights --------------------------------------------------------
    // A free light, reset and active (colour (0, 0, 0, 1), multiplier 1, near
    // 1, far 2); when none is free the fallback light, reset and inactive
    // (null before OnPostInitialize).
    CTaDynamicLight* AcquireDynamicLight();
    // Gives a borrowed light back: the last light in use moves into its
    // slot. Only a light in use at its own slot is taken: the fallback, null,
    // a free light or one released twice change nothing.
    void ReleaseDynamicLight(CTaDynamicLight* light);
    int GetFreeDynamicLightCount() const { return m_iFreeCount; }
    int GetUsedDynamicLightCount() const { return m_iUsedCount; }
    // The light in use at slot i (null outside 0..used - 1).
    CTaDynamicLight* GetUsedDynamicLight(int slot) const
    {
        return slot >= 0 && slot < m_iUsedCount ? m_apUsed[slot] : nullptr;
    }

    // --- binning ---------------------------------------------------------------
    // The frame's binning for the camera manager's current camera (nothing
    // without one): every light of every pool, then every dynamic light in
    // use, active and inside the frustum, goes into the tiles its projected
    // sphere (world position, far) covers. The display window's size is the
    // camera's viewport meanwhile and is put back afterwards. The elapsed
    // time is not used.
    void Update(float elapsed);
    // The current camera of the last Update that found one.
    const CTaCamera* GetBinningCamera() const { return m_pBinningCamera; }

    // The number of lights binned into tile (column 0..15, row 0..7 from the
    // top); 0 for a tile outside the grid.
    int GetVisibleLightCount(int column, int row) const;
    // That tile's lists: position (xyz) with near (w), and diffuse colour
    // (rgb) with far (w); entries 0 to count - 1 are the tile's lights. Null
    // for a tile outside the grid or without lights.
    const CTaVector4* GetVisibleLightPositionAttNear(int column, int row) const;
    const CTaVector4* GetVisibleLightDiffuseAttFar(int column, int row) const;
    // Replaces a tile's lists with `count` lights (whoever drives the light
    // pass without lights of its own); nothing for a tile outside the grid.
    void SetVisibleLights(int column, int row, const CTaVector4* positionAttNear, const CTaVector4* diffuseAttFar,
                          int count);
    // Empties every tile.
    void ClearVisibleLights();

    // For each active light of every pool, in pool order, at most `capacity`
    // of them: its world position through `viewProjection` as a point (no
    // division), x and y scaled into [-0.5, 0.5] when outside, written as
    // (x + 0.5, y + 0.5, z, 1). The second matrix is not used. The number
    // written.
    int GetActiveLightsArrayScreenSpace(const CTaMatrix44& viewProjection, const CTaMatrix44& unused,
                                        CTaVector4* out, int capacity) const;

    // The editor's view while the global settings show debug information:
    // markers (a wire sphere of radius 10, 4 × 2 steps, grey when frozen,
    // yellow when selected, else the light's colour) and outlines (a unit
    // debug sphere of 32 segments scaled to near, then to far, at the light's
    // world position). Hidden lights are skipped.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& selected, bool markers,
                     bool outlines);

private:
    // Bins one light into the tiles of its projected sphere.
    void BinLight(const CTaLight& light, const CTaCamera& camera);
    static int TileIndex(int column, int row);
    void DestroyDynamicLights();

    struct STile
    {
        CTaArray<CTaVector4> PositionAttNear;
        CTaArray<CTaVector4> DiffuseAttFar;
        int Count = 0;
    };
    STile m_tiles[TILE_COUNT];
    const CTaCamera* m_pBinningCamera = nullptr;

    CTaDynamicLight* m_apDynamic[DYNAMIC_LIGHT_COUNT] = {};
    CTaDynamicLight* m_apFree[DYNAMIC_LIGHT_COUNT] = {};
    CTaDynamicLight* m_apUsed[DYNAMIC_LIGHT_COUNT] = {};
    int m_iFreeCount = 0;
    int m_iUsedCount = 0;
    CTaDynamicLight* m_pFallback = nullptr;
};
