// CTaMovable: an object with a placement -- a transform relative to an
// optional parent movable, the resulting world matrix, its child movables and
// three editor flags (selected, frozen, hidden). Every placeable kind derives
// from it: points, cameras, collision segments and shapes, paths, prefab
// instances, primitives and, through CTaLayerObject, every drawable kind.
//
// The hierarchy: a child's world matrix is its transform's matrix x its
// parent's world matrix. Every placement setter recomputes at once, top-down
// (a parent before its children, siblings in insertion order): there is no
// dirty flag and no deferred update. A setter's final bool makes the update
// recursive; without it the children keep stale world matrices until they
// are updated themselves. Every setter ends with the transform's update,
// UpdateWorldTM(recursive) and UpdateCallBack(type), in that order; the
// callback travels down to every descendant.
//
// Linking: AddChild lists the child and points it at its parent; cycles (the
// object itself, an ancestor) and null are refused. An object stands in the
// child list of its own parent at most. RemoveChild and UnLink without
// clearing, or SetParent alone, leave a child that points at a parent that
// does not list it; AddChild and SetParent restore a consistent state.
//
// Ownership: the children are owned through their managers: Release destroys
// each through the pooled object manager of its kind. The parent is not owned.
//
// Costs about 300 bytes plus the child array (allocated with the first child).
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "scene/TaObject.h"
#include "scene/TaTransform.h"

