// Level upgrade steps 1.3.0, 1.3.1 and 1.3.2: point objects linked to their
// owners, text zones, and collision points regrouped under shapes and
// segments centred on them, with paths centred on their control points.
#include "TaUpdaters/TaLevelUpgradeSteps.h"

#include "TaUpdaters/TaLevelUpgradeHelpers.h"

#include "core/TaArray.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ta_level_upgrade_to_1_3
{

using namespace ta_level_upgrade;

// --- 1.3.0 --------------------------------------------------------------------

// The walk of 1.3.0: each node's children from the last, every child handled
// before its own children are walked.
template <class Visit>
void WalkFromLast(CTaScriptTreeNode* node, Visit& visit)
{
    for (int i = node->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        visit(child);
        if (child->GetChildCount() > 0)
            WalkFromLast(child, visit);
    }
}

// For each "name" below the list (compared as identifiers), the first node
// that carries it, depth first in document order: what a recursive search of
// the list finds, built in one pass instead of one search per reference (which
// made a level with thousands of segments take minutes).
std::unordered_map<uint64_t, CTaScriptTreeNode*> IndexNamesBelow(const CTaScriptTreeNode* list)
{
    const SKeys& k = Keys();
    std::unordered_map<uint64_t, CTaScriptTreeNode*> index;
    // Most named nodes are the list's own children: sized for them at once
    // rather than rehashed all the way up.
    index.reserve(static_cast<size_t>(list->GetChildCount()));
    std::vector<std::pair<const CTaScriptTreeNode*, int>> stack;
    stack.emplace_back(list, 0);
    while (!stack.empty())
    {
        std::pair<const CTaScriptTreeNode*, int>& top = stack.back();
        if (top.second >= top.first->GetChildCount())
        {
            stack.pop_back();
            continue;
        }
        CTaScriptTreeNode* child = top.first->GetChild(top.second++);
        // A node without "name" counts as named by the empty text.
        index.emplace(CTaIdentifier(child->GetAttributeValueAsString(k.name)).GetCrc64(), child);
        if (child->GetChildCount() > 0)
            stack.emplace_back(child, 0);
    }
    return index;
}

// The point objects that step 1.2.0 made for a segment name it as their owner.
bool LinkSegmentPoints(CTaScriptTreeNode* root)
{
    const SKeys& k = Keys();
    CTaScriptTreeNode* list = FindObjectList(root, true);
    if (!list)
        return true;
    // Names do not change in this sub-step, so the index stays valid.
    const std::unordered_map<uint64_t, CTaScriptTreeNode*> names = IndexNamesBelow(list);
    auto visit = [&](CTaScriptTreeNode* segment) {
        if (!IsNamed(segment, k.collision_segment))
            return;
        const TTaString<char> owner = segment->GetAttributeValueAsString(k.name);
        for (int p = 0; p < 2 && p < segment->GetChildCount(); ++p)
        {
            const TTaString<char> reference = segment->GetChild(p)->GetAttributeValueAsString(k.name);
            // An unnamed reference would match the first unnamed node anywhere
            // in the list: it names no point, so it links nothing.
            if (reference.IsEmpty())
                continue;
            const auto found = names.find(CTaIdentifier(reference).GetCrc64());
            if (found != names.end())
            {
                // One more attribute, exactly: the array would otherwise grow
                // by a third.
                found->second->ReserveAttributes(found->second->GetAttributeCount() + 1);
                Append(found->second, k.parent_point, owner);
            }
        }
    };
    WalkFromLast(list, visit);
    return true;
}

bool LinkShapePoints(CTaScriptTreeNode* root)
{
    const SKeys& k = Keys();
    CTaScriptTreeNode* list = FindObjectList(root, true);
    if (!list)
        return true;
    auto visit = [&](CTaScriptTreeNode* point) {
        if (!IsNamed(point, k.collision_shape_point))
            return;
        TTaString<char> owner;
        if (!point->GetAttributeValueAsString(k.collision_shape, owner))
            return;
        RemoveAttributeById(point, k.collision_shape);
        Append(point, k.parent_point, owner);
    };
    WalkFromLast(list, visit);
    return true;
}

// --- 1.3.1 --------------------------------------------------------------------

void ConvertTextZonesBelow(CTaScriptTreeNode* node)
{
    const SKeys& k = Keys();
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        const bool isText2 = IsNamed(child, k.text2);
        if (isText2 || IsNamed(child, k.text_zone))
        {
            TTaString<char> text;
            // Braces mark the text as a key of the string tables.
            if (child->GetAttributeValueAsString(k.text, text))
                SetValueInPlace(child, k.text, TTaString<char>("{") + text + "}");
        }
        if (isText2)
        {
            child->SetIdentifier(k.text_zone);
            child->ReserveAttributes(child->GetAttributeCount() + 2);
            Append(child, k.wrap, "none");
            Append(child, k.clipping, "false");
        }
        ConvertTextZonesBelow(child);
    }
}

