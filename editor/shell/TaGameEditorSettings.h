// CTaGameEditorSettings: the editor's working preferences that belong to a
// project and to each level -- per-axis snapping, snapping to rulers, the axes
// the move tool may use, the editor grid, the marker display -- read and
// written as the script-tree node "editor_settings" (under the root of the
// project file and of every level the editor saves), together with the editor
// camera. The same class keeps the project's list of recently opened levels
// and prefabs inside the project file's node, snaps positions, and tells where
// the editor program lies. One object, g_EditorSettings, for the whole run;
// the static operations need none. GUI thread only.
//
// The node's children, in the order they are written, each with its
// attributes in order ("enabled" is the text "true" or "false"):
//   snap_x, snap_y, snap_z   enabled, value
//   snap_rulers              enabled, threshold
//   translate_x, _y, _z      enabled
//   grid                     enabled, position_x/y/z, size_x/y, subdivision_x/y
//   show_markers             enabled
//   camera                   position_x/y/z, target_x/y/z, znear, zfar, zoom,
//                            camera_angle_x/z, type, arcball_x/y/z,
//                            camera_up_x/y/z (empty without an editor camera)
// Reading never resets a field that the node does not mention.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "math/TaVector2.h"
#include "math/TaVector2i.h"
#include "math/TaVector3.h"

class CTaScriptTreeNode;

class CTaGameEditorSettings
{
public:
    // The editor's starting values: no snapping (steps 0), ruler threshold
    // 10, every translate axis allowed, the grid shown at the origin, 100 x
    // 100 in 10 x 10 cells, no markers, glow on, no hole.
    CTaGameEditorSettings();
    virtual ~CTaGameEditorSettings() = default;

    void SetSnapX(bool snap) { m_bSnapX = snap; }
    bool IsSnapX() const { return m_bSnapX; }
    void SetSnapStepX(float step) { m_fSnapStepX = step; }
    float GetSnapStepX() const { return m_fSnapStepX; }
    void SetSnapY(bool snap) { m_bSnapY = snap; }
    bool IsSnapY() const { return m_bSnapY; }
    void SetSnapStepY(float step) { m_fSnapStepY = step; }
    float GetSnapStepY() const { return m_fSnapStepY; }
    void SetSnapZ(bool snap) { m_bSnapZ = snap; }
    bool IsSnapZ() const { return m_bSnapZ; }
    void SetSnapStepZ(float step) { m_fSnapStepZ = step; }
    float GetSnapStepZ() const { return m_fSnapStepZ; }
    void SetSnapRulers(bool snap) { m_bSnapRulers = snap; }
    bool IsSnapRulers() const { return m_bSnapRulers; }
    void SetSnapRulersThreshold(float threshold) { m_fSnapRulersThreshold = threshold; }
    float GetSnapRulersThreshold() const { return m_fSnapRulersThreshold; }
    void SetShowRulers(bool show) { m_bShowRulers = show; }
    bool IsShowRulers() const { return m_bShowRulers; }
    void SetTranslateX(bool translate) { m_bTranslateX = translate; }
    bool IsTranslateX() const { return m_bTranslateX; }
    void SetTranslateY(bool translate) { m_bTranslateY = translate; }
    bool IsTranslateY() const { return m_bTranslateY; }
    void SetTranslateZ(bool translate) { m_bTranslateZ = translate; }
    bool IsTranslateZ() const { return m_bTranslateZ; }
    void SetGrid(bool grid) { m_bGrid = grid; }
    bool IsGrid() const { return m_bGrid; }
    void SetGridPosition(const CTaVector3& position) { m_gridPosition = position; }
    void SetGridPositionX(float x) { m_gridPosition.x = x; }
    void SetGridPositionY(float y) { m_gridPosition.y = y; }
    void SetGridPositionZ(float z) { m_gridPosition.z = z; }
    const CTaVector3& GetGridPosition() const { return m_gridPosition; }
    void SetGridSize(const CTaVector2& size) { m_gridSize = size; }
    void SetGridSizeX(float x) { m_gridSize.x = x; }
    void SetGridSizeY(float y) { m_gridSize.y = y; }
    const CTaVector2& GetGridSize() const { return m_gridSize; }
    void SetGridSubdivision(const CTaVector2i& subdivision) { m_gridSubdivision = subdivision; }
    void SetGridSubdivisionX(int x) { m_gridSubdivision.x = x; }
    void SetGridSubdivisionY(int y) { m_gridSubdivision.y = y; }
    const CTaVector2i& GetGridSubdivision() const { return m_gridSubdivision; }
    void SetShowMarkers(bool show) { m_bShowMarkers = show; }
    bool IsShowMarkers() const { return m_bShowMarkers; }
    void SetRenderGlowEffect(bool glow) { m_bRenderGlowEffect = glow; }
    bool IsRenderGlowEffect() const { return m_bRenderGlowEffect; }
    void SetAddHole(bool hole) { m_bAddHole = hole; }
    bool IsAddHole() const { return m_bAddHole; }

