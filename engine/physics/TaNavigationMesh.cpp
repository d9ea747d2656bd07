/*
 * Holds the walkable area of a level as triangle meshes, each cut from a container shape minus its
 * hole shapes, and answers which mesh a point or shape belongs to. Triangles come either from
 * Triangulate, which also builds the graph, or from the level's script tree through SerializeFrom,
 * which leaves the graph to a later BuildGraph or SetGraph call. BuildGraph turns triangles into
 * nodes and neighbour slots into links, then fills the node grid that Includes queries. The
 * manager keeps the meshes in pools, and its lookups walk them in pool order, so the first match
 * wins.
 */
#include "physics/TaNavigationMesh.h"

#include "core/TaLog.h"
#include "core/TaStringPrimitives.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "math/TaMatrix44.h"
#include "physics/TaCollisionShape.h"
#include "physics/TaGraph.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "scene/TaGlobalSettings.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace
{
// One whole number and nothing else: an optional '-', decimal digits, within
// the range of int. A neighbour index read any more leniently ("1x" as 1,
// "abc" as 0) would link triangles the file never linked.
bool ReadWholeNumber(const char* text, int& out)
{
    // The text is checked as a whole first, because strtoll alone stops at the first character it
    // cannot use and still returns what it read so far.
    if (!taIsInt(text))
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number fail the test below.
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    // Two ranges are covered: errno catches text too large for long long, and the comparisons
    // catch a value such as 3000000000, which fits long long but not a 32-bit int.
    if (errno != 0 || value < INT_MIN || value > INT_MAX)
        return false;
    out = static_cast<int>(value);
    return true;
}

float Length(const CTaVector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Half the height of a two-neighbour node's triangle over its wall (the
// edge shared with neither neighbour): the widest agent it lets through.
float MaxSizeOf(const CTaGraphNode& node)
{
    // The node must have two neighbours, since both are read without a check; BuildGraph calls
    // this for such nodes alone. A result of -1 means that no width could be worked out.
    const CTaTriangleDelaunay& triangle = node.GetTriangle();
    CTaSegment2 a;
    CTaSegment2 b;
    if (!triangle.FindSharedEdge(node.GetNeighbor(0)->GetTriangle(), a) ||
        !triangle.FindSharedEdge(node.GetNeighbor(1)->GetTriangle(), b))
        return -1.0f;
    // The common vertex V of the two shared edges; P and Q the other ends.
    CTaVector2 v, p, q;
    // Two different edges of one triangle meet in one vertex, but either end of either edge may be
    // it, hence four cases. The last is reached by elimination and takes the second end of both as
    // common.
    if (a.getP1() == b.getP1())
        v = a.getP1(), p = a.getP2(), q = b.getP2();
    else if (a.getP1() == b.getP2())
        v = a.getP1(), p = a.getP2(), q = b.getP1();
    else if (a.getP2() == b.getP1())
        v = a.getP2(), p = a.getP1(), q = b.getP2();
    else
        v = a.getP2(), p = a.getP1(), q = b.getP1();
    const float d = Length(q - p);
    // If both neighbours share the same edge, P and Q coincide and d is 0, which would divide by
    // zero below. Written as a negation, the test also turns away NaN.
    if (!(d > 0.0f))
        return -1.0f;
    // The foot follows from the law of cosines, vq² = vp² + d² - 2·d·t, solved for t. With P
    // (0,0), Q (4,0) and V (1,2): vq² = 13, vp² = 5, d = 4, so t = (13 - 16 - 5) / -8 = 1.
    const float vq = Length(q - v);
    const float vp = Length(p - v);
    // Distance from P along PQ to the foot F of the perpendicular from V.
    const float t = (vq * vq - d * d - vp * vp) / (-2.0f * d);
    // Dividing t by d makes it a fraction of PQ. In the example 1/4 puts the foot at (1,0), the
    // height is 2 and the result 1. In an obtuse triangle the foot may lie outside PQ; the height
    // is still right.
    const CTaVector2 foot = p + (q - p) * (t / d);
    return Length(foot - v) * 0.5f;
}

// A triangle's six coordinates as a hash key with the equality of
// CTaTriangleDelaunay::operator== (floats compared with ==): -0 is folded
// into +0, and a triangle with a NaN coordinate equals nothing.
struct STriangleKey
{
    // x and y of vertex 0, then of vertex 1, then of vertex 2. The same corners in another order
    // therefore give a different key.
    uint32_t bits[6];
    // False when a coordinate is NaN. The equality below does not look at it, so a caller must
    // test it before using the key in a map.
    bool comparable;
    // Comparing bits agrees with comparing floats only because KeyOf folds -0 into +0 and marks
    // NaN as not comparable.
    bool operator==(const STriangleKey& other) const { return std::memcmp(bits, other.bits, sizeof(bits)) == 0; }
};
// Equal keys must hash equally, so this reads the same six words that operator== compares and
// leaves the comparable flag out.
struct STriangleKeyHash
{
    size_t operator()(const STriangleKey& key) const
    {
        uint64_t hash = 1469598103934665603ull;
        for (uint32_t word : key.bits)
            hash = (hash ^ word) * 1099511628211ull;
        return static_cast<size_t>(hash);
    }
};
STriangleKey KeyOf(const CTaTriangleDelaunay& triangle)
{
    STriangleKey key{};
    key.comparable = true;
    for (int v = 0; v < 3; ++v)
    {
        const float values[2] = {triangle.GetVertex(v).x, triangle.GetVertex(v).y};
        for (int c = 0; c < 2; ++c)
        {
            float value = values[c];
            if (std::isnan(value))
                key.comparable = false;
            // Not a no-op: -0 compares equal to 0, so the assignment replaces its bit pattern with
            // that of +0.
            if (value == 0.0f)
                value = 0.0f;
            // Copying the bytes gives the float's bit pattern without breaking the aliasing rules.
            // The y of vertex 2 lands in bits[2 * 2 + 1], the last word.
            std::memcpy(&key.bits[2 * v + c], &value, 4);
        }
    }
    return key;
}

} // namespace

// --- CTaNavigationMesh --------------------------------------------------------------

CTaNavigationMesh::CTaNavigationMesh(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaManaged(name), m_poolIdentifier(pool), m_pContainer(nullptr), m_pGraph(nullptr)
{
}

// The manager's current mesh is a plain pointer, so it is cleared when it points here; otherwise
// it would dangle. The IsInstanced test keeps the destructor from asking for a manager that does
// not exist.
CTaNavigationMesh::~CTaNavigationMesh()
{
    Release();
    if (CTaNavigationMeshManager::IsInstanced() &&
        CTaNavigationMeshManager::GetInstance()->GetCurrentNavigationMesh() == this)
        CTaNavigationMeshManager::GetInstance()->SetCurrentNavigationMesh(nullptr);
}

// Drops the derived data and keeps the container and the hole list, so Triangulate can run again
// afterwards. The graph goes before the triangulation it was built from.
void CTaNavigationMesh::Release()
{
    DeleteGraph();
    m_delaunay.Initialize();
}

// The pointer is reset because this runs repeatedly: from Release, from InitializeGraph and from
// SetGraph. Deleting null does nothing, so a second call is harmless.
void CTaNavigationMesh::DeleteGraph()
{
    delete m_pGraph;
    m_pGraph = nullptr;
}

// Takes the shape off the list without deleting it; a shape that is not listed changes nothing.
// The triangles and the graph stay as they were until Triangulate runs again.
void CTaNavigationMesh::RemoveHole(CTaCollisionShape* hole)
{
    const int32_t at = m_aHoles.Find(hole);
    if (at >= 0)
        m_aHoles.RemoveAt(at);
}

// An index out of range is ignored. Later holes move down by one, so a loop that removes by index
// should run from the end.
void CTaNavigationMesh::RemoveHole(int index)
{
    if (index >= 0 && index < m_aHoles.GetCount())
        m_aHoles.RemoveAt(index);
}

// Replaces the old graph with an empty one. Afterwards m_pGraph is not null, which BuildGraph
// relies on.
void CTaNavigationMesh::InitializeGraph()
{
    DeleteGraph();
    m_pGraph = new CTaGraph();
}

bool CTaNavigationMesh::Triangulate()
{
    // The container goes in first and the holes after it, so position 0 is the outline. Null holes
    // and holes without points are left out.
    CTaArray<CTaCollisionShape*> shapes;
    shapes.Add(m_pContainer);
    for (int32_t i = 0; i < m_aHoles.GetCount(); ++i)
    {
        if (m_aHoles[i] && m_aHoles[i]->GetPointCount() > 0)
            shapes.Add(m_aHoles[i]);
    }
    // The graph is rebuilt even when the triangulation reports failure, so it does not go on
    // describing the previous triangles. The return value speaks for the triangulation alone.
    const bool done = m_delaunay.Triangulate(shapes);
    BuildGraph();
    return done;
}

// Building the graph: node i over triangle i (a triangle equal to an earlier
// one adds nothing and shares its node), then for each triangle and each of
// its three neighbour slots a link both ways, then the node grid, then the
// maximum sizes. The triangles are indexed by value and by address here, so
// the build does not search the node list for every node and link; the
// result is the one AddNode and AddLink give.
void CTaNavigationMesh::BuildGraph()
{
    InitializeGraph();
    const CTaArray<CTaTriangleDelaunay*>& triangles = m_delaunay.GetTriangleArray();
    // Two indexes with different jobs: byValue finds an equal earlier triangle, byAddress finds
    // the node of the triangle object that a neighbour slot points to.
    std::unordered_map<STriangleKey, CTaGraphNode*, STriangleKeyHash> byValue;
    std::unordered_map<const CTaTriangleDelaunay*, CTaGraphNode*> byAddress;
    byValue.reserve(static_cast<size_t>(triangles.GetCount()));
    byAddress.reserve(static_cast<size_t>(triangles.GetCount()));
    for (int32_t i = 0; i < triangles.GetCount(); ++i)
    {
        const STriangleKey key = KeyOf(*triangles[i]);
        CTaGraphNode* node = nullptr;
        // A triangle with a NaN coordinate equals nothing, not even itself, so it skips the lookup
        // and gets a node of its own.
        if (key.comparable)
        {
            auto found = byValue.find(key);
            node = found != byValue.end() ? found->second : nullptr;
        }
        if (!node)
        {
            node = m_pGraph->AppendNode(*triangles[i]);
            if (key.comparable)
                byValue.emplace(key, node);
        }
        // A duplicate is entered too, with the node it shares, so links through either object
        // reach the same node. If the third of three triangles equals the first, the nodes are 0,
        // 1 and 0 again.
        byAddress.emplace(triangles[i], node);
    }
    // Linking needs a second pass, because a neighbour may stand later in the array and would have
    // had no node during the first.
    for (int32_t i = 0; i < triangles.GetCount(); ++i)
    {
        for (int slot = 0; slot < 3; ++slot)
        {
            const CTaTriangleDelaunay* adjacent = triangles[i]->GetNeighbor(slot);
            if (!adjacent)
                continue;
            // A neighbour that is not in the triangle array has no entry here; AddLink then gets
            // the two triangles themselves. The triangle at i does have an entry, made in the
            // first pass.
            auto found = byAddress.find(adjacent);
            const bool linked = found != byAddress.end()
                                    ? m_pGraph->LinkNodes(byAddress[triangles[i]], found->second)
                                    : m_pGraph->AddLink(*triangles[i], *adjacent);
            // A failed link is reported and the build goes on, so the graph stays usable without
            // it. Two triangles that name each other come by twice, once from each side.
            if (!linked)
                TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0,
                      "Navigation mesh %s: triangle %d is not linked to its neighbour %d (no shared edge, or a "
                      "fourth neighbour)",
                      GetIdentifier().DebugCString(), static_cast<int>(i), slot);
        }
    }
    // This has to follow the appending of the nodes: Includes finds its candidates through this
    // grid.
    m_pGraph->InitializeBroadNode();
    for (int i = 0; i < m_pGraph->GetCountNode(); ++i)
    {
        // Sizes come last because they depend on the final neighbour count. Exactly two neighbours
        // make a passage with one wall to measure against; other nodes get -1.
        CTaGraphNode* node = m_pGraph->GetNode(i);
        node->SetCameFrom(-1);
        node->SetMaxSize(node->GetNeighborsCount() == 2 ? MaxSizeOf(*node) : -1.0f);
    }
}

// Works in two steps: the node grid supplies candidates near the point, then the exact triangle
// test decides. Without a graph the answer is false, even if the mesh already has triangles.
bool CTaNavigationMesh::Includes(const CTaVector2& point) const
{
    if (!m_pGraph)
        return false;
    CTaArray<CTaGraphNode*> candidates;
    // The point serves as both corners of the search box, giving a box of no size.
    m_pGraph->GetBroadGraph().GetObjectArray(point, point, candidates);
    for (int32_t i = 0; i < candidates.GetCount(); ++i)
    {
        if (candidates[i]->GetTriangle().IsInTriangle(point))
            return true;
    }
    return false;
}

// Reading the level form:
// 1. "name" folded to lower case is the mesh's identifier;
// 2. the container is the collision shape of that name in the mesh's pool
//    (type container); without it the read fails, logged with the name;
// 3. children in order: a hole names a shape of the pool (type hole; a
//    missing one is skipped with a warning naming it); the triangle list
//    makes one triangle per child; the adjacency list gives triangle i its
//    three neighbours by index (-1: none; an absent index is -1). An index
//    that is not one whole number, one outside -1..count-1, or more
//    adjacency children than triangles, fails the read.
bool CTaNavigationMesh::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!node)
        return false;
    const TAID* id = TAID::GetSingleton();
    TTaString<char> name = node->GetAttributeValueAsString(id->name);
    name.ToLower();
    // The identifier must be set before the container lookup below, which searches by it: a mesh
    // and its container share one name.
    SetIdentifier(CTaIdentifier(name));

    CTaCollisionShapeManager* shapes = CTaCollisionShapeManager::GetInstance();
    CTaCollisionShape* container = static_cast<CTaCollisionShape*>(shapes->FindObject(m_poolIdentifier, GetIdentifier()));
    if (!container)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Navigation mesh: container shape '%s' not found",
              name.GetText());
        return false;
    }
    // Shape types are changed as the read goes along and are not put back if a later child makes
    // it fail.
    container->SetType(CTaCollisionShape::e_type_container);
    m_pContainer = container;

    // Order matters here: adjacency entries refer to triangles by index, so the triangle list has
    // to come before the adjacency list.
    for (int32_t c = 0; c < node->GetChildCount(); ++c)
    {
        const CTaScriptTreeNode* child = node->GetChild(c);
        if (child->GetIdentifier() == id->navigation_mesh_hole)
        {
            TTaString<char> holeName = child->GetAttributeValueAsString(id->name);
            holeName.ToLower();
            CTaCollisionShape* hole =
                static_cast<CTaCollisionShape*>(shapes->FindObject(m_poolIdentifier, CTaIdentifier(holeName)));
            if (!hole)
            {
                TaLog(TA_LOG_WARNING, TA_LOG_TYPE_FILES, 0, "Navigation mesh %s: hole shape '%s' not found, skipped",
                      name.GetText(), holeName.GetText());
                continue;
            }
            hole->SetType(CTaCollisionShape::e_type_hole);
            m_aHoles.Add(hole);
        }
        else if (child->GetIdentifier() == id->navigation_mesh_triangle)
        {
            for (int32_t t = 0; t < child->GetChildCount(); ++t)
            {
                const CTaScriptTreeNode* triangle = child->GetChild(t);
                // A coordinate missing from the file reads as 0 and does not fail the mesh.
                auto value = [&](const CTaIdentifier& key) { return triangle->GetAttributeValueAsFloatDefault(key, 0.0f); };
                m_delaunay.CreateTriangle(CTaVector2(value(id->p1x), value(id->p1y)),
                                          CTaVector2(value(id->p2x), value(id->p2y)),
                                          CTaVector2(value(id->p3x), value(id->p3y)));
            }
        }
        else if (child->GetIdentifier() == id->navigation_mesh_triangle_adjacent)
        {
            const int count = m_delaunay.GetTriangleCount();
            // Fewer entries than triangles are accepted; the triangles beyond the last entry get
            // no neighbours from this list.
            if (child->GetChildCount() > count)
            {
                TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0,
                      "Navigation mesh %s: %d adjacency entries for %d triangles", name.GetText(),
                      static_cast<int>(child->GetChildCount()), count);
                return false;
            }
            for (int32_t t = 0; t < child->GetChildCount(); ++t)
            {
                const CTaScriptTreeNode* adjacent = child->GetChild(t);
                const CTaIdentifier* keys[3] = {&id->p1Adjacent, &id->p2Adjacent, &id->p3Adjacent};
                for (int slot = 0; slot < 3; ++slot)
                {
                    // Set afresh for each slot, so an absent attribute means no neighbour and does
                    // not inherit the index of the slot before.
                    int index = -1;
                    const CTaScriptTreeAttribute* attribute = adjacent->FindAttribute(*keys[slot]);
                    if (attribute && !ReadWholeNumber(attribute->GetValue().GetText(), index))
                    {
                        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0,
                              "Navigation mesh %s: triangle %d: %s=\"%s\" is not a whole number", name.GetText(),
                              static_cast<int>(t), keys[slot]->DebugString().GetText(),
                              attribute->GetValue().GetText());
                        return false;
                    }
                    // With 10 triangles, -1 to 9 pass. The check guards the GetTriangle call
                    // below, which uses the index directly.
                    if (index < -1 || index >= count)
                    {
                        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0,
                              "Navigation mesh %s: triangle %d names neighbour %d of %d triangles", name.GetText(),
                              static_cast<int>(t), index, count);
                        return false;
                    }
                    // Sets one direction only, as the file states it; BuildGraph later links the
                    // two nodes both ways.
                    m_delaunay.GetTriangle(t)->SetNeighbor(slot, index < 0 ? nullptr : m_delaunay.GetTriangle(index));
                }
            }
        }
    }
    // The triangles are in place, but the graph has not been touched. It comes from BuildGraph, or
    // from a navigation-mesh file through SetGraph.
    return true;
}

