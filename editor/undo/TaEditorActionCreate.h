// The creation actions: each builds its engine object when it is constructed
// (in the pool "global" unless told otherwise, under the given name, a layer
// set on the object without joining it), puts the object into the engine and
// the editor on Do and takes it out again on Undo. The object manager makes
// them, performs them and leaves them in the action manager's saved slot; the
// creation tool adjusts them through the accessors while the user drags and
// records them with PushWithoutDo.
//
// Ownership: an action owns its object while the object is out of the scene
// (after construction and after Undo) and frees it then when deleted
// (Release, then delete); an object in the scene is never freed here.
#pragma once

#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB2.h"
#include "objects/TaBillboard.h"
#include "objects/TaCamera.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaPrefab.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystemInstance.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "render/TaBlendFunction.h"
#include "undo/TaEditorAction.h"

class CTaLayer;
class CTaMesh;
class CTaMeshDynamic;
class CTaObject;

class CTaEditorActionCreate : public CTaEditorAction
{
public:
    explicit CTaEditorActionCreate(const CTaIdentifier& name) : m_name(name) {}
    const CTaIdentifier& GetName() const { return m_name; }
    // The object built, in or out of the scene; null only after a failed read.
    virtual CTaObject* GetCreatedObject() const = 0;
    bool SerializeTo(CTaScriptTreeNode*) override { return false; }
    bool SerializeFrom(CTaScriptTreeNode*) override { return false; }

protected:
    // The selection and the explorers' selection emptied; the base property
    // sheet unbound when asked.
    static void ClearSelections(bool unbindSheet);

    CTaIdentifier m_name;
};

// The shared part of the per-kind actions: the object, its ownership, the Do
// and Undo shapes and the serialisation under the kind's node name.
template <class T>
class TTaEditorActionObjectCreate : public CTaEditorActionCreate
{
public:
    ~TTaEditorActionObjectCreate() override { FreeObject(); }
    CTaObject* GetCreatedObject() const override { return m_pObject; }
    // The object as its kind; null while the manager of its kind does not
    // hold it under its name in the pool "global".
    T* GetInEngine() const;
    // The relative position (recursive update).
    void SetPosition(const CTaVector3& position);
    // A node of the kind's name under parent, written by the object.
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    // A blank object of the kind reads itself from the node.
    bool SerializeFrom(CTaScriptTreeNode* node) override;

protected:
    TTaEditorActionObjectCreate(const CTaIdentifier& name, const char* nodeName)
        : CTaEditorActionCreate(name), m_nodeName(nodeName)
    {
    }
    // Frees an object that is out of the scene.
    void FreeObject();
    // A blank object of the kind (pool "global", the empty name).
    static T* MakeBlank();
    static const CTaIdentifier& PoolIdentifier() { return TAID::GetSingleton()->global; }
    // Clear the selections, base Do, into the engine, into the editor.
    void DoShape(bool clear, bool unbindSheet);
    // Clear the selections, base Undo, out of the editor, out of the engine.
    void UndoShape(bool clear, bool unbindSheet);

    T* m_pObject = nullptr;
    const char* m_nodeName;
};

class CTaEditorActionBillboardCreate : public TTaEditorActionObjectCreate<CTaBillboard>
{
public:
    CTaEditorActionBillboardCreate(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                                   const CTaBillboard::EBillboardType& type, CTaTexture* texture,
                                   CTaStringTableEntry* entry, CTaFont* font, const CTaVector2& size,
                                   const EBlendFunction& blend, const CTaBillboard::EBillboardFacing& facing,
                                   bool zSorted, const CTaRGBA<float>& colour);
    explicit CTaEditorActionBillboardCreate(CTaScriptTreeNode* node);
    CTaBillboard* GetBillboard() const { return GetInEngine(); }
    void Do() override { DoShape(true, true); }
    void Undo() override { UndoShape(true, true); }
};

class CTaEditorActionCameraCreate : public TTaEditorActionObjectCreate<CTaCamera>
{
public:
    CTaEditorActionCameraCreate(const CTaIdentifier& name, const CTaCamera::EType& type, const CTaVector3& position,
                                const CTaVector3& target, float zNear, float zFar, float fovY);
    explicit CTaEditorActionCameraCreate(CTaScriptTreeNode* node);
    CTaCamera* GetCamera() const { return GetInEngine(); }
    void SetTarget(const CTaVector3& target);
    // Into the scene, then into the camera list.
    void Do() override;
    // Out of the editor; the view goes back to the editor camera when it
    // looked through this one; out of the list, the kind map (camera and
    // target) and the engine; the menu refreshed.
    void Undo() override;
};

