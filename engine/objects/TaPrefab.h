// CTaPrefab: a prefab instance, a movable placed in a level whose children
// are copies of the template objects of a prefab resource
// (objects/TaPrefabResource.h). The instance records, for every child, the
// identifier of the resource object it was copied from, so that saving can
// keep only the values the instance changes, data-set references can be
// rebound, and an instance can be copied or duplicated.
//
// The instance is owned by its pool of the prefab manager
// (objects/TaPrefabManager.h); its children live in the pools of their own
// managers; the records point at them without owning them. The resource must
// outlive its instances (they keep a plain pointer).
//
// A prefab that nests itself, directly or through other prefabs, would be
// copied without end: while a resource's children are being built (or its
// file read) it is marked busy, and an instance of a busy resource is built
// without children, with the cycle logged under the prefab's name.
//
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "scene/TaMovable.h"

class CTaLayer;
class CTaPrefabResource;
class CTaScriptTreeNode;

// One record of an instance: the identifier of a resource object and the
// instance's child made from it (not owned). The empty identifier maps a
// child that did not come from the resource.
struct SResourceIdentifierToChildInstance
{
    CTaIdentifier identifier;
    CTaMovable* child = nullptr;
};

class CTaPrefab : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaPrefab;

    // Identity transform, no layer; children and data sets from the resource.
    CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource);
    // The same, then the layer is set and SetChildLayer runs.
    CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource, CTaLayer* layer);
    // The given transform; the layer set before the children are made.
    CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource, CTaLayer* layer,
              const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale);
    // Transform, layer and data sets as above, but no children; the movables
    // are not read.
    CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaIdentifier& resource, CTaLayer* layer,
              const CTaVector3& position, const CTaEulerAngles& rotation, const CTaVector3& scale,
              CTaArray<CTaMovable*> movables);
    // Built from a "prefab" node of a level or prefab file: the children the
    // node mentions, in the engine at once (see TaPrefabSerialize.cpp).
    CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, CTaScriptTreeNode* node);
    // Movable, layer, resource and a copy of the records.
    CTaPrefab& operator=(const CTaPrefab& other);
    ~CTaPrefab() override;

    // --- object slots -----------------------------------------------------------
    void Release() override;
    const CTaIdentifier& GetTypeIdentifier() const override;
    const CTaIdentifier& GetManagerIdentifier() const override;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // A new instance with children made anew from the resource, the name
    // (unless empty) and copies of this instance's data sets; in no pool.
    CTaObject* Copy(const CTaIdentifier& name) const override;
    // A registered instance mirroring this one's current children.
    CTaObject* Duplicate() const override;
    void RemoveObjectFromEngine(bool unlink) override;
    void AddObjectIntoEngine() override;
    bool SerializeFrom(CTaScriptTreeNode* node) override;
    bool SerializeTo(CTaScriptTreeNode* node) override;
    void RenameObject(const CTaIdentifier& name) override;
    bool CanSerializeItSelf() const override { return true; }

    // --- resource and layer -----------------------------------------------------
    CTaPrefabResource* GetPrefabResource() const { return m_pResource; }
    // The resource's identifier, or the empty identifier without a resource.
    CTaIdentifier GetPrefabResourceIdentifier() const;
    CTaLayer* GetPrefabLayer() const { return m_pLayer; }
    // Stores the layer, then SetChildLayer.
    void SetPrefabLayer(CTaLayer* layer);
    // The layer handed to the direct children by kind (see TaPrefab.cpp).
    void SetChildLayer() const;
    // Kept for the editor's calls; they do nothing.
    void ChangeOverloadedValues(CTaScriptTreeNode*) {}
    void SetPrefabResource(CTaPrefabResource*) {}

    // --- records ----------------------------------------------------------------
    int GetResourceIdentifierToChildInstanceCount() const { return m_aRecords.GetCount(); }
    const SResourceIdentifierToChildInstance& GetResourceIdentifierToChildInstance(int index) const
    {
        return m_aRecords[index];
    }
    // The child of the first record with that identifier, or null.
    CTaMovable* FindChildByIdentifierResource(const CTaIdentifier& identifier) const;
    // The identifier of the first record of that child, or the empty identifier.
    CTaIdentifier GetIdentifierResourceByChild(const CTaMovable* child) const;
    // Whether some record's child has that name.
    bool ChildExists(const CTaIdentifier& name) const;
    // base + "_" + n in three digits (wider past 999), the first that names
    // no object of the top pool and no child of this instance. Any length.
    CTaIdentifier GeneratePrefabObjectIdentifier(const CTaIdentifier& base) const;
    // Appended unchanged.
    void AddChildIntoPrefab(const SResourceIdentifierToChildInstance& record) { m_aRecords.Add(record); }
    // The first record of that child goes; the child stays linked.
    void RemoveChildFromPrefab(const CTaMovable* child);

    // --- data sets --------------------------------------------------------------
    // A copy of each of the resource's data sets, associated with it. Null: nothing.
    void GenerateDataSetFromPrefabResource(const CTaPrefabResource* resource);
    // Object entries naming a resource object are bound to the child made
    // from it; then the movable's children, recursively.
    void RenamePrefabDataSetValueFromResource(CTaMovable* movable) const;
    // Object entries bound to a descendant of source are bound to this
    // instance's counterpart; then movable's children, recursively.
    void RenameDuplicatedPrefabDataSetValue(const CTaPrefab* source, CTaMovable* movable) const;

    // --- writing (TaPrefabSerialize.cpp) ---------------------------------------------
    // Appends "prefab_child_resource_identifier" to each child node of node.
    void AddChildResourceIdentifierInNode(CTaScriptTreeNode* node) const;
    // Takes out of node the values equal to the resource file's (root).
    void RemoveUnOverloadedValues(CTaScriptTreeNode* node, CTaScriptTreeNode* root) const;

    // The resources whose children are being built or whose file is being
    // read, innermost last; an instance of one of them gets no children.
    static bool IsResourceBusy(const CTaPrefabResource* resource);
    static void PushBusyResource(const CTaPrefabResource* resource);
    static void PopBusyResource(const CTaPrefabResource* resource);