// Writes the form that SerializeFrom reads, with the triangle list ahead of the adjacency list
// because the reader needs that order. The container is not written separately: reading finds it
// by the mesh's own name.
void CTaNavigationMesh::WriteLevelNode(CTaScriptTreeNode* parent) const
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* node = new CTaScriptTreeNode(id->navigation_mesh_node);
    parent->AddChild(node);
    node->AddAttribute(CTaScriptTreeAttribute(id->name, GetIdentifier().DebugString()));
    for (int32_t i = 0; i < m_aHoles.GetCount(); ++i)
    {
        CTaScriptTreeNode* hole = new CTaScriptTreeNode(id->navigation_mesh_hole);
        node->AddChild(hole);
        hole->AddAttribute(CTaScriptTreeAttribute(id->name, m_aHoles[i]->GetIdentifier().DebugString()));
    }
    const CTaArray<CTaTriangleDelaunay*>& triangles = m_delaunay.GetTriangleArray();
    CTaScriptTreeNode* list = new CTaScriptTreeNode(id->navigation_mesh_triangle);
    node->AddChild(list);
    for (int32_t i = 0; i < triangles.GetCount(); ++i)
    {
        CTaScriptTreeNode* triangle = new CTaScriptTreeNode(id->triangle);
        list->AddChild(triangle);
        // The keys run in x, y pairs, so vertex v uses entries 2v and 2v + 1; vertex 1 takes p2x
        // and p2y.
        const CTaIdentifier* keys[6] = {&id->p1x, &id->p1y, &id->p2x, &id->p2y, &id->p3x, &id->p3y};
        for (int v = 0; v < 3; ++v)
        {
            triangle->AddAttribute(CTaScriptTreeAttribute(*keys[2 * v], triangles[i]->GetVertex(v).x));
            triangle->AddAttribute(CTaScriptTreeAttribute(*keys[2 * v + 1], triangles[i]->GetVertex(v).y));
        }
    }
    CTaScriptTreeNode* adjacency = new CTaScriptTreeNode(id->navigation_mesh_triangle_adjacent);
    node->AddChild(adjacency);
    for (int32_t i = 0; i < triangles.GetCount(); ++i)
    {
        CTaScriptTreeNode* entry = new CTaScriptTreeNode(id->triangle_adjacent);
        adjacency->AddChild(entry);
        const CTaIdentifier* keys[3] = {&id->p1Adjacent, &id->p2Adjacent, &id->p3Adjacent};
        for (int slot = 0; slot < 3; ++slot)
        {
            const CTaTriangleDelaunay* neighbour = triangles[i]->GetNeighbor(slot);
            // A neighbour is stored as its position in the triangle array. The list above was
            // written in that same order, so the position is also the index the reader looks up.
            entry->AddAttribute(CTaScriptTreeAttribute(*keys[slot], static_cast<int>(triangles.Find(
                                                                        const_cast<CTaTriangleDelaunay*>(neighbour)))));
        }
    }
}