class CTaEditorActionCollisionSegmentCreate : public TTaEditorActionObjectCreate<CTaCollisionSegment>
{
public:
    CTaEditorActionCollisionSegmentCreate(const CTaIdentifier& name, const CTaVector2& p1, const CTaVector2& p2,
                                          float radius);
    explicit CTaEditorActionCollisionSegmentCreate(CTaScriptTreeNode* node);
    CTaCollisionSegment* GetCollisionSegment() const { return GetInEngine(); }
    void SetP1(const CTaVector2& position);
    void SetP2(const CTaVector2& position);
    // Into the engine; the end points (and so the segment) into the editor.
    void Do() override;
    void Undo() override { UndoShape(true, true); }
};

class CTaEditorActionCollisionShapeCreate : public TTaEditorActionObjectCreate<CTaCollisionShape>
{
public:
    CTaEditorActionCollisionShapeCreate(const CTaIdentifier& pool, const CTaIdentifier& name);
    explicit CTaEditorActionCollisionShapeCreate(CTaScriptTreeNode* node);
    CTaCollisionShape* GetCollisionShape() const { return GetInEngine(); }
    void Do() override { DoShape(false, false); }
    void Undo() override { UndoShape(true, true); }
};

class CTaEditorActionPathCreate : public TTaEditorActionObjectCreate<CTaPath>
{
public:
    CTaEditorActionPathCreate(const CTaIdentifier& pool, const CTaIdentifier& name);
    explicit CTaEditorActionPathCreate(CTaScriptTreeNode* node);
    CTaPath* GetPath() const { return GetInEngine(); }
    void Do() override;
    void Undo() override { UndoShape(true, true); }
};

class CTaEditorActionDummyAABB2Create : public TTaEditorActionObjectCreate<CTaDummyAABB2>
{
public:
    CTaEditorActionDummyAABB2Create(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                                    const CTaEulerAngles& rotation, const CTaVector3& scale);
    explicit CTaEditorActionDummyAABB2Create(CTaScriptTreeNode* node);
    CTaDummyAABB2* GetDummyAABB2() const { return GetInEngine(); }
    void SetAABB2(const CTaAABB2& box) { m_pObject->SetAABB(box); }
    void Do() override { DoShape(true, true); }
    void Undo() override { UndoShape(true, true); }
};

// The three dummies whose creation takes the same arguments and whose drag
// sets the scale.
template <class T>
class TTaEditorActionScaledDummyCreate : public TTaEditorActionObjectCreate<T>
{
public:
    void SetScale(const CTaVector3& scale) { this->m_pObject->SetRelativeScale(scale, true); }
    void Do() override { this->DoShape(true, true); }
    void Undo() override { this->UndoShape(true, true); }

protected:
    using TTaEditorActionObjectCreate<T>::TTaEditorActionObjectCreate;
};

class CTaEditorActionDummyAABB3Create : public TTaEditorActionScaledDummyCreate<CTaDummyAABB3>
{
public:
    CTaEditorActionDummyAABB3Create(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                                    const CTaEulerAngles& rotation, const CTaVector3& scale);
    explicit CTaEditorActionDummyAABB3Create(CTaScriptTreeNode* node);
    CTaDummyAABB3* GetDummyAABB3() const { return GetInEngine(); }
};

class CTaEditorActionDummyCircleCreate : public TTaEditorActionScaledDummyCreate<CTaDummyCircle>
{
public:
    CTaEditorActionDummyCircleCreate(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                                     const CTaEulerAngles& rotation, const CTaVector3& scale);
    explicit CTaEditorActionDummyCircleCreate(CTaScriptTreeNode* node);
    CTaDummyCircle* GetDummyCircle() const { return GetInEngine(); }
};

class CTaEditorActionDummySphereCreate : public TTaEditorActionScaledDummyCreate<CTaDummySphere>
{
public:
    CTaEditorActionDummySphereCreate(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                                     const CTaEulerAngles& rotation, const CTaVector3& scale);
    explicit CTaEditorActionDummySphereCreate(CTaScriptTreeNode* node);
    CTaDummySphere* GetDummySphere() const { return GetInEngine(); }
};

class CTaEditorActionEntity2Create : public TTaEditorActionObjectCreate<CTaEntity2>
{
public:
    CTaEditorActionEntity2Create(const CTaIdentifier& name, CTaLayer* layer, const CTaEntity2::EPivot& pivot,
                                 const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
                                 const CTaIdentifier& spriteLibrary, const CTaIdentifier& sprite,
                                 const EBlendFunction& blend, const CTaRGBA<float>& colour);
    explicit CTaEditorActionEntity2Create(CTaScriptTreeNode* node);
    CTaEntity2* GetEntity2() const { return GetInEngine(); }
    void Do() override { DoShape(true, false); }
    void Undo() override { UndoShape(true, true); }
};

