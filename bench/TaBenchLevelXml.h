// Generated levels in the oldest layout, as the level updater's benchmark
// times them and its tests read them: OldLevelXml (one list per object kind)
// and EveryKindLevelXml (every kind, with the attributes the editor wrote).
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// A prefab instance with its own segment and shape; `attributes` follow its
// position.
inline void AppendPrefab(std::string& text, int i, float x, float y, const char* attributes)
{
    // The whole element is formatted in one go, and snprintf cuts off what does not fit, closing
    // tags included. The fixed text takes roughly half of the buffer, so `attributes` has to stay
    // within a few hundred characters.
    char line[1024];
    // `attributes` goes straight after the closing quote of position_y, so a non-empty string must
    // begin with its own space; an empty one leaves the tag as it is. The six trailing `i` number
    // the child names and the two resource identifiers: i = 10 gives prefab10, pseg10, rs10,
    // pshape10, rc10, and the points pshape10.0 and pshape10.1.
    std::snprintf(line, sizeof(line),
                  "    <prefab name=\"prefab%d\" position_x=\"%g\" position_y=\"%g\"%s>\n"
                  "      <collision_segment name=\"pseg%d\" p1x=\"1\" p2y=\"2\" "
                  "prefab_child_resource_identifier=\"rs%d\"/>\n"
                  "      <collision_shape name=\"pshape%d\" prefab_child_resource_identifier=\"rc%d\">\n"
                  "        <collision_shape_point name=\"pshape%d.0\" index=\"0\" position_x=\"1\"/>\n"
                  "        <collision_shape_point name=\"pshape%d.1\" index=\"1\" position_y=\"2\"/>\n"
                  "      </collision_shape>\n"
                  "    </prefab>\n",
                  i, x, y, attributes, i, i, i, i, i, i);
    text += line;
}

