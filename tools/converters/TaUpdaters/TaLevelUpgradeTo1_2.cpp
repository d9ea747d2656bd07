// Level upgrade steps 1.0.0, 1.1.0 and 1.2.0: from one list node per object
// kind to the single object list, explicit collision points, flipped pivots
// and positioned path-node points.
#include "TaUpdaters/TaLevelUpgradeSteps.h"

#include "TaUpdaters/TaLevelUpgradeHelpers.h"

#include "core/TaArray.h"

namespace ta_level_upgrade_to_1_2
{

using namespace ta_level_upgrade;

// --- 1.0.0 --------------------------------------------------------------------

// Sprites and rulers of the oldest files could sit on any layer; the layer
// list went away, so everything lands on the default layer.
bool SetDefaultLayer(CTaScriptTreeNode* root)
{
    const SKeys& k = Keys();
    const CTaIdentifier* lists[2] = {&k.sprite_list, &k.ruler_list};
    const TTaString<char> defaultLayer("layer_default");
    // These lists exist only until MergeObjectLists empties and deletes them, so this sub-step has
    // to run before it. A child without a layer attribute stays without one, because only an
    // existing value that differs from the default is replaced.
    for (const CTaIdentifier* listName : lists)
    {
        CTaScriptTreeNode* list = root->FindChild(*listName);
        if (!list)
            continue;
        for (int i = list->GetChildCount() - 1; i >= 0; --i)
        {
            CTaScriptTreeNode* child = list->GetChild(i);
            const CTaScriptTreeAttribute* layer = child->FindAttribute(k.layer);
            if (layer && layer->GetValue() != defaultLayer)
                SetValueInPlace(child, k.layer, defaultLayer);
        }
    }
    return true;
}

// The sixteen per-kind lists, in the order their objects join the object list.
const char* const OBJECT_LIST_NAMES[16] = {
    "billboard_list", "collision_segment_list", "collision_shape_list", "light_list",
    "dummy_aabb2_list", "dummy_aabb3_list", "dummy_circle_list", "dummy_sphere_list",
    "sprite_list", "entity_list", "path_list", "ruler_list",
    "text2_list", "text_zone_list", "particle_system_list", "camera_list",
};

// Gathers the objects of the old lists under a new object_list, which is added to the root even
// when none of the old lists is present. The later sub-steps and versions look for the objects
// there.
bool MergeObjectLists(CTaScriptTreeNode* root)
{
    CTaScriptTreeNode* objectList = new CTaScriptTreeNode(Keys().object_list);
    root->AddChild(objectList);
    for (const char* listName : OBJECT_LIST_NAMES)
    {
        CTaScriptTreeNode* list = root->FindChild(CTaIdentifier(listName));
        if (!list)
            continue;
        // Taken from the last child: within a kind the objects end up reversed.
        for (int i = list->GetChildCount() - 1; i >= 0; --i)
        {
            CTaScriptTreeNode* child = list->GetChild(i);
            // The object is unlinked first so that it no longer belongs to the list when that is
            // deleted below. Taking the last child each time keeps the remaining places valid: A,
            // B, C arrive as C, B, A.
            list->RemoveChild(i);
            objectList->AddChild(child);
        }
        DeleteChild(root, list);
    }
    return true;
}

// The explorer's items named objects of the old lists; the editor rebuilds it.
bool RemoveSceneExplorer(CTaScriptTreeNode* root)
{
    CTaScriptTreeNode* editor = root->FindChild(Keys().editor_settings);
    if (!editor)
        return true;
    CTaScriptTreeNode* explorer = editor->FindChild(Keys().scene_explorer);
    if (explorer)
        DeleteChild(editor, explorer);
    return true;
}

// Turns the collision_shape children of each collision_shape_segment into collision_shape_point
// nodes with a full transform. A child's place gives its index, so the second child of "wall"
// becomes "wall.1" with index 1; children of other kinds count towards the places too. The new
// identifier also keeps the points distinct from their owners, which step 1.1.0 renames to
// collision_shape.
bool ConvertShapeSegmentPoints(CTaScriptTreeNode* root)
{
    const SKeys& k = Keys();
    CTaScriptTreeNode* list = FindObjectList(root, false);
    if (!list)
        return true;
    for (int s = list->GetChildCount() - 1; s >= 0; --s)
    {
        CTaScriptTreeNode* segment = list->GetChild(s);
        if (!IsNamed(segment, k.collision_shape_segment))
            continue;
        const TTaString<char> segmentName = segment->GetAttributeValueAsString(k.name);
        for (int i = 0; i < segment->GetChildCount(); ++i)
        {
            CTaScriptTreeNode* shape = segment->GetChild(i);
            if (!IsNamed(shape, k.collision_shape))
                continue;
            // Both coordinates have to be read before RemoveAllAttributes clears the node.
            const float px = shape->GetAttributeValueAsFloat(k.px);
            const float py = shape->GetAttributeValueAsFloat(k.py);
            const TTaString<char> index = TTaString<char>::FromInt(i);
            RemoveAllAttributes(shape);
            // Twelve is the exact number appended below: the name, nine transform values, the
            // owner and the index.
            shape->ReserveAttributes(12);
            shape->SetIdentifier(k.collision_shape_point);
            Append(shape, k.name, segmentName + "." + index);
            AppendFloat(shape, k.position_x, px);
            AppendFloat(shape, k.position_y, py);
            AppendFloat(shape, k.position_z, 0.0f);
            AppendFloat(shape, k.rotation_x, 0.0f);
            AppendFloat(shape, k.rotation_y, 0.0f);
            AppendFloat(shape, k.rotation_z, 0.0f);
            AppendFloat(shape, k.scale_x, 1.0f);
            AppendFloat(shape, k.scale_y, 1.0f);
            AppendFloat(shape, k.scale_z, 1.0f);
            // Step 1.3.0 turns this owner name into parent_point, and step 1.3.2 groups the points
            // by it.
            Append(shape, k.collision_shape, segmentName);
            Append(shape, k.index, index);
        }
    }
    return true;
}

// --- 1.1.0 --------------------------------------------------------------------

bool RenameShapeSegments(CTaScriptTreeNode* root)
{
    CTaScriptTreeNode* list = FindObjectList(root, false);
    if (!list)
        return true;
    // Only direct children of the list are looked at, and only their identifier changes;
    // attributes and points stay as they are.
    for (int i = 0; i < list->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = list->GetChild(i);
        if (IsNamed(child, Keys().collision_shape_segment))
            child->SetIdentifier(Keys().collision_shape);
    }
    return true;
}

// The vertical axis of sprites and texts turned over: top pivots become
// bottom ones and the other way round.
bool FlipPivots(CTaScriptTreeNode* root)
{
    static const char* const s_pairs[6][2] = {
        {"top_left", "bottom_left"}, {"top_center", "bottom_center"}, {"top_right", "bottom_right"},
        {"bottom_left", "top_left"}, {"bottom_center", "top_center"}, {"bottom_right", "top_right"},
    };
    const SKeys& k = Keys();
    CTaScriptTreeNode* list = FindObjectList(root, false);
    if (!list)
        return true;
    for (int i = list->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* child = list->GetChild(i);
        if (!IsNamed(child, k.sprite) && !IsNamed(child, k.text2))
            continue;
        const CTaScriptTreeAttribute* pivot = child->FindAttribute(k.pivot);
        if (!pivot)
            continue;
        for (const auto& pair : s_pairs)
        {
            if (pivot->GetValue() == pair[0])
            {
                SetValueInPlace(child, k.pivot, pair[1]);
                // Without this break the value just written would be matched again: "top_left"
                // becomes "bottom_left" through the first pair, and the fourth pair would turn it
                // back. A pivot found in no pair, such as a vertically centred one, is left alone.
                break;
            }
        }
    }
    return true;
}

// --- 1.2.0 --------------------------------------------------------------------

// Fills a segment's point object. p1 selects the first point (".p1", "p1x",
// "p1y", index 1), else the second.
void FillSegmentPoint(CTaScriptTreeNode* point, const CTaScriptTreeNode* segment, const CTaScriptTreeNode* prefab,
                      bool p1)
{
    const SKeys& k = Keys();
    const char* suffix = p1 ? ".p1" : ".p2";
    const float x = segment->GetAttributeValueAsFloat(k.position_x);
    const float y = segment->GetAttributeValueAsFloat(k.position_y);
    float dx = 0.0f;
    float dy = 0.0f;
    // The stored values are offsets from the segment: position_x 10 with p1x -3 puts the point at
    // 7. They are read from the segment's old attributes, so this function has to run before
    // RebuildSegment removes them.
    const bool hasX = segment->GetAttributeValueAsFloat(p1 ? k.p1x : k.p2x, dx);
    const bool hasY = segment->GetAttributeValueAsFloat(p1 ? k.p1y : k.p2y, dy);
    // The larger count covers the name, nine transform values and the index. Inside a prefab there
    // are at most the name, two positions and the child identifier, and no index is written.
    point->ReserveAttributes(prefab ? 4 : 11);
    Append(point, k.name, NameWith(segment, suffix));
    // Inside a prefab only what the segment gives is written: the prefab
    // instance supplies the rest.
    if (hasX || !prefab)
        AppendFloat(point, k.position_x, x + dx);
    if (hasY || !prefab)
        AppendFloat(point, k.position_y, y + dy);
    if (!prefab)
    {
        AppendFloat(point, k.position_z, 0.0f);
        AppendFloat(point, k.rotation_x, 0.0f);
        AppendFloat(point, k.rotation_y, 0.0f);
        AppendFloat(point, k.rotation_z, 0.0f);
        AppendFloat(point, k.scale_x, 1.0f);
        AppendFloat(point, k.scale_y, 1.0f);
        AppendFloat(point, k.scale_z, 1.0f);
        AppendInt(point, k.index, p1 ? 1 : 2);
    }
    else
    {
        // The suffix starts with a dot, and step 1.3.2 relies on that: it splits a point's
        // identifier at the dots and takes the first part as the identifier of the rebuilt owner.
        Append(point, k.prefab_child_resource_identifier,
               segment->GetAttributeValueAsString(k.prefab_child_resource_identifier) + suffix);
    }
}

// Rebuilds a segment as its name, its radius and two point references.
void RebuildSegment(CTaScriptTreeNode* segment)
{
    const SKeys& k = Keys();
    const TTaString<char> name = segment->GetAttributeValueAsString(k.name);
    const float radius = segment->GetAttributeValueAsFloat(k.radius);
    // Everything except the name and radius is lost here, including the position, the end points
    // and the prefab child identifier. What the point objects need of it must already have been
    // copied by FillSegmentPoint.
    RemoveAllAttributes(segment);
    Append(segment, k.name, name);
    AppendFloat(segment, k.radius, radius);
    segment->ReserveChildren(segment->GetChildCount() + 2);
    for (int p = 1; p <= 2; ++p)
    {
        CTaScriptTreeNode* reference = new CTaScriptTreeNode(k.point);
        reference->ReserveAttributes(2);
        // These names must equal the ones FillSegmentPoint gave the point objects, because step
        // 1.3.0 finds each point by looking up the name of its reference.
        Append(reference, k.name, name + (p == 1 ? ".p1" : ".p2"));
        AppendInt(reference, k.index, p);
        segment->AddChild(reference);
    }
}

// Replaces each collision segment below node with two point objects in the same parent and
// collects the segment in segments. The collected nodes are unlinked, not deleted, so the caller
// must put them back into the tree. A non-null prefab means that node lies inside a prefab, which
// changes what the points receive.
void WalkSegments(CTaScriptTreeNode* node, const CTaScriptTreeNode* prefab, CTaArray<CTaScriptTreeNode*>& segments)
{
    const SKeys& k = Keys();
    // Segments leave the list in one pass at the end: the walk goes down from
    // the last child, so the places still to visit do not move meanwhile.
    CTaArray<int> moved;
    for (int i = node->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (IsNamed(child, k.collision_segment))
        {
            segments.Add(child);
            CTaScriptTreeNode* p1 = new CTaScriptTreeNode(k.collision_segment_point);
            CTaScriptTreeNode* p2 = new CTaScriptTreeNode(k.collision_segment_point);
            // New points go to the end, behind the places still to visit. With children A, S, B
            // and S a segment, the list grows to A, S, B, p1, p2; place 1 still holds S, and the
            // final pass leaves A, B, p1, p2.
            node->AddChild(p1);
            node->AddChild(p2);
            moved.Add(i);
            FillSegmentPoint(p1, child, prefab, true);
            FillSegmentPoint(p2, child, prefab, false);
            RebuildSegment(child);
        }
        // From a prefab node downwards the nearest enclosing prefab is passed on; elsewhere the
        // current value is kept.
        if (child->GetChildCount() > 0)
            WalkSegments(child, IsNamed(child, k.prefab) ? child : prefab, segments);
    }
    node->RemoveChildrenAt(moved);
}

// The editor's explorer lists the new point objects under their segment.
void AddSegmentPointsToExplorer(CTaScriptTreeNode* root, const CTaArray<CTaScriptTreeNode*>& segments)
{
    const SKeys& k = Keys();
    CTaScriptTreeNode* editor = nullptr;
    // A level keeps the explorer below its editor settings, while a prefab has it directly below
    // the root. A root with another name gets no items.
    if (IsNamed(root, k.level))
        editor = root->FindChild(k.editor_settings);
    else if (IsNamed(root, k.prefab))
        editor = root;
    if (!editor)
        return;
    CTaScriptTreeNode* explorer = editor->FindChild(k.scene_explorer);
    if (!explorer || !root->FindChild(k.object_list))
        return;
    for (int s = 0; s < segments.GetCount(); ++s)
    {
        const TTaString<char> name = segments[s]->GetAttributeValueAsString(k.name);
        // A segment without an item of its own gets no point items, since they would name a parent
        // that is not listed.
        if (!explorer->FindChildByAttribute(k.scene_explorer_item_name, CTaIdentifier(name), false))
            continue;
        for (int p = 1; p <= 2; ++p)
        {
            const TTaString<char> pointName = name + (p == 1 ? ".p1" : ".p2");
            CTaScriptTreeNode* item = new CTaScriptTreeNode(k.scene_explorer_item);
            item->ReserveAttributes(5);
            Append(item, k.scene_explorer_item_name, pointName);
            Append(item, k.scene_explorer_item_text, pointName);
            AppendInt(item, k.scene_explorer_item_type, 232);
            AppendInt(item, k.scene_explorer_item_expanded, 0);
            Append(item, k.scene_explorer_item_parent, name);
            explorer->AddChild(item);
        }
    }
}

bool ConvertCollisionSegments(CTaScriptTreeNode* root)
{
    CTaScriptTreeNode* list = FindObjectList(root, true);
    if (!list)
        return true;
    CTaArray<CTaScriptTreeNode*> segments;
    WalkSegments(list, nullptr, segments);
    // Segments return to the tree only after the walk, at the end of the top list, even if they
    // came from inside a prefab. This places them behind their points, and step 1.3.2 needs that
    // order: it creates the new owner at its first point, and an old owner met later can then hand
    // its data sets over.
    for (int s = 0; s < segments.GetCount(); ++s)
        list->AddChild(segments[s]);
    AddSegmentPointsToExplorer(root, segments);
    return true;
}

// Does for collision shapes what WalkSegments does for segments, except that the shape keeps its
// own attributes. The shapes collected in shapes are unlinked from their parents, and the caller
// has to add them to the object list again.
void WalkShapes(CTaScriptTreeNode* node, const CTaScriptTreeNode* prefab, CTaArray<CTaScriptTreeNode*>& shapes)
{
    const SKeys& k = Keys();
    // As for segments, shapes leave the list in one pass at the end.
    CTaArray<int> moved;
    for (int i = node->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* shape = node->GetChild(i);
        if (IsNamed(shape, k.collision_shape))
        {
            shapes.Add(shape);
            const float sx = shape->GetAttributeValueAsFloat(k.position_x);
            const float sy = shape->GetAttributeValueAsFloat(k.position_y);
            // Each point moves out beside the shape in absolute coordinates; a
            // named reference takes its place at the end of the shape.
            for (int j = shape->GetChildCount() - 1; j >= 0; --j)
            {
                CTaScriptTreeNode* point = shape->GetChild(j);
                // Going down from the last place, the loop never meets the references it appends.
                // Points P0, P1, P2 give P0, P1, R2, then P0, R2, R1 and finally R2, R1, R0, so
                // the references end up in reverse order.
                shape->RemoveChild(j);
                node->AddChild(point);
                const TTaString<char> index = point->GetAttributeValueAsString(k.index);
                const TTaString<char> name = point->GetAttributeValueAsString(k.name);
                const float qx = point->GetAttributeValueAsFloat(k.position_x);
                const float qy = point->GetAttributeValueAsFloat(k.position_y);
                // A shape at 100 with a point at 5 gives 105. When both values are zero the
                // attribute keeps its text and place; otherwise it moves to the end of the
                // attributes. A point without the attribute does not gain one, so a prefab's point
                // still shows which values it sets itself.
                if ((sx != 0.0f || qx != 0.0f) && point->FindAttribute(k.position_x))
                {
                    RemoveAttributeById(point, k.position_x);
                    AppendFloat(point, k.position_x, qx + sx);
                }
                if ((sy != 0.0f || qy != 0.0f) && point->FindAttribute(k.position_y))
                {
                    RemoveAttributeById(point, k.position_y);
                    AppendFloat(point, k.position_y, qy + sy);
                }
                if (prefab)
                {
                    // The dot before the index lets step 1.3.2 cut the shape's identifier back out
                    // of the point's.
                    Append(point, k.prefab_child_resource_identifier,
                           shape->GetAttributeValueAsString(k.prefab_child_resource_identifier) + "." + index);
                }
                CTaScriptTreeNode* reference = new CTaScriptTreeNode(k.point);
                reference->ReserveAttributes(2);
                Append(reference, k.name, name);
                Append(reference, k.index, index);
                shape->AddChild(reference);
            }
            moved.Add(i);
        }
        if (shape->GetChildCount() > 0)
            WalkShapes(shape, IsNamed(shape, k.prefab) ? shape : prefab, shapes);
    }
    node->RemoveChildrenAt(moved);
}

bool ConvertCollisionShapes(CTaScriptTreeNode* root)
{
    CTaScriptTreeNode* list = FindObjectList(root, true);
    if (!list)
        return true;
    CTaArray<CTaScriptTreeNode*> shapes;
    WalkShapes(list, nullptr, shapes);
    // As with segments, the shapes are added behind all their points, so that step 1.3.2 meets the
    // points first.
    for (int s = 0; s < shapes.GetCount(); ++s)
        list->AddChild(shapes[s]);
    return true;
}

// Renames the coordinates of the points in each path_node below node from p1x, p1y and p1z to
// position_x, position_y and position_z, without changing the values. Step 1.3.2 later computes
// the centre of the path from these positions.
void WalkPathNodes(CTaScriptTreeNode* node)
{
    const SKeys& k = Keys();
    for (int i = node->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (IsNamed(child, k.path_node))
        {
            for (int j = child->GetChildCount() - 1; j >= 0; --j)
            {
                CTaScriptTreeNode* point = child->GetChild(j);
                // All three values are read before the first removal, since the removals and
                // appends below are interleaved.
                const float x = point->GetAttributeValueAsFloat(k.p1x);
                const float y = point->GetAttributeValueAsFloat(k.p1y);
                const float z = point->GetAttributeValueAsFloat(k.p1z);
                // The list holds one attribute more at most along the way.
                point->ReserveAttributes(point->GetAttributeCount() + 1);
                RemoveAttributeById(point, k.p1x);
                AppendFloat(point, k.position_x, x);
                AppendFloat(point, k.position_y, y);
                RemoveAttributeById(point, k.p1y);
                AppendFloat(point, k.position_z, z);
                RemoveAttributeById(point, k.p1z);
                // The index is the point's place in the path, counted from 0. Step 1.3.2 uses it
                // to name a point that has no name, so the third point of "road" becomes "road.2".
                AppendInt(point, k.index, j);
            }
        }
        if (child->GetChildCount() > 0)
            WalkPathNodes(child);
    }
}

bool ConvertPathNodes(CTaScriptTreeNode* root)
{
    CTaScriptTreeNode* list = FindObjectList(root, true);
    if (list)
        WalkPathNodes(list);
    return true;
}

} // namespace ta_level_upgrade_to_1_2