    // Reads the "editor_settings" node of an XML file: the root when it is
    // one, else the root's first child of that name. False, nothing changed,
    // when the file does not load; true, nothing changed, without the node.
    // The camera child is not read.
    bool Load(const TTaString<char>& file);
    // Reads an "editor_settings" node in memory, the editor camera included
    // (a camera child without attributes leaves the camera as it is). False,
    // nothing changed, for a null node or one of another name.
    bool Load(const CTaScriptTreeNode* node);
    // Appends a new "editor_settings" node to the parent; always true.
    bool Save(CTaScriptTreeNode* parent);
    // Writes a new XML file whose root is an "editor_settings" node; the
    // writer's result.
    bool Save(const TTaString<char>& file);

    // The position snapped: each axis whose snapping is on to the nearest
    // multiple of its step, then, with ruler snapping on, x and y to every
    // enabled ruler of the layers' shown objects within the threshold, the
    // last capturing ruler winning. z is never captured by a ruler.
    CTaVector3 ApplySnapTo(const CTaVector3& position) const;

    // Enters the name at the end of the current project's recent-file list
    // (typed "prefab" while a prefab is edited, else "level"), dropping an
    // earlier entry of the name and, when the list is full, its oldest
    // entry. A read-only project file is made writable only when the user
    // agrees. False, nothing written, when the file has no "editor_settings"
    // node, stays read-only or cannot be written.
    static bool AddRecentFile(const TTaString<char>& name);
    // Appends the list's names to names, newest first.
    static void GetRecentFile(CTaArray<TTaString<char>>& names);
    // Empties the list. False without "editor_settings"; false with a
    // warning when the file cannot be written.
    static bool ClearRecentFile();
    // The editor program's folder with "\" separators and a trailing "\".
    static TTaString<char> GetCurrentEditorDirectory();

private:
    // One child of the node: its "enabled" flag and at most one number.
    struct SFlagChild;
    // The nine children before "camera", in the order they are written.
    static const SFlagChild ms_aFlagChildren[9];

    // Sets the fields from the children known to the file form, in order.
    void ReadFields(const CTaScriptTreeNode* node);
    // The node with its ten children as the fields and the camera make them.
    CTaScriptTreeNode* NewSettingsNode() const;

    bool m_bSnapX;
    float m_fSnapStepX;
    bool m_bSnapY;
    float m_fSnapStepY;
    bool m_bSnapZ;
    float m_fSnapStepZ;
    bool m_bSnapRulers;
    float m_fSnapRulersThreshold;
    bool m_bShowRulers;
    bool m_bTranslateX;
    bool m_bTranslateY;
    bool m_bTranslateZ;
    bool m_bGrid;
    CTaVector3 m_gridPosition;
    CTaVector2 m_gridSize;
    CTaVector2i m_gridSubdivision;
    bool m_bShowMarkers;
    bool m_bRenderGlowEffect;
    bool m_bAddHole;
};

extern CTaGameEditorSettings g_EditorSettings;