// A level of about `objects` objects spread over the sixteen old lists.
inline std::string OldLevelXml(int objects)
{
    // Each name must end in "_list": for the plain kinds the element name is made by cutting those
    // five characters off. The array size, the loop bound and the divisor of perList are all 16
    // and have to change together.
    static const char* const s_lists[16] = {
        "billboard_list", "collision_segment_list", "collision_shape_list", "light_list",
        "dummy_aabb2_list", "dummy_aabb3_list", "dummy_circle_list", "dummy_sphere_list",
        "sprite_list", "entity_list", "path_list", "ruler_list",
        "text2_list", "text_zone_list", "particle_system_list", "camera_list",
    };
    static const char* const s_pivots[4] = {"top_left", "center", "bottom_right", "top_center"};
    // Integer division, so the total is rounded down to a multiple of sixteen: 1000 objects give
    // 62 per list, 992 in all. Anything below 16, zero included, still gives one object in each
    // list.
    const int perList = std::max(1, objects / 16);
    std::string text = "<level name=\"bench\">\n";
    char line[512];
    for (int l = 0; l < 16; ++l)
    {
        // A std::string, so that the comparisons below compare the text and not the addresses of
        // the literals.
        const std::string list = s_lists[l];
        text += "  <" + list + ">\n";
        for (int i = 0; i < perList; ++i)
        {
            // Multiplying by 37 and wrapping at 1000 scatters neighbouring objects, and x repeats
            // only after 1000 of them. It runs from 0 to 499.5 in steps of 0.5, and y from 0 to
            // 174.75 in steps of 0.25. Floats hold these values exactly and %g prints them in
            // full. For i = 20, x is 370 and y is 90.
            const float x = static_cast<float>((i * 37) % 1000) * 0.5f;
            const float y = static_cast<float>((i * 53) % 700) * 0.25f;
            // Segments, shapes and paths have layouts of their own; the last branch writes the
            // rest as one flat element. In the entity list every tenth entry, starting with i = 0,
            // is a prefab instance instead, so even the smallest level holds one.
            if (list == "collision_segment_list")
            {
                std::snprintf(line, sizeof(line),
                              "    <collision_segment name=\"seg%d\" position_x=\"%g\" position_y=\"%g\" p1x=\"1\" "
                              "p1y=\"-2\" p2x=\"-3\" p2y=\"4.5\" radius=\"0.5\"/>\n",
                              i, x, y);
                text += line;
            }
            else if (list == "collision_shape_list")
            {
                // In this layout the outer element is the shape and each collision_shape inside it
                // is a single point, while the prefabs nest collision_shape_point in
                // collision_shape.
                std::snprintf(line, sizeof(line), "    <collision_shape_segment name=\"shape%d\">\n", i);
                text += line;
                // The low bit of p steps x and the high bit steps y, which gives the corners of a
                // unit square row by row, not around its outline: for i = 20 they are (370, 90),
                // (371, 90), (370, 91) and (371, 91).
                for (int p = 0; p < 4; ++p)
                {
                    std::snprintf(line, sizeof(line), "      <collision_shape px=\"%g\" py=\"%g\"/>\n",
                                  x + static_cast<float>(p & 1), y + static_cast<float>(p >> 1));
                    text += line;
                }
                text += "    </collision_shape_segment>\n";
            }
            else if (list == "path_list")
            {
                std::snprintf(line, sizeof(line), "    <path_node name=\"path%d\">\n", i);
                text += line;
                // Three points one unit apart along x at the same y, all with the same in and out
                // tangents.
                for (int p = 0; p < 3; ++p)
                {
                    std::snprintf(line, sizeof(line),
                                  "      <point p1x=\"%g\" p1y=\"%g\" p1z=\"0\" pinx=\"1\" piny=\"0\" pinz=\"0\" "
                                  "poutx=\"-1\" pouty=\"0\" poutz=\"0\"/>\n",
                                  x + static_cast<float>(p), y);
                    text += line;
                }
                text += "    </path_node>\n";
            }
            else if (list == "entity_list" && i % 10 == 0)
                AppendPrefab(text, i, x, y, "");
            else
            {
                // Every other kind: its element name is the list's without "_list".
                const std::string kind = list.substr(0, list.size() - 5);
                // One set of attributes serves every remaining kind, so a light also gets a pivot
                // and a text. Layer and pivot cycle with periods 3 and 4, so all twelve pairs turn
                // up within twelve objects: i = 7 gives layer_1 and top_center.
                std::snprintf(line, sizeof(line),
                              "    <%s name=\"%s%d\" layer=\"layer_%d\" position_x=\"%g\" position_y=\"%g\" "
                              "pivot=\"%s\" text=\"key_%d\" color=\"1 0.5 0.25\"/>\n",
                              kind.c_str(), kind.c_str(), i, i % 3, x, y, s_pivots[i % 4], i);
                text += line;
            }
        }
        text += "  </" + list + ">\n";
    }
    text += "  <editor_settings>\n    <scene_explorer>\n";
    // The explorer names only the collision segments here; the same perList bound makes each item
    // match a segment written above.
    for (int i = 0; i < perList; ++i)
    {
        std::snprintf(line, sizeof(line), "      <scene_explorer_item scene_explorer_item_name=\"seg%d\"/>\n", i);
        text += line;
    }
    text += "    </scene_explorer>\n  </editor_settings>\n</level>\n";
    return text;
}