// --- CTaNavigationMeshManager ---------------------------------------------------------

CTaNavigationMesh* CTaNavigationMeshManager::CreateNavigationMesh(const CTaIdentifier& pool,
                                                                  const CTaIdentifier& name)
{
    CTaNavigationMesh* mesh = new CTaNavigationMesh(pool, name);
    AddObject(pool, mesh);
    return mesh;
}

CTaNavigationMesh* CTaNavigationMeshManager::CreateNavigationMesh(const CTaIdentifier& pool,
                                                                  const CTaIdentifier& name,
                                                                  CTaCollisionShape* container)
{
    CTaNavigationMesh* mesh = CreateNavigationMesh(pool, name);
    mesh->SetContainer(container);
    return mesh;
}

CTaNavigationMesh* CTaNavigationMeshManager::CreateNavigationMesh(const CTaIdentifier& pool,
                                                                  CTaScriptTreeNode* node)
{
    // Children of another kind give null without a log entry. SerializeFrom below counts on this,
    // as it passes every child here unfiltered.
    if (!node || node->GetIdentifier() != TAID::GetSingleton()->navigation_mesh_node)
        return nullptr;
    // The name is a placeholder until SerializeFrom sets the real one. The mesh joins the pool
    // only after a successful read, so a failed one can be deleted without removing it from
    // anywhere.
    CTaNavigationMesh* mesh = new CTaNavigationMesh(pool, TAID::GetSingleton()->empty_identifier);
    if (!mesh->SerializeFrom(node))
    {
        delete mesh;
        return nullptr;
    }
    AddObject(pool, mesh);
    return mesh;
}