class CTaMovable : public CTaObject
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaMovable;

    // What changed, handed to UpdateCallBack.
    enum EUpdateType : int32_t
    {
        e_update_position = 0,
        e_update_rotation = 1,
        e_update_scale = 2,
        e_update_matrix = 3, // the matrix was set as a whole (SetWorldTM)
    };

    // Unlinked, flags false, identity transform (axis flags 7 unless given)
    // and identity world matrix.
    CTaMovable(const CTaIdentifier& pool, const CTaIdentifier& name);
    CTaMovable(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags flags);
    // Then the masked position, the masked angles and the scale are applied
    // in this order, each with its update and callback (types 0, 1, 2).
    CTaMovable(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags flags, const CTaVector3& position,
               const CTaEulerAngles& rotation, const CTaVector3& scale);
    // The object part, the three flags, the transform and the world matrix;
    // no parent, no children.
    CTaMovable(const CTaMovable& other);
    // The object part and the transform; parent, children, flags and world
    // matrix are kept.
    CTaMovable& operator=(const CTaMovable& other);
    // CTaMovable::Release, then the members.
    ~CTaMovable() override;

    // Size in bytes of one movable.
    static int GetMemoryUsage() { return static_cast<int>(sizeof(CTaMovable)); }

    // --- overridden slots -------------------------------------------------------
    // Destroys every child through its manager, leaves the parent's child
    // list, then CTaObject::Release.
    void Release() override;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The object's members, then "Transform" (a heading), "position",
    // "rotation" and "scale", whose setters act as the relative setters.
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // The saved values back, then UpdateWorldTM(true).
    void ResetVariables() override;
    CTaObject* Copy(const CTaIdentifier& name) const override;
    CTaObject* Duplicate() const override;
    // Out of the manager with every descendant; with `unlink`, also out of
    // the parent (keeping the world placement).
    void RemoveObjectFromEngine(bool unlink) override;
    // Into the manager with every descendant.
    void AddObjectIntoEngine() override;
    // The name, the placement, then the child nodes (see TaMovable.cpp).
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    // The name and data sets, the nine placement attributes, one child node
    // per child named by its type identifier.
    bool SerializeTo(CTaScriptTreeNode* node) override;
    // SetIdentifier(name), which updates the name text.
    void RenameObject(const CTaIdentifier& name) override;
    void DuplicateDataSets(const CTaObject& other) override;
    bool IsMovable() const override { return true; }

    // --- slots 32 to 36 ---------------------------------------------------------
    // With a parent: parent->AddChild(this, keepWorld); with null: leaves the
    // current parent keeping the world placement. True.
    virtual bool Link(CTaMovable* parent, bool keepWorld);
    // Unless parent is null or this object: out of parent's child list and,
    // with clearParent, SetParent(null, true). True.
    virtual bool UnLink(CTaMovable* parent, bool clearParent);
    // The transform's update, world := transform x parent world, then every
    // direct child recursively when asked.
    virtual void UpdateWorldTM(bool recursive);
    // A hook no engine kind fills.
    virtual void UpdatePosition() {}
    // Passes the notification to every direct child. Kinds that react call
    // this base first.
    virtual void UpdateCallBack(EUpdateType type);

    // --- relative placement -----------------------------------------------------
    // A disabled component becomes 0. Type 0.
    void SetRelativePosition(const CTaVector3& position, bool recursive);
    void SetRelativePosition(float x, float y, float z, bool recursive);
    // x and y as above; z keeps its value when Z is enabled, else 0. Type 0.
    void SetRelativePosition2(float x, float y, bool recursive);
    void SetRelativePosition2(const CTaVector2& position, bool recursive);
    // Masked angles. Type 1.
    void SetRelativeRotation(const CTaEulerAngles& rotation, bool recursive);
    void SetRelativeRotation(float x, float y, float z, bool recursive);
    // Unmasked. Type 2.
    void SetRelativeScale(const CTaVector3& scale, bool recursive);
    void SetRelativeScale(float x, float y, float z, bool recursive);
    // A disabled component adds 0. Type 0.
    void Translate(const CTaVector3& delta, bool recursive);
    // x and y, unmasked. Type 0.
    void Translate(const CTaVector2& delta, bool recursive);
    // In the object's own frame. Type 1.
    void Rotate(const CTaEulerAngles& delta, bool recursive);
    // Minus local Y along the direction, Z up. Type 1.
    void SetDirection(const CTaVector3& direction, bool recursive);

    // --- world placement --------------------------------------------------------
    // Brought into the parent's space by the inverse of its world matrix,
    // then masked. Type 0.
    void SetWorldPosition(const CTaVector3& position, bool recursive);
    void SetWorldPosition(float x, float y, float z, bool recursive);
    // Keeps the current world z. Type 0.
    void SetWorldPosition2(float x, float y, bool recursive);
    void SetWorldPosition2(const CTaVector2& position, bool recursive);
    // Relative to the parent's own transform rotation (not its world
    // rotation): a grandparent's rotation is not taken out. Type 1.
    void SetWorldRotation(const CTaEulerAngles& rotation, bool recursive);
    void SetWorldRotation(float x, float y, float z, bool recursive);
    // Divided component-wise by the parent's relative scale; unmasked. Type 2.
    void SetWorldScale(const CTaVector3& scale, bool recursive);
    void SetWorldScale(float x, float y, float z, bool recursive);
    // The matrix taken relative to the parent; locks the transform. Type 3.
    void SetWorldTM(const CTaMatrix44& m, bool recursive);
    // The transform back to its defaults and unlocked (axis flags kept), then
    // UpdateWorldTM(true); no callback.
    void ResetTransform();

    // --- reading the placement (no side effects) --------------------------------
    CTaTransform& GetTransform() { return m_transform; }
    const CTaTransform& GetTransform() const { return m_transform; }
    const CTaVector3& GetRelativePosition() const { return m_transform.GetPosition(); }
    // X and Y of the relative position.
    CTaVector2 GetRelativePosition2() const { return m_transform.GetPosition2(); }
    const CTaEulerAngles& GetRelativeRotation() const { return m_transform.GetRotation(); }
    const CTaVector3& GetRelativeScale() const { return m_transform.GetScale(); }
    const CTaMatrix44& GetWorldTM() const { return m_worldTM; }
    CTaVector3 GetWorldPosition() const { return m_worldTM.getTranslation(); }
    CTaVector2 GetWorldPosition2() const { return CTaVector2(m_worldTM.m[12], m_worldTM.m[13]); }
    // Lengths of the world matrix's first three rows over all four elements.
    CTaVector3 GetWorldScale() const;
    // The angles of the world matrix with its rows normalised.
    CTaEulerAngles GetWorldRotation() const;
    // The local direction (the transform's), not the world one.
    CTaVector3 GetDirection() const { return m_transform.GetDirection(); }

    // --- hierarchy --------------------------------------------------------------
    CTaMovable* GetParent() const { return m_pParent; }
    const CTaArray<CTaMovable*>& GetChildArray() const { return m_aChildren; }
    // Direct children, or all descendants.
    int GetChildCount(bool recursive) const;
    // Null outside 0..count-1.
    CTaMovable* GetChild(int index) const;
    // Pre-order: each child, then its subtree when recursive, then the next sibling.
    CTaMovable* FindChild(const CTaIdentifier& name, bool recursive) const;
    // Appends the children in the same pre-order.
    void GetChildArray(CTaArray<CTaMovable*>& out, bool recursive) const;
    // False for null. Recursive: this object is an ancestor of the candidate
    // (by parent pointers); otherwise the candidate is in the child list.
    bool HasChild(const CTaMovable* candidate, bool recursive) const;
    // Lists the child and sets its parent (see TaMovable.cpp). Null, this
    // object, a non-movable, a present child and an ancestor are refused.
    void AddChild(CTaMovable* child, bool keepWorld);
    // Unless null or this object: out of the list; with clearParent, the
    // child's SetParent(null, true).
    void RemoveChild(CTaMovable* child, bool clearParent);
    // Every child that is not a point leaves, keeping its world placement;
    // points stay. The argument changes nothing.
    void RemoveAllChild(bool clearParent);
    // Sets the parent pointer; the new parent's list is not touched, the
    // former parent's list lets this object go. With keepWorld the world
    // placement is kept, else the relative one. A parent that is this object
    // or one of its descendants is refused.
    void SetParent(CTaMovable* parent, bool keepWorld);
    // Does nothing.
    void DuplicateChild(CTaMovable* child);

    // --- editor flags -----------------------------------------------------------
    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    void ToggleSelection() { m_bSelected = !m_bSelected; }
    bool IsFrozen() const { return m_bFrozen; }
    void SetFrozen(bool frozen) { m_bFrozen = frozen; }
    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }

    // --- names ------------------------------------------------------------------
    // The names from the root down to this object joined by ".".
    void GetDecomposeObjectName(TTaString<char>& out) const;
    // Leaves the object unchanged.
    void ChangeDataSetReference(const CTaObject* other);

    // --- point owners -----------------------------------------------------------
    // How an owner kind ("collision_shape", "collision_segment", "path") takes
    // a point read as one of its child nodes. The owner kinds register their
    // handler when their managers start, so that this layer needs none of
    // their classes; without a handler a point read from a node is only a child.
    typedef void (*PointOwnerHandler)(CTaMovable* owner, CTaMovable* point);
    static void SetPointOwnerHandler(const CTaIdentifier& ownerType, PointOwnerHandler handler);
    static PointOwnerHandler GetPointOwnerHandler(const CTaIdentifier& ownerType);

protected:
    // Names, data sets and registration of a fresh copy made by a kind's
    // Duplicate; returns the copy.
    CTaObject* FinishDuplicate(CTaMovable* copy) const;
    // Ends a placement setter: the transform's update, ours, the callback.
    void EndPlacement(bool recursive, EUpdateType type);

private:
    CTaMovable* m_pParent;
    CTaArray<CTaMovable*> m_aChildren;
    bool m_bSelected;
    bool m_bFrozen;
    bool m_bHidden;
    CTaTransform m_transform;
    CTaMatrix44 m_worldTM;
};