bool UpdateTo_1_0_0(CTaScriptTreeNode* root)
{
    using namespace ta_level_upgrade_to_1_2;
    // The order matters: the layers are set while the old lists still exist, and the segment
    // points are converted once MergeObjectLists has created the object list. The count passed
    // below must match this array, as a smaller one would skip the last sub-steps and still write
    // the new version.
    static const ta_level_upgrade::SubStep s_subSteps[] = {&SetDefaultLayer, &MergeObjectLists, &RemoveSceneExplorer,
                                                           &ConvertShapeSegmentPoints};
    return ta_level_upgrade::RunStep(root, "1.0.0", s_subSteps, 4);
}

bool UpdateTo_1_1_0(CTaScriptTreeNode* root)
{
    using namespace ta_level_upgrade_to_1_2;
    static const ta_level_upgrade::SubStep s_subSteps[] = {&RenameShapeSegments, &FlipPivots};
    return ta_level_upgrade::RunStep(root, "1.1.0", s_subSteps, 2);
}

bool UpdateTo_1_2_0(CTaScriptTreeNode* root)
{
    using namespace ta_level_upgrade_to_1_2;
    // Each sub-step walks the object list for its own kind of node and does not need the results
    // of the others. The root itself may be the object list here, unlike in steps 1.0.0 and 1.1.0.
    static const ta_level_upgrade::SubStep s_subSteps[] = {&ConvertCollisionSegments, &ConvertCollisionShapes,
                                                           &ConvertPathNodes};
    return ta_level_upgrade::RunStep(root, "1.2.0", s_subSteps, 3);
}
