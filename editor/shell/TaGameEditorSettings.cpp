/*
 * Turns the editor's preferences into an "editor_settings" script-tree node and back, snaps
 * positions by them and keeps the recent-file list of the project file. One table,
 * ms_aFlagChildren, drives both ReadFields and NewSettingsNode, so a flag is read under the same
 * name it is written with; the grid's extra attributes and the camera are handled beside it.
 * Loading from a node also changes the camera held by g_EditorRenderer, while loading from a file
 * sets just the fields. The recent-file operations use no settings object: they parse the current
 * project file into a local tree, and those that change the list write that whole tree back.
 */
#include "shell/TaGameEditorSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

#include <cmath>

#include "core/TaId.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "math/geometry/TaSnapTo.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManipulator.h"
#include "objects/TaRuler.h"
#include "platform/os/TaOsFile.h"
#include "project/TaProjectManager.h"
#include "documents/TaEditorFileManager.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "shell/TaEditorStringManager.h"
#include "viewport/TaGameEditorRenderer.h"

// Constructed with the program's globals; its constructor takes its values from literals and asks
// no singleton for anything.
CTaGameEditorSettings g_EditorSettings;

namespace
{
// The names used for nodes and attributes; the pointers to members in ms_aFlagChildren are
// resolved against this object.
const TAID* Id()
{
    return TAID::GetSingleton();
}

// "enabled" holds exactly "true" for on; any other text, or none, is off.
bool ReadEnabled(const CTaScriptTreeNode* node)
{
    return node->GetAttributeValueAsString(Id()->enabled) == "true";
}

// Writes the text that ReadEnabled compares with, so the spelling of "true" must stay the same in
// both.
void AddEnabled(CTaScriptTreeNode* node, bool enabled)
{
    node->AddAttribute(CTaScriptTreeAttribute(Id()->enabled, enabled ? "true" : "false"));
}

void AddFloat(CTaScriptTreeNode* node, const CTaIdentifier& identifier, float value)
{
    node->AddAttribute(CTaScriptTreeAttribute(identifier, value));
}

// A vector as three float attributes.
void AddVector(CTaScriptTreeNode* node, const CTaIdentifier& x, const CTaIdentifier& y, const CTaIdentifier& z,
               const CTaVector3& value)
{
    AddFloat(node, x, value.x);
    AddFloat(node, y, value.y);
    AddFloat(node, z, value.z);
}

// The child is linked in before it is filled: callers add attributes through the returned pointer
// and leave the deleting to the tree.
CTaScriptTreeNode* AddChild(CTaScriptTreeNode* parent, const CTaIdentifier& identifier)
{
    CTaScriptTreeNode* child = new CTaScriptTreeNode(identifier);
    parent->AddChild(child);
    return child;
}

// The camera's values as the "camera" child holds them.
void WriteCamera(CTaScriptTreeNode* node, const CTaCamera& camera, const CTaCameraManipulatorArcBall* manipulator)
{
    const TAID* id = Id();
    // Without a manipulator the arcball vector is written as zeros, so a camera node that has
    // values has the complete set of attributes.
    const CTaVector3 arcball = manipulator ? manipulator->GetArcballVector() : CTaVector3(0.0f, 0.0f, 0.0f);
    AddVector(node, id->position_x, id->position_y, id->position_z, camera.GetRelativePosition());
    AddVector(node, id->target_x, id->target_y, id->target_z, camera.GetTarget());
    AddFloat(node, id->znear, camera.GetZNear());
    AddFloat(node, id->zfar, camera.GetZFar());
    AddFloat(node, id->zoom, camera.GetZoomFactor());
    AddFloat(node, id->camera_angle_x, float(camera.GetAngleX()));
    AddFloat(node, id->camera_angle_z, float(camera.GetAngleZ()));
    // The type is stored as its number and ReadCamera casts that number back, so renumbering EType
    // would change the meaning of files already saved.
    node->AddAttribute(CTaScriptTreeAttribute(id->type, int(camera.GetType())));
    AddVector(node, id->arcball_x, id->arcball_y, id->arcball_z, arcball);
    AddVector(node, id->camera_up_x, id->camera_up_y, id->camera_up_z, camera.GetUp());
}

// The "camera" child applied to the editor camera; missing attributes read
// as 0. A child without any attribute was written while no editor camera
// existed and carries nothing to apply.
void ReadCamera(const CTaScriptTreeNode* node)
{
    CTaCamera* camera = g_EditorRenderer.GetEditorCamera();
    if (!camera || node->GetAttributeCount() == 0)
        return;
    const TAID* id = Id();
    auto value = [node](const CTaIdentifier& identifier) { return node->GetAttributeValueAsFloat(identifier); };
    camera->SetRelativePosition(value(id->position_x), value(id->position_y), value(id->position_z), true);
    camera->SetTarget(value(id->target_x), value(id->target_y), value(id->target_z));
    camera->SetZNear(value(id->znear));
    camera->SetZFar(value(id->zfar));
    CTaCameraManipulatorArcBall* manipulator = g_EditorRenderer.GetEditorCameraManipulator();
    // The angles go through the manipulator when it drives this camera. With no manipulator, or
    // one attached to another camera, they are set on the camera itself.
    if (manipulator && manipulator->GetCamera() == camera)
    {
        manipulator->SetAngleX(value(id->camera_angle_x));
        manipulator->SetAngleZ(value(id->camera_angle_z));
    }
    else
    {
        camera->SetAngleX(value(id->camera_angle_x));
        camera->SetAngleZ(value(id->camera_angle_z));
    }
    camera->SetZoomFactor(value(id->zoom));
    camera->SetType(CTaCamera::EType(node->GetAttributeValueAsInt(id->type)));
    camera->SetUp(CTaVector3(value(id->camera_up_x), value(id->camera_up_y), value(id->camera_up_z)));
    if (manipulator)
        manipulator->SetArcballVector(CTaVector3(value(id->arcball_x), value(id->arcball_y), value(id->arcball_z)));
    // Comes last, once position, target, angles, zoom, type and up vector are all in place.
    camera->Update();
}

// The "editor_settings" node of the current project file read into the
// tree; null when the file does not load or has none.
CTaScriptTreeNode* LoadProjectSettings(CTaScriptTree& tree)
{
    CTaScriptTreeSerializerXML xml;
    // The file is read from disk on each call, so the tree shows what was last saved and not the
    // current fields of g_EditorSettings.
    if (!xml.Load(tree, CTaProjectManager::GetInstance()->GetCurrentProjectFile()) || !tree.GetRootNode())
        return nullptr;
    // The result points into the caller's tree and is valid just as long as that tree. After a
    // null result AddRecentFile looks at the tree's root to find a file that loaded but lacks the
    // node.
    return tree.GetRootNode()->FindChild(Id()->editor_settings);
}

// Replaces the project file with the tree's content. The tree must therefore be one that
// LoadProjectSettings filled, or the project's other nodes would be lost.
bool SaveProjectFile(CTaScriptTree& tree)
{
    CTaScriptTreeSerializerXML xml;
    return xml.Save(tree, CTaProjectManager::GetInstance()->GetCurrentProjectFile());
}

// Whether the file writer would replace the file: it refuses a file without
// any write bit in its mode, for root too, and one the user may not write.
bool IsWritable(const TTaString<char>& file)
{
    return TaOsCheckOutput(file.GetText());
}
}  // namespace

