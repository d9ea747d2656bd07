// TaFBXNode.h -- CTaFBXNode, one node of a scene's transform hierarchy, and
// CTaFBXNodeAttribute, what a node is (mesh, skeleton bone, camera, ...).
//
// A node holds its local transform, the geometric transform that moves only
// its own attribute (not its children), its attributes and its material
// slots. Its global transform is the parent's global times its local one:
// the geometric transform takes no part, so children never see it.
//
// Nodes read from a file: the local transform and the geometric one are those
// of the file's pivot-preserving node chain folded into the node (see
// CTaFBXSceneImporter); the local translation, rotation and scaling values are
// the chain's translation, rotation and scaling steps (pivots and offsets stay
// in the local transform only). Everything read from a file went through
// single precision on its way.
#pragma once

#include "TaFBXScene/TaFBXAnimation.h"
#include "TaFBXScene/TaFBXMatrix.h"
#include "TaFBXScene/TaFBXObject.h"

#include <vector>

class CTaFBXAnimCurve;
class CTaFBXAnimLayer;
class CTaFBXManager;
class CTaFBXMesh;
class CTaFBXNode;
class CTaFBXScene;
class CTaFBXSurfaceMaterial;

// Attribute types; the values are those the importers' logs and tables name.
enum ETaFBXAttributeType : int32_t
{
    e_fbx_attribute_unknown = 0,
    e_fbx_attribute_null = 1,
    e_fbx_attribute_marker = 2,
    e_fbx_attribute_skeleton = 3,
    e_fbx_attribute_mesh = 4,
    e_fbx_attribute_nurbs = 5,
    e_fbx_attribute_patch = 6,
    e_fbx_attribute_camera = 7,
    e_fbx_attribute_camera_stereo = 8,
    e_fbx_attribute_camera_switcher = 9,
    e_fbx_attribute_light = 10,
    e_fbx_attribute_optical_reference = 11,
    e_fbx_attribute_optical_marker = 12,
    e_fbx_attribute_nurbs_curve = 13,
    e_fbx_attribute_trim_nurbs_surface = 14,
    e_fbx_attribute_boundary = 15,
    e_fbx_attribute_nurbs_surface = 16,
    e_fbx_attribute_shape = 17,
    e_fbx_attribute_lod_group = 18,
    e_fbx_attribute_subdiv = 19,
};

// Which pivot set a transform query reads. Only the source set exists here;
// the parameter is kept so that callers say which one they mean.
enum ETaFBXPivotSet : int32_t
{
    e_fbx_pivot_source = 0,
    e_fbx_pivot_destination = 1,
};

class CTaFBXNodeAttribute : public CTaFBXObject
{
public:
    // Any type but a mesh (CTaFBXMesh::Create makes meshes; asked for one here,
    // this makes a mesh too).
    static CTaFBXNodeAttribute* Create(CTaFBXScene* scene, ETaFBXAttributeType type, const char* name);

    ETaFBXAttributeType GetAttributeType() const { return m_type; }
    CTaFBXScene* GetScene() const { return m_pScene; }
    // The nodes that carry the attribute, in the order they took it.
    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    CTaFBXNode* GetNode(int index = 0) const;

protected:
    CTaFBXNodeAttribute(CTaFBXScene* scene, ETaFBXAttributeType type, const char* name)
        : CTaFBXObject(name), m_type(type), m_pScene(scene)
    {
    }

private:
    friend class CTaFBXNode;

    ETaFBXAttributeType m_type;
    CTaFBXScene* m_pScene;
    std::vector<CTaFBXNode*> m_nodes;
};

// One step of a node's pivot chain as the reader gives it: the steps
// multiply, first step first, into the node's local transform.
enum ETaFBXChainStep : int32_t
{
    e_fbx_step_translation = 0, // animated by the node's "_Translation" helper channel
    e_fbx_step_rotation = 1,    // "_Rotation"
    e_fbx_step_scaling = 2,     // "_Scaling"
    e_fbx_step_fixed = 3,       // pivots, offsets, pre- and post-rotation
    e_fbx_step_node = 4,        // the node's own transform at the chain's end
};

struct STaFBXChainStep
{
    ETaFBXChainStep Kind = e_fbx_step_fixed;
    CTaFBXMatrix Matrix;
};

class CTaFBXNode : public CTaFBXObject
{
public:
    static CTaFBXNode* Create(CTaFBXScene* scene, const char* name);

    CTaFBXScene* GetScene() const { return m_pScene; }
    CTaFBXManager* GetFbxManager() const;

    // Hierarchy. AddChild refuses null, the node itself, a node of another
    // scene, one that already has a parent, and any ancestor (no cycles).
    CTaFBXNode* GetParent() const { return m_pParent; }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CTaFBXNode* GetChild(int index) const;
    bool AddChild(CTaFBXNode* child);