bool ConvertTextZones(CTaScriptTreeNode* root)
{
    CTaScriptTreeNode* list = FindObjectList(root, false);
    if (list)
        ConvertTextZonesBelow(list);
    return true;
}

// --- 1.3.2 --------------------------------------------------------------------

bool AddParticleSystemIdentifiers(CTaScriptTreeNode* root)
{
    const SKeys& k = Keys();
    CTaScriptTreeNode* list = FindObjectList(root, false);
    if (!list)
        return true;
    for (int i = 0; i < list->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = list->GetChild(i);
        TTaString<char> name;
        if (IsNamed(child, k.particle_system) && child->GetAttributeValueAsString(k.name, name))
        {
            child->ReserveAttributes(child->GetAttributeCount() + 1);
            Append(child, k.particle_system_identifier, name);
        }
    }
    return true;
}

// One owner (collision shape or segment) being rebuilt from its points.
struct SOwner
{
    TTaString<char> Name; // the key: exact, case-sensitive text
    int Count = 0;        // points seen
    float SumX = 0.0f;
    float SumY = 0.0f;
    bool InPrefab = false; // the first point was met inside a prefab
    CTaScriptTreeNode* Node = nullptr;
};

// The owners of one kind, in creation order, with an index by name (a level
// may hold thousands of shapes).
struct SOwnerTable
{
    std::vector<SOwner> Owners;
    std::unordered_map<std::string, size_t> Index; // name -> place in Owners

    SOwner* Find(const TTaString<char>& name)
    {
        const auto found = Index.find(std::string(name.GetText()));
        return found == Index.end() ? nullptr : &Owners[found->second];
    }
    SOwner* Add(const SOwner& owner)
    {
        Index.emplace(std::string(owner.Name.GetText()), Owners.size());
        Owners.push_back(owner);
        return &Owners.back();
    }
};

struct SRegroup
{
    SOwnerTable Shapes;
    SOwnerTable Segments;
};

// A point object: its copy joins its owner's new node (created on the first
// point, appended to the node being walked); the original is left for the
// caller to take out and delete.
void RegroupPoint(CTaScriptTreeNode* node, CTaScriptTreeNode* point, bool inPrefab, SOwnerTable& table,
                  const CTaIdentifier& ownerKind)
{
    const SKeys& k = Keys();
    const TTaString<char> ownerName = point->GetAttributeValueAsString(k.parent_point);
    SOwner* owner = table.Find(ownerName);
    if (!owner)
    {
        SOwner created;
        created.Name = ownerName;
        created.InPrefab = inPrefab;
        created.Node = new CTaScriptTreeNode(ownerKind);
        Append(created.Node, k.name, ownerName);
        node->AddChild(created.Node);
        owner = table.Add(created);
    }
    owner->Count += 1;
    owner->SumX += point->GetAttributeValueAsFloat(k.position_x);
    owner->SumY += point->GetAttributeValueAsFloat(k.position_y);
    owner->Node->AddChild(new CTaScriptTreeNode(*point));
}

// An old owner node: its data sets move to the new node of the same name; the
// rest is left for the caller to take out and delete.
void DropOldOwner(CTaScriptTreeNode* old, SOwnerTable& table)
{
    const SKeys& k = Keys();
    SOwner* owner = table.Find(old->GetAttributeValueAsString(k.name));
    if (owner)
    {
        for (int i = 0; i < old->GetChildCount(); ++i)
        {
            CTaScriptTreeNode* child = old->GetChild(i);
            if (!IsNamed(child, k.data_set_list))
                continue;
            old->RemoveChild(i);
            owner->Node->AddChild(child);
            --i;
        }
    }
}