// m_bShowRulers, m_bRenderGlowEffect and m_bAddHole have no row in ms_aFlagChildren, so they are
// neither saved nor loaded and keep these values until a setter changes them.
CTaGameEditorSettings::CTaGameEditorSettings()
    : m_bSnapX(false), m_fSnapStepX(0.0f), m_bSnapY(false), m_fSnapStepY(0.0f), m_bSnapZ(false),
      m_fSnapStepZ(0.0f), m_bSnapRulers(false), m_fSnapRulersThreshold(10.0f), m_bShowRulers(false),
      m_bTranslateX(true), m_bTranslateY(true), m_bTranslateZ(true), m_bGrid(true), m_gridPosition(0.0f, 0.0f, 0.0f),
      m_gridSize(100.0f, 100.0f), m_gridSubdivision(10, 10), m_bShowMarkers(false), m_bRenderGlowEffect(true),
      m_bAddHole(false)
{
}

// Ties a child's name to the fields that hold its values. Pointers to members are constants, so
// the table can be laid out without a TAID or a settings object at hand; both are supplied at the
// point of use.
struct CTaGameEditorSettings::SFlagChild
{
    CTaIdentifier TAID::*m_name;
    bool CTaGameEditorSettings::*m_enabled;
    float CTaGameEditorSettings::*m_number;  // null: none
    // Looked at only when m_number is set, so the two are null together.
    CTaIdentifier TAID::*m_numberName;
};