// One bad mesh does not stop the level: it is skipped and the result is still true. The meshes
// after it then move up in the pool, which matters because CTaPathfinderManager::Load matches
// graph blocks to meshes by pool order.
bool CTaNavigationMeshManager::SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    if (!node)
        return true;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
        CreateNavigationMesh(pool, node->GetChild(i));
    return true;
}

// False means that the pool or the target node is missing. An existing but empty pool writes
// nothing and returns true.
bool CTaNavigationMeshManager::SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    const CTaObjectPool* found = FindPool(pool);
    if (!found || !node)
        return false;
    for (int32_t i = 0; i < found->GetObjects().GetCount(); ++i)
        static_cast<const CTaNavigationMesh*>(found->GetObjects()[i])->WriteLevelNode(node);
    return true;
}

// If meshes overlap at the point, the one found first in pool order is returned.
CTaNavigationMesh* CTaNavigationMeshManager::FindNavigationMeshContaining(const CTaVector2& point) const
{
    int pool = 0;
    int index = 0;
    return IsInNavigationMesh(point, pool, index) ? static_cast<CTaNavigationMesh*>(GetObjectA(pool, index))
                                                  : nullptr;
}

bool CTaNavigationMeshManager::IsInNavigationMesh(const CTaVector2& point) const
{
    int pool = 0;
    int index = 0;
    return IsInNavigationMesh(point, pool, index);
}