// A path is placed at the centroid of its control points; each control point
// keeps its offset, and its stored tangents become child objects.
void ConvertPath(CTaScriptTreeNode* path)
{
    const SKeys& k = Keys();
    const TTaString<char> pathName = path->GetAttributeValueAsString(k.name);
    int count = 0;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < path->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* point = path->GetChild(i);
        if (!IsNamed(point, k.path_point_node))
            continue;
        ++count;
        sum[0] += point->GetAttributeValueAsFloat(k.position_x);
        sum[1] += point->GetAttributeValueAsFloat(k.position_y);
        sum[2] += point->GetAttributeValueAsFloat(k.position_z);
        point->SetIdentifier(k.control_point);
        if (!point->FindAttribute(k.name))
        {
            Append(point, k.name,
                   pathName + "." + TTaString<char>::FromInt(point->GetAttributeValueAsInt(k.index)));
        }
    }
    // A path without points has no centroid: it stays at the origin.
    float centre[3] = {0.0f, 0.0f, 0.0f};
    if (count > 0)
    {
        const float reciprocal = 1.0f / static_cast<float>(count);
        for (int c = 0; c < 3; ++c)
            centre[c] = sum[c] * reciprocal;
    }
    AppendFloat(path, k.position_x, centre[0]);
    AppendFloat(path, k.position_y, centre[1]);
    AppendFloat(path, k.position_z, centre[2]);

    const CTaIdentifier* positions[3] = {&k.position_x, &k.position_y, &k.position_z};
    const CTaIdentifier* tangents[2][3] = {{&k.pinx, &k.piny, &k.pinz}, {&k.poutx, &k.pouty, &k.poutz}};
    for (int i = 0; i < path->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* point = path->GetChild(i);
        if (!IsNamed(point, k.control_point))
            continue;
        const TTaString<char> pointName = point->GetAttributeValueAsString(k.name);
        float old[3];
        for (int c = 0; c < 3; ++c)
        {
            const float position = point->GetAttributeValueAsFloat(*positions[c]);
            const float offset = centre[c] - position;
            SetFloatInPlace(point, *positions[c], offset);
            old[c] = centre[c] - offset;
        }
        point->ReserveChildren(point->GetChildCount() + 2);
        for (int t = 0; t < 2; ++t)
        {
            CTaScriptTreeNode* tangent = new CTaScriptTreeNode(k.path_tangent_point);
            tangent->ReserveAttributes(4);
            Append(tangent, k.name, pointName + (t == 0 ? "_in" : "_out"));
            for (int c = 0; c < 3; ++c)
                AppendFloat(tangent, *positions[c], old[c] - point->GetAttributeValueAsFloat(*tangents[t][c]));
            point->AddChild(tangent);
        }
        for (int t = 0; t < 2; ++t)
        {
            for (int c = 0; c < 3; ++c)
                RemoveAttributeById(point, *tangents[t][c]);
        }
    }
}

// Visits the node's children in order over the count taken at the start
// (owners appended meanwhile are not visited); an unlinked child is not
// walked further. An unlinked child is deleted at once (its memory serves the
// next copies) but its place leaves the list only with the others, in one
// pass after the walk instead of a search and a shift each; until then the
// place is never read again (the walk only goes forward, and the owners are
// appended after the places walked).
void WalkRegroup(CTaScriptTreeNode* node, bool inPrefab, SRegroup& regroup)
{
    const SKeys& k = Keys();
    const int count = node->GetChildCount();
    CTaArray<int> unlinked;
    for (int i = 0; i < count; ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        const CTaIdentifier& id = child->GetIdentifier();
        if (id == k.collision_shape_point)
            RegroupPoint(node, child, inPrefab, regroup.Shapes, k.collision_shape);
        else if (id == k.collision_shape)
            DropOldOwner(child, regroup.Shapes);
        else if (id == k.collision_segment_point)
            RegroupPoint(node, child, inPrefab, regroup.Segments, k.collision_segment);
        else if (id == k.collision_segment)
            DropOldOwner(child, regroup.Segments);
        else
        {
            if (id == k.path_node)
                ConvertPath(child);
            if (child->GetChildCount() > 0)
                WalkRegroup(child, inPrefab || id == k.prefab, regroup);
            continue;
        }
        DeleteNode(child);
        unlinked.Add(i);
    }
    node->RemoveChildrenAt(unlinked);
}