    // Attributes; the first added is the default one.
    int GetNodeAttributeCount() const { return static_cast<int>(m_attributes.size()); }
    CTaFBXNodeAttribute* GetNodeAttributeByIndex(int index) const;
    CTaFBXNodeAttribute* GetNodeAttribute() const { return GetNodeAttributeByIndex(0); }
    bool AddNodeAttribute(CTaFBXNodeAttribute* attribute);
    // Replaces the default attribute (adds it when there is none).
    void SetNodeAttribute(CTaFBXNodeAttribute* attribute);
    // The default attribute when it is a mesh, else null.
    CTaFBXMesh* GetMesh() const;

    // Material slots, in slot order.
    int GetMaterialCount() const { return static_cast<int>(m_materials.size()); }
    CTaFBXSurfaceMaterial* GetMaterial(int index) const;
    // Appends a slot; returns its index (-1 for null).
    int AddMaterial(CTaFBXSurfaceMaterial* material);

    // Local transform values: translation, Euler rotation (degrees) and scaling.
    CTaFBXVector4 GetLclTranslation() const { return m_lclTranslation; }
    CTaFBXVector4 GetLclRotation() const { return m_lclRotation; }
    CTaFBXVector4 GetLclScaling() const { return m_lclScaling; }
    // Sets the three values and the local transform made of them.
    void SetLocalTRS(const CTaFBXVector4& t, const CTaFBXVector4& r, const CTaFBXVector4& s);
    // Sets the local transform as it stands (pivots included) with the values
    // that describe it; the reader uses it for folded node chains.
    void SetLocalTransform(const CTaFBXMatrix& local, const CTaFBXVector4& t, const CTaFBXVector4& r,
                           const CTaFBXVector4& s);
    // Sets the local transform; the three values are read back from it.
    void SetLocalTransform(const CTaFBXMatrix& local);

    // Default-pose transforms.
    const CTaFBXMatrix& EvaluateLocalTransform() const { return m_local; }
    // Parent's global times the local transform, root to node.
    CTaFBXMatrix EvaluateGlobalTransform() const;
    // Transforms at a time of the scene's first animation stack: a node channel
    // gives the whole local transform; otherwise the node's pivot chain with
    // each animated step taken from its channel; a node without animation (or
    // a scene without stacks) has its default pose. The global transform is
    // the parents' product, the geometric transform left out.
    CTaFBXMatrix EvaluateLocalTransform(CTaFBXTime time) const;
    CTaFBXMatrix EvaluateGlobalTransform(CTaFBXTime time) const;

    // The curve of LclTranslation, LclRotation or LclScaling for channel "X",
    // "Y" or "Z" on the layer, or null (curves are never created here).
    CTaFBXAnimCurve* GetCurve(const CTaFBXAnimLayer* layer, ETaFBXTransformProperty property,
                              const char* channel) const;

    // The pivot chain the local transform was folded from (empty for nodes
    // without one); the reader sets it.
    const std::vector<STaFBXChainStep>& GetChain() const { return m_chain; }
    void SetChain(const std::vector<STaFBXChainStep>& chain) { m_chain = chain; }

    // Geometric transform of the node's attribute.
    CTaFBXVector4 GetGeometricTranslation(ETaFBXPivotSet set = e_fbx_pivot_source) const { return m_geoTranslation; }
    CTaFBXVector4 GetGeometricRotation(ETaFBXPivotSet set = e_fbx_pivot_source) const { return m_geoRotation; }
    CTaFBXVector4 GetGeometricScaling(ETaFBXPivotSet set = e_fbx_pivot_source) const { return m_geoScaling; }
    void SetGeometricTranslation(const CTaFBXVector4& t) { m_geoTranslation = t; }
    void SetGeometricRotation(const CTaFBXVector4& r) { m_geoRotation = r; }
    void SetGeometricScaling(const CTaFBXVector4& s) { m_geoScaling = s; }
    // SetTRS of the three geometric values.
    CTaFBXMatrix GetGeometricTransform() const { return CTaFBXMatrix(m_geoTranslation, m_geoRotation, m_geoScaling); }

    // True when the file marked the node as a plain Null (a group node).
    bool IsNull() const { return m_isNull; }
    void SetIsNull(bool isNull) { m_isNull = isNull; }

private:
    CTaFBXNode(CTaFBXScene* scene, const char* name) : CTaFBXObject(name), m_pScene(scene) {}

    CTaFBXScene* m_pScene;
    CTaFBXNode* m_pParent = nullptr;
    std::vector<CTaFBXNode*> m_children;
    std::vector<CTaFBXNodeAttribute*> m_attributes;
    std::vector<CTaFBXSurfaceMaterial*> m_materials;
    CTaFBXMatrix m_local;
    std::vector<STaFBXChainStep> m_chain;
    CTaFBXVector4 m_lclTranslation{0.0, 0.0, 0.0, 1.0};
    CTaFBXVector4 m_lclRotation{0.0, 0.0, 0.0, 0.0};
    CTaFBXVector4 m_lclScaling{1.0, 1.0, 1.0, 1.0};
    CTaFBXVector4 m_geoTranslation{0.0, 0.0, 0.0, 1.0};
    CTaFBXVector4 m_geoRotation{0.0, 0.0, 0.0, 0.0};
    CTaFBXVector4 m_geoScaling{1.0, 1.0, 1.0, 1.0};
    bool m_isNull = false;
};