// pool and index are written only on a hit, so a caller must not read them after false.
bool CTaNavigationMeshManager::IsInNavigationMesh(const CTaVector2& point, int& pool, int& index) const
{
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            if (static_cast<const CTaNavigationMesh*>(GetObjectA(p, i))->Includes(point))
            {
                pool = p;
                index = i;
                return true;
            }
        }
    }
    return false;
}

// Compares addresses, not names. Within a mesh the container is tested before the holes, but a
// shape that is a hole of an earlier mesh is found there before a later mesh that has it as
// container.
CTaNavigationMesh* CTaNavigationMeshManager::FindNavigationMeshContaining(const CTaCollisionShape* shape) const
{
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            CTaNavigationMesh* mesh = static_cast<CTaNavigationMesh*>(GetObjectA(p, i));
            if (mesh->GetContainer() == shape)
                return mesh;
            for (int h = 0; h < mesh->GetHoleCount(); ++h)
            {
                if (mesh->GetHole(h) == shape)
                    return mesh;
            }
        }
    }
    return nullptr;
}

CTaNavigationMesh* CTaNavigationMeshManager::FindNavigationMeshWithHole(const CTaCollisionShape* shape) const
{
    // Hole lists may contain null entries, which Triangulate skips, so a null shape could
    // otherwise match one of them.
    if (!shape)
        return nullptr;
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            CTaNavigationMesh* mesh = static_cast<CTaNavigationMesh*>(GetObjectA(p, i));
            for (int h = 0; h < mesh->GetHoleCount(); ++h)
            {
                if (mesh->GetHole(h) == shape)
                    return mesh;
            }
        }
    }
    return nullptr;
}