// A new row is enough to have a flag both saved and loaded, provided the array bound is raised
// here and in the header. Reading matches by name, so the order matters just for writing.
const CTaGameEditorSettings::SFlagChild CTaGameEditorSettings::ms_aFlagChildren[9] = {
    {&TAID::snap_x, &CTaGameEditorSettings::m_bSnapX, &CTaGameEditorSettings::m_fSnapStepX, &TAID::value},
    {&TAID::snap_y, &CTaGameEditorSettings::m_bSnapY, &CTaGameEditorSettings::m_fSnapStepY, &TAID::value},
    {&TAID::snap_z, &CTaGameEditorSettings::m_bSnapZ, &CTaGameEditorSettings::m_fSnapStepZ, &TAID::value},
    {&TAID::snap_rulers, &CTaGameEditorSettings::m_bSnapRulers, &CTaGameEditorSettings::m_fSnapRulersThreshold,
     &TAID::threshold},
    {&TAID::translate_x, &CTaGameEditorSettings::m_bTranslateX, nullptr, nullptr},
    {&TAID::translate_y, &CTaGameEditorSettings::m_bTranslateY, nullptr, nullptr},
    {&TAID::translate_z, &CTaGameEditorSettings::m_bTranslateZ, nullptr, nullptr},
    {&TAID::grid, &CTaGameEditorSettings::m_bGrid, nullptr, nullptr},  // and the grid's own attributes
    {&TAID::show_markers, &CTaGameEditorSettings::m_bShowMarkers, nullptr, nullptr},
};

// Looks up each child of the node in the table. A child with an unknown name, "camera" included,
// matches no row and is passed over. When a name occurs twice the later child wins, because each
// match overwrites the field.
void CTaGameEditorSettings::ReadFields(const CTaScriptTreeNode* node)
{
    const TAID* id = Id();
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        for (const SFlagChild& known : ms_aFlagChildren)
        {
            if (child->GetIdentifier() != id->*known.m_name)
                continue;
            // A child that is present without "enabled" switches the flag off; to keep the old
            // value the child itself must be absent.
            this->*known.m_enabled = ReadEnabled(child);
            if (known.m_number)
                this->*known.m_number = child->GetAttributeValueAsFloat(id->*known.m_numberName);
            // Comparing the pointer to member singles out the grid's row without an extra column
            // in the table.
            if (known.m_name == &TAID::grid)
            {
                // All seven grid values are assigned as soon as a grid child is met, so an
                // attribute it lacks does not keep the field's old value.
                m_gridPosition = CTaVector3(child->GetAttributeValueAsFloat(id->position_x),
                                            child->GetAttributeValueAsFloat(id->position_y),
                                            child->GetAttributeValueAsFloat(id->position_z));
                m_gridSize = CTaVector2(child->GetAttributeValueAsFloat(id->size_x),
                                        child->GetAttributeValueAsFloat(id->size_y));
                m_gridSubdivision = CTaVector2i(child->GetAttributeValueAsInt(id->subdivision_x),
                                                child->GetAttributeValueAsInt(id->subdivision_y));
            }
        }
    }
}

bool CTaGameEditorSettings::Load(const TTaString<char>& file)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML xml;
    if (!xml.Load(tree, file) || !tree.GetRootNode())
        return false;
    const CTaScriptTreeNode* root = tree.GetRootNode();
    // Saving to a file makes the settings node the root, while saving to a parent makes it a child
    // of something larger; both shapes are accepted here.
    const CTaScriptTreeNode* node =
        root->GetIdentifier() == Id()->editor_settings ? root : root->FindChild(Id()->editor_settings);
    if (node)
        ReadFields(node);
    return true;
}

bool CTaGameEditorSettings::Load(const CTaScriptTreeNode* node)
{
    if (!node || node->GetIdentifier() != Id()->editor_settings)
        return false;
    ReadFields(node);
    // The camera has no row in the table, so it needs this second pass. Its values go to the
    // renderer's camera and are not kept in this object.
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        if (node->GetChild(i)->GetIdentifier() == Id()->camera)
            ReadCamera(node->GetChild(i));
    }
    return true;
}