class CTaEditorActionEntity3Create : public TTaEditorActionObjectCreate<CTaEntity3>
{
public:
    CTaEditorActionEntity3Create(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                                 const CTaEulerAngles& rotation, const CTaVector3& scale, CTaMesh* mesh);
    CTaEditorActionEntity3Create(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                                 const CTaEulerAngles& rotation, const CTaVector3& scale, CTaMeshDynamic* mesh);
    explicit CTaEditorActionEntity3Create(CTaScriptTreeNode* node);
    CTaEntity3* GetEntity3() const { return GetInEngine(); }
    const CTaIdentifier& GetMeshName() const { return m_meshName; }
    bool IsDynamicMesh() const { return m_bDynamic; }
    void Do() override { DoShape(true, false); }
    void Undo() override { UndoShape(true, false); }
    // The entity without its mesh, and the attribute "mesh".
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    // The entity without setting a mesh; "mesh" kept as the mesh name. True.
    bool SerializeFrom(CTaScriptTreeNode* node) override;

private:
    CTaIdentifier m_meshName;
    bool m_bDynamic = false;
};

class CTaEditorActionLightCreate : public TTaEditorActionObjectCreate<CTaLight>
{
public:
    CTaEditorActionLightCreate(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                               const CTaRGBA<float>& colour, float multiplier, float attenuationNear,
                               float attenuationFar);
    explicit CTaEditorActionLightCreate(CTaScriptTreeNode* node);
    CTaLight* GetLight() const { return GetInEngine(); }
    void SetAttenuationFar(float attenuationFar) { m_pObject->SetAttenuationFar(attenuationFar); }
    void Do() override { DoShape(true, true); }
    void Undo() override { UndoShape(true, true); }
};

class CTaEditorActionParticleSystemInstanceCreate : public TTaEditorActionObjectCreate<CTaParticleSystemInstance>
{
public:
    CTaEditorActionParticleSystemInstanceCreate(const CTaIdentifier& name, CTaLayer* layer,
                                                const CTaIdentifier& system, const CTaVector3& position,
                                                const CTaEulerAngles& rotation, const CTaVector3& scale);
    explicit CTaEditorActionParticleSystemInstanceCreate(CTaScriptTreeNode* node);
    CTaParticleSystemInstance* GetParticleSystemInstance() const { return GetInEngine(); }
    // Into the engine, started, into the editor.
    void Do() override;
    // Out of the editor and the engine; the selections stay.
    void Undo() override { UndoShape(false, false); }
};

class CTaEditorActionPrefabCreate : public TTaEditorActionObjectCreate<CTaPrefab>
{
public:
    CTaEditorActionPrefabCreate(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource,
                                CTaLayer* layer, const CTaVector3& position, const CTaEulerAngles& rotation,
                                const CTaVector3& scale);
    // No object: nothing is read.
    explicit CTaEditorActionPrefabCreate(CTaScriptTreeNode*);
    CTaPrefab* GetPrefab() const { return GetInEngine(); }
    void Do() override { DoShape(true, false); }
    void Undo() override { UndoShape(true, false); }
    // Nothing is written or read; true.
    bool SerializeTo(CTaScriptTreeNode*) override { return true; }
    bool SerializeFrom(CTaScriptTreeNode*) override { return true; }
};

class CTaEditorActionRulerCreate : public TTaEditorActionObjectCreate<CTaRuler>
{
public:
    // The rotation and scale are not used.
    CTaEditorActionRulerCreate(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                               const CTaEulerAngles& rotation, const CTaVector3& scale, const CTaRuler::EAxis& axis,
                               bool enabled);
    explicit CTaEditorActionRulerCreate(CTaScriptTreeNode* node);
    CTaRuler* GetRuler() const { return GetInEngine(); }
    void Do() override { DoShape(true, true); }
    void Undo() override { UndoShape(true, true); }
};

class CTaEditorActionTextZoneCreate : public TTaEditorActionObjectCreate<CTaTextZone>
{
public:
    // The font is found by name in the font manager; the text is "default text".
    CTaEditorActionTextZoneCreate(const CTaIdentifier& name, CTaLayer* layer, const CTaVector3& position,
                                  const CTaEulerAngles& rotation, const CTaVector3& scale, const CTaAABB2& box,
                                  const CTaTextZone::EAlign& align, bool flag, const CTaIdentifier& font,
                                  const CTaRGBA<float>& colour);
    explicit CTaEditorActionTextZoneCreate(CTaScriptTreeNode* node);
    CTaTextZone* GetTextZone() const { return GetInEngine(); }
    void SetAABB(const CTaAABB2& box) { m_pObject->SetAABB(box); }
    void Do() override { DoShape(true, true); }
    void Undo() override { UndoShape(true, true); }
};
