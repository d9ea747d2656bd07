// CTaDummyAABB2: an invisible 2D box that a level designer places for game
// code to query, and CTaDummyAABB2Manager, the singleton that creates, names,
// reads and writes the boxes. The box is in the object's local space (its
// transform places it); nothing checks that the minimum lies below the
// maximum. Drawn only by the editor's debug pass. The kinds' shared pattern
// is objects/TaObjectKind.h. Main thread only.
#pragma once

#include "math/geometry/TaAABB2.h"
#include "objects/TaObjectKind.h"

class CTaDummyAABB2Manager;

class CTaDummyAABB2 : public TTaLayerObjectKind<CTaDummyAABB2, CTaDummyAABB2Manager>
{
    friend class TTaLayerObjectKind<CTaDummyAABB2, CTaDummyAABB2Manager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaDummyAABB2;

    // Shown, at the origin, box (-1, -1) to (1, 1).
    CTaDummyAABB2(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaDummyAABB2(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                  const CTaEulerAngles& rotation, const CTaVector3& scale, const CTaAABB2& box);
    CTaDummyAABB2(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& position,
                  const CTaEulerAngles& rotation, const CTaVector3& scale, const CTaAABB2& box);

    // The layer object's members, then "P1" (the minimum) and "P2" (the maximum).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // Centre: the relative position's x, y plus the box's centre; extents:
    // the box's half sizes.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    void SetAABB(const CTaAABB2& box) { m_aabb = box; }
    void SetAABB(const CTaVector2& minimum, const CTaVector2& maximum) { m_aabb.SetMinMax(minimum, maximum); }
    const CTaAABB2& GetAABB() const { return m_aabb; }

    // "min_x", "min_y", "max_x", "max_y" as floats; a missing one keeps its value.
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;

protected:
    // Copies the layer object (the copy joins this object's layer) and the box.
    CTaDummyAABB2(const CTaDummyAABB2& other) = default;

private:
    CTaAABB2 m_aabb;
};

class CTaDummyAABB2Manager : public TTaObjectKindManager<CTaDummyAABB2Manager, CTaDummyAABB2>
{
    friend class CTaSingleton<CTaDummyAABB2Manager>;

public:
    static const STaObjectKind KIND;

    // A new box in the layer and the pool.
    CTaDummyAABB2* CreateDummyAABB2(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                                    const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, const CTaAABB2& box);
    // The same under the first free "dummy_aabb2_autoNN".
    CTaDummyAABB2* CreateDummyAABB2AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                            const CTaVector3& position, const CTaEulerAngles& rotation,
                                            const CTaVector3& scale, const CTaAABB2& box);
    // A copy under a new name (objects/TaObjectKind.h, CreateCopy).
    CTaDummyAABB2* CreateDummyAABB2(const CTaDummyAABB2* source, const CTaIdentifier& name)
    {
        return CreateCopy(source, name);
    }
    // From a "dummy_aabb2" node; null for another node or a failed read.
    CTaDummyAABB2* CreateDummyAABB2(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        return CreateFromNode(pool, node);
    }

    // The debug view while the global settings show debug information:
    // every shown, not hidden dummy (a wire rectangle) of every pool, in grey when frozen,
    // white when in `highlighted`, else in its own colour, through its world
    // matrix times `viewProjection`.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& highlighted);

private:
    CTaDummyAABB2Manager() = default;
};