// Builds the node for both Save overloads. The caller owns the result until it hands it to a
// parent or a tree.
CTaScriptTreeNode* CTaGameEditorSettings::NewSettingsNode() const
{
    const TAID* id = Id();
    CTaScriptTreeNode* settings = new CTaScriptTreeNode(id->editor_settings);
    for (const SFlagChild& known : ms_aFlagChildren)
    {
        CTaScriptTreeNode* child = AddChild(settings, id->*known.m_name);
        AddEnabled(child, this->*known.m_enabled);
        // With m_bSnapX true and m_fSnapStepX 0.5, the first child becomes snap_x with enabled
        // "true" followed by value 0.5. Rows without a number, such as translate_x, end after
        // "enabled".
        if (known.m_number)
            AddFloat(child, id->*known.m_numberName, this->*known.m_number);
        if (known.m_name == &TAID::grid)
        {
            AddVector(child, id->position_x, id->position_y, id->position_z, m_gridPosition);
            AddFloat(child, id->size_x, m_gridSize.x);
            AddFloat(child, id->size_y, m_gridSize.y);
            child->AddAttribute(CTaScriptTreeAttribute(id->subdivision_x, int(m_gridSubdivision.x)));
            child->AddAttribute(CTaScriptTreeAttribute(id->subdivision_y, int(m_gridSubdivision.y)));
        }
    }
    // The child is added before the camera is asked for, so it exists in either case; ReadCamera
    // takes an empty one as nothing to apply.
    CTaScriptTreeNode* camera = AddChild(settings, id->camera);
    if (const CTaCamera* editorCamera = g_EditorRenderer.GetEditorCamera())
        WriteCamera(camera, *editorCamera, g_EditorRenderer.GetEditorCameraManipulator());
    return settings;
}

bool CTaGameEditorSettings::Save(CTaScriptTreeNode* parent)
{
    parent->AddChild(NewSettingsNode());
    return true;
}

bool CTaGameEditorSettings::Save(const TTaString<char>& file)
{
    CTaScriptTree tree;
    tree.SetRootNode(NewSettingsNode());
    CTaScriptTreeSerializerXML xml;
    return xml.Save(tree, file);
}

CTaVector3 CTaGameEditorSettings::ApplySnapTo(const CTaVector3& position) const
{
    // An axis whose snapping is off is passed with a step of 0 whatever step it has stored, so the
    // stored step survives switching the flag off and on.
    const CTaVector3 step(m_bSnapX ? m_fSnapStepX : 0.0f, m_bSnapY ? m_fSnapStepY : 0.0f,
                          m_bSnapZ ? m_fSnapStepZ : 0.0f);
    CTaVector3 result = TaSnapTo(position, step);
    if (!m_bSnapRulers)
        return result;
    const CTaLayerManager* layers = CTaLayerManager::GetInstance();
    for (int l = 0; l < layers->GetLayerCount(); ++l)
    {
        const CTaLayer* layer = layers->GetLayer(l);
        for (int o = 0; o < layer->GetShownObjectCount(); ++o)
        {
            const CTaLayerObject* object = layer->GetShownObject(o);
            if (object->GetType() != CTaLayerObject::e_type_ruler)
                continue;
            // The cast relies on the type test just above it.
            const CTaRuler* ruler = static_cast<const CTaRuler*>(object);
            if (!ruler->IsEnabled())
                continue;
            // Points at the coordinate this ruler may capture, so one distance test serves both
            // axes.
            float* coordinate = nullptr;
            if (ruler->GetAxis() == CTaRuler::EAxis::e_axis_x)
                coordinate = &result.x;
            else if (ruler->GetAxis() == CTaRuler::EAxis::e_axis_y)
                coordinate = &result.y;
            else
                continue;
            // The distance is taken from the coordinate as it stands now, after the step snap and
            // earlier rulers, and a distance equal to the threshold still captures. With threshold
            // 10 and x at 47, a ruler at 40 pulls x to 40; a later one at 33 is then 7 away and
            // pulls it to 33, though it began 14 away.
            if (m_fSnapRulersThreshold >= std::fabs(ruler->GetValue() - *coordinate))
                *coordinate = ruler->GetValue();
        }
    }
    return result;
}