// Returns the node count of the largest single graph, not a sum: graphs of 40, 120 and 75 nodes
// give 120. Meshes without a graph are passed over, and with no graphs at all the result is 0.
int CTaNavigationMeshManager::ComputeTotalNodeCount() const
{
    int largest = 0;
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            const CTaGraph* graph = static_cast<const CTaNavigationMesh*>(GetObjectA(p, i))->GetGraph();
            if (graph && graph->GetCountNode() > largest)
                largest = graph->GetCountNode();
        }
    }
    return largest;
}

// One segment primitive, yellow (1, 1, 0, 1), begun once with the identity
// world and the wire flag: every triangle's three edges of every mesh whose
// container's first point is not hidden (a mesh without a container, or
// whose container has no points, is drawn too).
void CTaNavigationMeshManager::DebugRender()
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
        return;
    CTaPrimitiveSegment segment;
    segment.SetColor(CTaRGBA<float>(1.0f, 1.0f, 0.0f, 1.0f));
    segment.BeginRender(CTaMatrix44(1), true);
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        for (int32_t i = 0; i < GetObjectCount(p); ++i)
        {
            const CTaNavigationMesh* mesh = static_cast<const CTaNavigationMesh*>(GetObjectA(p, i));
            const CTaCollisionShape* container = mesh->GetContainer();
            // The point count is tested before point 0 is read, since a container may be empty.
            // Skipping moves on to the next mesh, so EndRender is still reached.
            if (container && container->GetPointCount() > 0 && container->GetShapePoint(0)->IsHidden())
                continue;
            const CTaArray<CTaTriangleDelaunay*>& triangles = mesh->GetDelaunay().GetTriangleArray();
            for (int32_t t = 0; t < triangles.GetCount(); ++t)
            {
                const CTaTriangleDelaunay& triangle = *triangles[t];
                for (int e = 0; e < 3; ++e)
                {
                    const CTaVector2& a = triangle.GetVertex(e);
                    // The remainder closes the outline: the edges are 0-1, 1-2 and 2-0. An edge
                    // shared by two triangles is drawn once for each.
                    const CTaVector2& b = triangle.GetVertex((e + 1) % 3);
                    segment.Render(CTaVector3(a.x, a.y, 0.0f), CTaVector3(b.x, b.y, 0.0f));
                }
            }
        }
    }
    segment.EndRender();
}