protected:
    // Movable copied (no parent, no children); layer and resource shared;
    // records empty; children and data sets made anew from the resource.
    CTaPrefab(const CTaPrefab& other);

private:
    // The copy, with or without the children of the resource (Duplicate
    // makes its own).
    CTaPrefab(const CTaPrefab& other, bool withChildren);
    // The node constructor; a node without "prefab_resource_identifier" (a
    // nested instance whose identifier equalled its template's and so was
    // not written) takes the fallback resource.
    CTaPrefab(const CTaIdentifier& pool, const CTaIdentifier& name, CTaScriptTreeNode* node,
              CTaPrefabResource* fallback);
    // The resource looked up by identifier (loaded on demand), or null.
    static CTaPrefabResource* FindResource(const CTaIdentifier& resource);
    // Children from the resource objects, under parent (see TaPrefab.cpp).
    void CreateObjects(const CTaArray<CTaMovable*>& objects, CTaMovable* parent);
    // Children from the resource objects that a "prefab" node mentions.
    void CreateObjects(const CTaArray<CTaMovable*>& objects, CTaMovable* parent, CTaScriptTreeNode* node);
    // The children of the resource, unless it nests itself (logged).
    void BuildChildren();
    // True, and logged, when this instance's resource is busy: it contains
    // itself (directly or through other prefabs), and copying it would
    // never end.
    bool NestsItself() const;
    // A copy of one resource object under a unique name, or null.
    CTaMovable* CopyTemplate(CTaMovable* object, CTaMovable* parent);

    CTaLayer* m_pLayer = nullptr;
    CTaPrefabResource* m_pResource = nullptr;
    CTaArray<SResourceIdentifierToChildInstance> m_aRecords;
};