// All changes are made in a local tree and reach the disk with the final SaveProjectFile, so each
// earlier return leaves the file's content as it was.
bool CTaGameEditorSettings::AddRecentFile(const TTaString<char>& name)
{
    const TAID* id = Id();
    CTaScriptTree tree;
    CTaScriptTreeNode* settings = LoadProjectSettings(tree);
    // A project file without the editor's node (one written by hand or by the
    // tools) gets it with the first recent file, appended after the root's
    // other children, which stay as they are.
    if (!settings && tree.GetRootNode())
        settings = AddChild(tree.GetRootNode(), id->editor_settings);
    if (!settings)
        return false;
    CTaScriptTreeNode* list = settings->FindChild(id->recent_file_list);
    if (!list)
    {
        list = AddChild(settings, id->recent_file_list);
        // The capacity is stored with the list, so a different number in the file is honoured; 5
        // applies to a list made here.
        list->AddAttribute(CTaScriptTreeAttribute(id->max_recent_file, 5));
    }
    const int max = list->GetAttributeValueAsInt(id->max_recent_file);
    // Runs backwards because removing child i shifts the ones after it, which have been visited
    // already.
    for (int i = list->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* entry = list->GetChild(i);
        if (entry->GetAttributeValueAsString(id->name_file) == name)
        {
            // The entry is detached before it is deleted, so the list never holds a pointer to a
            // freed node.
            list->RemoveChild(i);
            entry->Empty();
            delete entry;
        }
    }
    // Checked after the duplicates are gone, so entering a listed name again pushes nothing out.
    // With a maximum of 5 and a, b, c, d, e listed, adding f gives b, c, d, e, f, while adding c
    // gives a, b, d, e, c. The second test covers a maximum of 0 with an empty list, which has no
    // child 0.
    if (list->GetChildCount() >= max && list->GetChildCount() > 0)
    {
        CTaScriptTreeNode* oldest = list->GetChild(0);
        list->RemoveChild(0);
        oldest->Empty();
        delete oldest;
    }
    CTaScriptTreeNode* entry = AddChild(list, id->recent_file);
    entry->AddAttribute(CTaScriptTreeAttribute(id->name_file, name));
    // The type comes from what the editor has loaded at this moment, not from the name, so the
    // call belongs to the time when that file is the current one.
    const bool prefab = CTaEditorFileManager::GetCurrentFileTypeLoaded() == CTaEditorFileManager::FILE_TYPE_PREFAB;
    entry->AddAttribute(CTaScriptTreeAttribute(id->type, prefab ? "prefab" : "level"));

    const TTaString<char>& file = CTaProjectManager::GetInstance()->GetCurrentProjectFile();
    if (!IsWritable(file))
    {
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            nullptr, g_EditorStringManager.GetString(CTaEditorStringManager::MSG_READ_ONLY_TITLE),
            g_EditorStringManager.GetString(CTaEditorStringManager::MSG_READ_ONLY), QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
        QFile target(QFile::decodeName(TaOsResolvePath(file.GetText()).c_str()));
        // Adds the write bit to the permissions already there. Whether that worked is decided by
        // the second IsWritable, not by the result of this call.
        target.setPermissions(target.permissions() | QFileDevice::WriteUser);
        if (!IsWritable(file))
            return false;
    }
    return SaveProjectFile(tree);
}

void CTaGameEditorSettings::GetRecentFile(CTaArray<TTaString<char>>& names)
{
    CTaScriptTree tree;
    const CTaScriptTreeNode* settings = LoadProjectSettings(tree);
    const CTaScriptTreeNode* list = settings ? settings->FindChild(Id()->recent_file_list) : nullptr;
    if (!list)
        return;
    // AddRecentFile appends, so the last child is the newest: children a, b, c are added as c, b,
    // a, after whatever names already held.
    for (int i = list->GetChildCount() - 1; i >= 0; --i)
        names.Add(list->GetChild(i)->GetAttributeValueAsString(Id()->name_file));
}

bool CTaGameEditorSettings::ClearRecentFile()
{
    CTaScriptTree tree;
    CTaScriptTreeNode* settings = LoadProjectSettings(tree);
    if (!settings)
        return false;
    // Without a list there is nothing to empty, yet the file is still written and the result is
    // that of the write.
    if (CTaScriptTreeNode* list = settings->FindChild(Id()->recent_file_list))
        list->Empty();
    if (!SaveProjectFile(tree))
    {
        QMessageBox::warning(nullptr, QMessageBox::tr("Saving failed"), QMessageBox::tr("Fail to save settings file"),
                             QMessageBox::Ok);
        return false;
    }
    return true;
}

TTaString<char> CTaGameEditorSettings::GetCurrentEditorDirectory()
{
    QString folder = QCoreApplication::applicationDirPath();
    // Qt returns the path with "/" separators. C:/Tools/bin becomes C:\Tools\bin\, a drive root
    // that already ends in a separator gets no second one, and an empty path stays empty.
    folder.replace('/', '\\');
    if (!folder.isEmpty() && !folder.endsWith('\\'))
        folder += '\\';
    return TTaString<char>(QFile::encodeName(folder).constData());
}
