// CTaDummyAABB3: an invisible 3D box placed in a level for game code to
// query, and CTaDummyAABB3Manager, its singleton manager. As the 2D box
// (objects/TaDummyAABB2.h) with a third axis. Main thread only.
#pragma once

#include "math/geometry/TaAABB3.h"
#include "objects/TaObjectKind.h"

class CTaDummyAABB3Manager;

class CTaDummyAABB3 : public TTaLayerObjectKind<CTaDummyAABB3, CTaDummyAABB3Manager>
{
    friend class TTaLayerObjectKind<CTaDummyAABB3, CTaDummyAABB3Manager>;

public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaDummyAABB3;

    // Shown, at the origin, box (-1, -1, -1) to (1, 1, 1).
    CTaDummyAABB3(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaDummyAABB3(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                  const CTaEulerAngles& rotation, const CTaVector3& scale, const CTaAABB3& box);
    CTaDummyAABB3(const CTaIdentifier& pool, const CTaIdentifier& name, bool shown, const CTaVector3& position,
                  const CTaEulerAngles& rotation, const CTaVector3& scale, const CTaAABB3& box);

    // The layer object's members, then "P1" (the minimum) and "P2" (the
    // maximum), all three components of each.
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // Centre: the relative position's x, y plus the box's centre in x, y;
    // extents: the box's half sizes in x, y.
    void ComputeAABB2CenterExtents(CTaVector2& center, float& extentX, float& extentY) const override;

    void SetAABB(const CTaAABB3& box) { m_aabb = box; }
    const CTaAABB3& GetAABB() const { return m_aabb; }

    // "min_x", "min_y", "min_z", "max_x", "max_y", "max_z" as floats; a
    // missing one keeps its value.
    void ReadOwnAttributes(const CTaScriptTreeNode* node);
    void WriteOwnAttributes(CTaScriptTreeNode* node) const;

protected:
    CTaDummyAABB3(const CTaDummyAABB3& other) = default;

private:
    CTaAABB3 m_aabb;
};

class CTaDummyAABB3Manager : public TTaObjectKindManager<CTaDummyAABB3Manager, CTaDummyAABB3>
{
    friend class CTaSingleton<CTaDummyAABB3Manager>;

public:
    static const STaObjectKind KIND;

    CTaDummyAABB3* CreateDummyAABB3(const CTaIdentifier& pool, const CTaIdentifier& name, CTaLayer* layer, bool shown,
                                    const CTaVector3& position, const CTaEulerAngles& rotation,
                                    const CTaVector3& scale, const CTaAABB3& box);
    // The same under the first free "dummy_aabb3_autoNNN".
    CTaDummyAABB3* CreateDummyAABB3AutoName(const CTaIdentifier& pool, CTaLayer* layer, bool shown,
                                            const CTaVector3& position, const CTaEulerAngles& rotation,
                                            const CTaVector3& scale, const CTaAABB3& box);
    CTaDummyAABB3* CreateDummyAABB3(const CTaDummyAABB3* source, const CTaIdentifier& name)
    {
        return CreateCopy(source, name);
    }
    CTaDummyAABB3* CreateDummyAABB3(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        return CreateFromNode(pool, node);
    }

    // The debug view while the global settings show debug information:
    // every shown, not hidden dummy (a wire box) of every pool, in grey when frozen,
    // white when in `highlighted`, else in its own colour, through its world
    // matrix times `viewProjection`.
    void DebugRender(const CTaMatrix44& viewProjection, const CTaArray<CTaObject*>& highlighted);

private:
    CTaDummyAABB3Manager() = default;
};