// A level of about `objects` objects of every kind the old lists hold, each
// with the attributes the editor of that version wrote for it (positions,
// rotations, scales, colours, resources, layers), a tag list or a data set on
// some, prefab instances with their own collision objects, collision shapes
// of four to seven points, paths of three to six points, the lists that are
// not merged (layers, settings, triggers, dialogues, navigation meshes) and an
// editor explorer naming every object.
inline std::string EveryKindLevelXml(int objects)
{
    struct SKind
    {
        const char* List;
        const char* Node;
        const char* Attributes; // after name and layer; %g is x, then y
    };
    // Each Attributes string is itself a printf format and must hold exactly two %g, x first, and
    // no other percent sign. It ends without a space or bracket because the code that writes the
    // element closes the tag. Where a string spans several literals, the space between two
    // attributes has to be inside one of them.
    static const SKind s_kinds[] = {
        {"billboard_list", "billboard",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"1.500000\" rotation_x=\"0.000000\" "
         "rotation_y=\"0.000000\" rotation_z=\"0.250000\" scale_x=\"1.000000\" scale_y=\"1.000000\" "
         "scale_z=\"1.000000\" texture=\"Resources\\Textures\\leaf_color.tga\" billboard_type=\"1\" "
         "color_r=\"1.000000\" color_g=\"0.900000\" color_b=\"0.800000\" color_a=\"1.000000\" show=\"true\""},
        {"light_list", "light",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"3.000000\" color_red=\"1.000000\" "
         "color_green=\"0.750000\" color_blue=\"0.500000\" multiplier=\"2.000000\" radius=\"12.000000\" "
         "directional=\"false\" cast_shadow=\"true\""},
        {"dummy_aabb2_list", "dummy_aabb2",
         "min_x=\"%g\" min_y=\"%g\" max_x=\"64.000000\" max_y=\"32.000000\" color_r=\"0\" color_g=\"1\" "
         "color_b=\"0\" color_a=\"1\""},
        {"dummy_aabb3_list", "dummy_aabb3",
         "min_x=\"%g\" min_y=\"%g\" min_z=\"0.000000\" max_x=\"4.000000\" max_y=\"4.000000\" max_z=\"2.000000\""},
        {"dummy_circle_list", "dummy_circle", "center_x=\"%g\" center_y=\"%g\" radius=\"8.000000\""},
        {"dummy_sphere_list", "dummy_sphere",
         "center_x=\"%g\" center_y=\"%g\" center_z=\"1.000000\" radius=\"2.500000\""},
        {"sprite_list", "sprite",
         "position_x=\"%g\" position_y=\"%g\" sprite_library=\"Resources\\Sprites\\hero.\" "
         "sprite_name=\"idle_01\" pivot=\"top_left\" blend_function=\"alpha\" color_r=\"1.000000\" "
         "color_g=\"1.000000\" color_b=\"1.000000\" color_a=\"1.000000\" rotation_z=\"0.000000\" "
         "scale_x=\"1.000000\" scale_y=\"1.000000\""},
        {"entity_list", "entity",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"0.000000\" rotation_x=\"0.000000\" "
         "rotation_y=\"0.000000\" rotation_z=\"1.570796\" scale_x=\"1.000000\" scale_y=\"1.000000\" "
         "scale_z=\"1.000000\" mesh=\"Resources\\Meshes\\crate.mesh\" cast_shadow=\"true\" "
         "render_if_occluded=\"false\" outline=\"false\""},
        {"ruler_list", "ruler",
         "position_x=\"%g\" position_y=\"%g\" axis=\"x\" color_r=\"1\" color_g=\"0\" color_b=\"0\""},
        {"text2_list", "text2",
         "position_x=\"%g\" position_y=\"%g\" font=\"Resources\\Fonts\\main.font\" text=\"menu_title\" "
         "pivot=\"bottom_center\" slant_factor=\"0.000000\" color_r=\"1.000000\" color_g=\"1.000000\" "
         "color_b=\"1.000000\" color_a=\"1.000000\" scale_x=\"1.000000\" scale_y=\"1.000000\""},
        {"text_zone_list", "text_zone",
         "position_x=\"%g\" position_y=\"%g\" font=\"Resources\\Fonts\\main.font\" text=\"dialog_line\" "
         "align=\"left\" aabb_min_x=\"0.000000\" aabb_min_y=\"0.000000\" aabb_max_x=\"200.000000\" "
         "aabb_max_y=\"50.000000\""},
        {"particle_system_list", "particle_system",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"0.500000\" instancename=\"fire\" "
         "particle_system=\"Resources\\ParticleSystems\\Systems\\fire.ps\" auto_play=\"true\" loop=\"true\""},
        {"camera_list", "camera",
         "position_x=\"%g\" position_y=\"%g\" position_z=\"10.000000\" target_x=\"0.000000\" target_y=\"0.000000\" "
         "target_z=\"0.000000\" znear=\"0.100000\" zfar=\"1000.000000\" fovy=\"0.785398\" zoom=\"1.000000\" "
         "camera_type=\"0\""},
    };
    // These replace the fixed pivot of the sprites and text2 objects, the two kinds whose
    // attributes contain one.
    static const char* const s_pivots[4] = {"top_left", "center", "bottom_right", "top_center"};
    // The sixteen lists: the thirteen above, the segments, the shapes and the
    // paths, each about an even share.
    const int perList = std::max(1, objects / 16);
    std::string text = "<level name=\"bench\" version=\"1.0\">\n"
                       "  <settings vertical_fog=\"0\" ambient_red=\"0.25\" ambient_green=\"0.25\" "
                       "ambient_blue=\"0.25\"/>\n"
                       "  <layer_list>\n";
    // Writes layer_0 to layer_2 at depths 0, -1 and -2. They are the layers that the objects below
    // refer to, through i % 3 or by a fixed name, so the count here must cover them.
    for (int l = 0; l < 3; ++l)
        text += "    <layer name=\"layer_" + std::to_string(l) + "\" show=\"true\" position_z=\"" + std::to_string(-l) +
                "\"/>\n";
    text += "  </layer_list>\n  <trigger_list>\n    <trigger name=\"start\" type=\"enter\"/>\n  </trigger_list>\n"
            "  <dialog_list>\n    <dialog name=\"intro\" sentence=\"hello\"/>\n  </dialog_list>\n"
            "  <navigation_mesh_list>\n    <navigation_mesh name=\"ground\"/>\n  </navigation_mesh_list>\n";
    // Collects the name of each top-level object in the order written, for the explorer at the
    // end. The collision objects inside a prefab are not added.
    std::vector<std::string> names;
    char line[1024];
    // Holds one kind's attributes with the position filled in. It is smaller than `line`, which
    // must take this text together with the element name, object name and layer.
    char attributes[768];
    for (const SKind& kind : s_kinds)
    {
        text += std::string("  <") + kind.List + ">\n";
        for (int i = 0; i < perList; ++i)
        {
            // The same scatter as in OldLevelXml, so an index lands on the same position in both
            // levels for the kinds written by this loop.
            const float x = static_cast<float>((i * 37) % 1000) * 0.5f;
            const float y = static_cast<float>((i * 53) % 700) * 0.25f;
            const std::string name = std::string(kind.Node) + "_" + std::to_string(i);
            // Index 0 is a prefab, so entity_0 never appears. The name pushed must match the one
            // AppendPrefab writes, and the `continue` skips the pivot, the tags and the ordinary
            // name below.
            if (std::string(kind.Node) == "entity" && i % 10 == 0)
            {
                AppendPrefab(text, i, x, y, " prefab_resource_identifier=\"crate_stack\"");
                names.push_back("prefab" + std::to_string(i));
                continue;
            }
            // Formatted separately because the attributes are a format of their own; the result
            // then goes into the element through %s as plain text.
            std::snprintf(attributes, sizeof(attributes), kind.Attributes, x, y);
            // The start tag is left open here, without its bracket, so that the branch on i % 5
            // can end it either as an empty element or as one with children.
            std::snprintf(line, sizeof(line), "    <%s name=\"%s\" layer=\"layer_%d\" %s", kind.Node, name.c_str(),
                          i % 3, attributes);
            text += line;
            if (std::string(kind.Node) == "sprite" || std::string(kind.Node) == "text2")
            {
                // The pivot the update flips, in every old value.
                const size_t at = text.rfind("pivot=\"") + 7;
                // The element is already in `text`, so the last pivot found is its own; the 7
                // skips the attribute name, the equals sign and the opening quote. Only the value
                // between the quotes changes, and its length may differ: for sprite_5, "top_left"
                // becomes "center".
                text.replace(at, text.find('"', at) - at, s_pivots[i % 4]);
            }
            // Every fifth object gets a tag list and a data set, with tags cycling through group_0
            // to group_6: i = 10 is in group_3. Entities at multiples of ten have already left as
            // prefabs, so among the entities only 5, 15, 25 and so on reach this.
            if (i % 5 == 0)
                text += ">\n      <tag_list>\n        <tag name=\"group_" + std::to_string(i % 7) +
                        "\"/>\n      </tag_list>\n      <data_set_list>\n        <data_set name=\"stats\" "
                        "health=\"100\" speed=\"2.5\"/>\n      </data_set_list>\n    </" +
                        kind.Node + ">\n";
            else
                text += "/>\n";
            names.push_back(name);
        }
        text += std::string("  </") + kind.List + ">\n";
    }
    text += "  <collision_segment_list>\n";
    for (int i = 0; i < perList; ++i)
    {
        // Positions here step evenly instead of being scattered: x counts up by 1 and wraps at
        // 1000, y by 0.5 and wraps at 350. Segment 701 lies at (701, 0.5).
        std::snprintf(line, sizeof(line),
                      "    <collision_segment name=\"seg%d\" layer=\"layer_0\" position_x=\"%g\" position_y=\"%g\" "
                      "p1x=\"1\" p1y=\"-2\" p2x=\"-3\" p2y=\"4.5\" radius=\"0.5\" breakable=\"false\"/>\n",
                      i, static_cast<float>(i % 1000), static_cast<float>(i % 700) * 0.5f);
        text += line;
        names.push_back("seg" + std::to_string(i));
    }
    text += "  </collision_segment_list>\n  <collision_shape_list>\n";
    for (int i = 0; i < perList; ++i)
    {
        std::snprintf(line, sizeof(line), "    <collision_shape_segment name=\"shape%d\" layer=\"layer_1\">\n", i);
        text += line;
        // Four to seven points, in two columns climbing one unit in y per pair. Shape 3 has seven,
        // from (3, 3) to (3, 6), the last one alone in its row.
        for (int p = 0; p < 4 + i % 4; ++p)
        {
            std::snprintf(line, sizeof(line), "      <collision_shape px=\"%g\" py=\"%g\"/>\n",
                          static_cast<float>(i % 500 + (p & 1)), static_cast<float>(i % 300 + (p >> 1)));
            text += line;
        }
        text += "    </collision_shape_segment>\n";
        names.push_back("shape" + std::to_string(i));
    }
    text += "  </collision_shape_list>\n  <path_list>\n";
    for (int i = 0; i < perList; ++i)
    {
        // Odd paths are closed and even ones open. The point count below depends on i as well, so
        // closed paths have four or six points and open ones three or five.
        std::snprintf(line, sizeof(line), "    <path_node name=\"path%d\" layer=\"layer_2\" closed=\"%s\">\n", i,
                      i % 2 ? "true" : "false");
        text += line;
        // The points run along x at a constant y: path 5 is closed and has four points, from (5,
        // 5) to (8, 5).
        for (int p = 0; p < 3 + i % 4; ++p)
        {
            std::snprintf(line, sizeof(line),
                          "      <point p1x=\"%g\" p1y=\"%g\" p1z=\"0\" pinx=\"1\" piny=\"0\" pinz=\"0\" "
                          "poutx=\"-1\" pouty=\"0\" poutz=\"0\"/>\n",
                          static_cast<float>(i % 400 + p), static_cast<float>(i % 200));
            text += line;
        }
        text += "    </path_node>\n";
        names.push_back("path" + std::to_string(i));
    }
    text += "  </path_list>\n  <editor_settings>\n    <scene_explorer>\n";
    // Each list adds perList names, prefabs counted among the entities, so there are 16 * perList
    // items: 992 for 1000 objects. The names consist of letters, digits and underscores, so they
    // need no XML escaping.
    for (const std::string& name : names)
    {
        std::snprintf(line, sizeof(line),
                      "      <scene_explorer_item scene_explorer_item_name=\"%s\" scene_explorer_item_text=\"%s\" "
                      "scene_explorer_item_type=\"1\" scene_explorer_item_expanded=\"0\"/>\n",
                      name.c_str(), name.c_str());
        text += line;
    }
    text += "    </scene_explorer>\n  </editor_settings>\n</level>\n";
    return text;
}
