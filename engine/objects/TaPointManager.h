// CTaPointManager: the pooled manager of every point (objects/TaPoint.h)
// and of the point kinds derived from it. It follows the kinds' pattern
// (objects/TaObjectKind.h) with two differences: the class made from a node
// is chosen by the node's name, and a free collision point can have its
// missing parent built.
//
// Both choices are tables that the kinds built later fill when their
// managers start, so that this layer names none of their classes:
// SetPointKind maps a node name ("collision_segment_point",
// "collision_shape_point", "control_point") to the point class it makes,
// SetParentMaker a point type to the owner that CreateParentPoint builds.
// With an empty table every node gives null. Main thread only.
#pragma once

#include "objects/TaObjectKind.h"
#include "objects/TaPoint.h"

class CTaPointManager : public TTaObjectKindManager<CTaPointManager, CTaPoint>
{
    friend class CTaSingleton<CTaPointManager>;
    friend class TTaObjectKindManager<CTaPointManager, CTaPoint>;

public:
    // Node names read: none of its own (the point-kind table); written: each
    // point's type identifier.
    static const STaObjectKind KIND;

    // Makes a point of one kind with the (pool, name) constructor.
    typedef CTaPoint* (*PointFactory)(const CTaIdentifier& pool, const CTaIdentifier& name);
    // Builds the missing owner of a free point (not registered anywhere).
    typedef CTaMovable* (*ParentMaker)(CTaPoint* point);

    // Enters, replaces or (null) removes the class made for a node name.
    static void SetPointKind(const CTaIdentifier& nodeName, PointFactory factory);
    static PointFactory GetPointKind(const CTaIdentifier& nodeName);
    // Enters, replaces or (null) removes the parent builder of a point type.
    static void SetParentMaker(const CTaIdentifier& pointType, ParentMaker maker);

    // A plain point (axis flags 3) added to the pool.
    CTaPoint* CreatePoint(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position);
    // The same under the first free "point_autoNN" (two digits at least).
    CTaPoint* CreatePointAutoName(const CTaIdentifier& pool, const CTaVector3& position);
    // point's Copy(name), added to the point's pool unless already held.
    CTaPoint* CreatePoint(const CTaPoint* point, const CTaIdentifier& name);
    // The class of the node's name (null for a name the table lacks), named
    // from "name", added to the pool and read; a failed read removes and
    // deletes it (null).
    CTaPoint* CreatePoint(const CTaIdentifier& pool, CTaScriptTreeNode* node) { return CreateFromNode(pool, node); }
    // The owner a free collision point needs, from the table; null for any
    // other point.
    CTaMovable* CreateParentPoint(CTaPoint* point);
    // The number of the node's children whose "name" the pool holds already.
    int GetAlreadyCreatedPointCount(const CTaScriptTreeNode* node, const CTaIdentifier& pool) const;

private:
    CTaPointManager() = default;

    // Every child is tried; the table decides.
    bool IsNodeOfKind(const CTaScriptTreeNode*) const { return true; }
    CTaPoint* NewForNode(const CTaIdentifier& pool, const CTaScriptTreeNode* node);
};