// An owner outside prefabs gets the centroid of its points as its position
// and its points become offsets from it; inside a prefab the instance places
// everything, so positions are dropped.
void FinishOwners(SOwnerTable& table)
{
    const SKeys& k = Keys();
    for (SOwner& owner : table.Owners)
    {
        CTaScriptTreeNode* node = owner.Node;
        if (!owner.InPrefab)
        {
            const float reciprocal = 1.0f / static_cast<float>(owner.Count);
            const float cx = owner.SumX * reciprocal;
            const float cy = owner.SumY * reciprocal;
            AppendFloat(node, k.position_x, cx);
            AppendFloat(node, k.position_y, cy);
            AppendFloat(node, k.position_z, 0.0f);
            AppendFloat(node, k.rotation_x, 0.0f);
            AppendFloat(node, k.rotation_y, 0.0f);
            AppendFloat(node, k.rotation_z, 0.0f);
            AppendFloat(node, k.scale_x, 1.0f);
            AppendFloat(node, k.scale_y, 1.0f);
            AppendFloat(node, k.scale_z, 1.0f);
            Append(node, k.type, "none");
            AppendInt(node, k.prohibited, 0);
            AppendInt(node, k.closed, 1);
            for (int i = 0; i < node->GetChildCount(); ++i)
            {
                CTaScriptTreeNode* child = node->GetChild(i);
                if (child->FindAttribute(k.position_x))
                    SetFloatInPlace(child, k.position_x, child->GetAttributeValueAsFloat(k.position_x) - cx);
                if (child->FindAttribute(k.position_y))
                    SetFloatInPlace(child, k.position_y, child->GetAttributeValueAsFloat(k.position_y) - cy);
            }
        }
        else
        {
            for (int i = 0; i < node->GetChildCount(); ++i)
            {
                RemoveAttributeById(node->GetChild(i), k.position_x);
                RemoveAttributeById(node->GetChild(i), k.position_y);
            }
            if (node->GetChildCount() > 0)
            {
                CTaArray<TTaString<char>> parts;
                node->GetChild(0)->GetAttributeValueAsString(k.prefab_child_resource_identifier).Split(parts, ".");
                if (parts.GetCount() > 0)
                    Append(node, k.prefab_child_resource_identifier, parts[0]);
            }
        }
    }
}

bool RegroupPointsAndPaths(CTaScriptTreeNode* root)
{
    CTaScriptTreeNode* list = FindObjectList(root, false);
    if (!list)
        return true;
    // The tables live for this one walk: one run handles one file.
    SRegroup regroup;
    WalkRegroup(list, false, regroup);
    FinishOwners(regroup.Shapes);
    FinishOwners(regroup.Segments);
    return true;
}

} // namespace ta_level_upgrade_to_1_3

bool UpdateTo_1_3_0(CTaScriptTreeNode* root)
{
    using namespace ta_level_upgrade_to_1_3;
    static const ta_level_upgrade::SubStep s_subSteps[] = {&LinkSegmentPoints, &LinkShapePoints};
    return ta_level_upgrade::RunStep(root, "1.3.0", s_subSteps, 2);
}

bool UpdateTo_1_3_1(CTaScriptTreeNode* root)
{
    using namespace ta_level_upgrade_to_1_3;
    static const ta_level_upgrade::SubStep s_subSteps[] = {&ConvertTextZones};
    return ta_level_upgrade::RunStep(root, "1.3.1", s_subSteps, 1);
}

bool UpdateTo_1_3_2(CTaScriptTreeNode* root)
{
    using namespace ta_level_upgrade_to_1_3;
    static const ta_level_upgrade::SubStep s_subSteps[] = {&AddParticleSystemIdentifiers, &RegroupPointsAndPaths};
    return ta_level_upgrade::RunStep(root, "1.3.2", s_subSteps, 2);
}
