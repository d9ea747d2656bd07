// CTaObject: the base of every level object (entities, cameras, lights,
// dummies, paths, points, prefab instances, primitives). It adds to the
// managed base what a placed object needs whether or not it moves: the pool
// that owns it, its name as text, the data-set instances attached to it,
// persistence of the name and the data sets on script-tree nodes,
// registration with the pooled object manager of its kind, duplication, type
// queries and a point interface for the kinds that own points.
//
// Ownership: an object's manager creates, owns and deletes it (DestroyObject
// calls Release, then deletes); an object never deletes itself. The object
// owns its data-set instances (and, through them, their components).
//
// The virtual operations stand in a fixed order (slots 0 to 10 come from
// CTaManaged); every concrete kind overrides the type and manager
// identifiers, its type record and published members, Copy and Duplicate,
// SerializeFrom and SerializeTo (calling its base first) and
// CanSerializeItSelf.
//
// Every object holds a pick id of its own (scene/TaPickIdRegistry.h).
//
// Costs two arrays that allocate on first use, a name text and an identifier.
// Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaManaged.h"
#include "core/TaReflectionInformation.h"
#include "core/TaReflectionInformationSnapShot.h"
#include "core/TaRtti.h"
#include "core/TaRttiRecords.h"
#include "core/TaString.h"
#include "scene/TaTransform.h"

#include <cstdint>

class CTaDataSetInstance;
class CTaPoint;
class CTaScriptTreeNode;
class CTaVector3;
class CTaEulerAngles;

class CTaObject : public CTaManaged
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaObject;

    // The first identifier is always the pool, the second the name. The name
    // text is the name's registered text.
    CTaObject(const CTaIdentifier& pool, const CTaIdentifier& name);
    // The same; the flags are for the movable part.
    CTaObject(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags flags);
    // The same, but the name text stays empty; the placement is for the
    // movable part.
    CTaObject(const CTaIdentifier& pool, const CTaIdentifier& name, ETaAxisFlags flags, const CTaVector3& position,
              const CTaEulerAngles& rotation, const CTaVector3& scale);
    // Identifier, pool and name text copied; no snapshots, no data sets (those
    // are copied by DuplicateDataSets only); not destroyable from the SDK.
    CTaObject(const CTaObject& other);
    // The managed part (snapshots of the base and identifier) and the pool;
    // name text, data sets and flag are not copied.
    CTaObject& operator=(const CTaObject& other);
    // CTaObject::Release, then the members.
    ~CTaObject() override;

    // --- slots 1 to 10 --------------------------------------------------------
    // Deletes every data-set instance and empties the list.
    void Release() override;
    // Stores the identifier and sets the name text to its registered text.
    void SetIdentifier(const CTaIdentifier& identifier) override;
    const CTaIdentifier& GetPoolIdentifier() const override { return m_poolIdentifier; }
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // "Object Name" (a heading) and "Identifier" (the name text, read-only).
    const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const override;
    // Appends one snapshot per published member to the object's own list
    // (never cleared first: two saves keep two snapshots per member).
    void SaveVariables() override;
    // BackUp on every snapshot of the object's list, oldest first.
    void ResetVariables() override;

    // --- slots 11 to 31 -------------------------------------------------------
    // A new object of the same kind named `name` (this one's name when `name`
    // is the empty identifier) with duplicated data sets, registered nowhere.
    // The plain object: null.
    virtual CTaObject* Copy(const CTaIdentifier& name) const;
    // The same under a fresh automatic name, registered with the manager in
    // this object's pool. The plain object: null.
    virtual CTaObject* Duplicate() const;
    // Takes the object out of its manager (not deleted) and unregisters the
    // components of its data sets; the flag is for the movables.
    virtual void RemoveObjectFromEngine(bool unlink);
    // Gives the object to its manager (once) and registers its components.
    virtual void AddObjectIntoEngine();
    // Reads the name: "name" folded to lower case (A to Z), through
    // RenameObject; a missing or empty "name" changes nothing. Always true.
    virtual bool SerializeFrom(CTaScriptTreeNode* node);
    // Writes "name" and, only with data sets, a "data_set_list" child.
    virtual bool SerializeTo(CTaScriptTreeNode* node);
    // The plain object does nothing (movables rename themselves).
    virtual void RenameObject(const CTaIdentifier& name);
    virtual void SetPoolIdentifier(const CTaIdentifier& pool) { m_poolIdentifier = pool; }
    // Replaces the data sets by copies of other's, then generates their components.
    virtual void DuplicateDataSets(const CTaObject& other);
    virtual bool IsPoint() const { return false; }
    virtual bool HasPoint() const { return false; }
    virtual bool IsMovable() const { return false; }
    virtual bool IsLayerObject() const { return false; }
    virtual bool GetPointArray(CTaArray<CTaObject*>& points) const;
    virtual bool GetPointArray(CTaArray<CTaPoint*>& points) const;
    virtual void SetPoint(CTaPoint* point, int index);
    virtual CTaPoint* GetPoint(int index) const;
    virtual void RemovePoint(CTaPoint*& point, bool destroy);
    virtual void RemovePoint(int index, bool destroy);
    virtual void SerializePointFrom(CTaScriptTreeNode* node);
    // True for the kinds written as nodes of their own.
    virtual bool CanSerializeItSelf() const { return false; }

    // --- data sets --------------------------------------------------------------
    int GetDataSetCount() const { return m_aDataSets.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaDataSetInstance* GetDataSet(int index) const { return m_aDataSets[index]; }
    // A new empty instance associated with this object, appended.
    CTaDataSetInstance* CreateDataSet();
    // Associates the instance with this object and appends it (no duplicate check).
    void AddDataSet(CTaDataSetInstance* instance);
    // By the identifier of the instance name; null for the empty identifier.
    CTaDataSetInstance* FindDataSetInstance(const CTaIdentifier& name) const;
    // By the instance name as text, case-sensitive.
    CTaDataSetInstance* FindDataSetInstance(const TTaString<char>& name) const;
    // By the data set's own identifier.
    CTaDataSetInstance* FindDataSetInstanceByType(const CTaIdentifier& dataSet) const;
    // The first instance whose plugin has that identifier and whose data-set
    // definition names that component; instances without either are skipped.
    CTaDataSetInstance* FindDataSetInstanceByComponentType(const CTaIdentifier& plugin,
                                                           const CTaIdentifier& component) const;
    // Takes the named instance out (order kept) and hands it to the caller,
    // unassociated; null when none.
    CTaDataSetInstance* TakeDataSetInstance(const TTaString<char>& name);
    // The same without returning it: the instance is not deleted (the
    // editor's undo keeps such instances and gives them back with AddDataSet).
    void RemoveDataSetInstance(const TTaString<char>& name);
    // Removes and deletes the instance at index; any other index does nothing.
    void RemoveDataSetInstance(int index);
    // Removes and deletes every instance, last first.
    void RemoveAllDataSetInstance();
    // Each instance generates its component for this object, in order.
    void GenerateComponent();
    // Reads a "data_set_list" node: each "data_set" child fills the instance
    // of its "instance_name", created when missing. Any other node: nothing.
    // Always true.
    bool SerializeDataSetFrom(CTaScriptTreeNode* node);

    // --- other ------------------------------------------------------------------
    const TTaString<char>& GetObjectName() const { return m_sObjectName; }
    // The first published member of that identifier, copied into out.
    bool FindReflectionInformation(const CTaIdentifier& identifier, CTaReflectionInformation& out) const;
    // The object's pick id (CTaPickIdRegistry), non-zero for its life.
    uint32_t GetPickId() const { return m_uPickId; }
    bool IsDestroyableFromSdk() const { return m_bDestroyableFromSdk; }
    void SetDestroyableFromSdk(bool destroyable) { m_bDestroyableFromSdk = destroyable; }

    const CTaArray<CTaReflectionInformationSnapShot>& GetSnapShots() const { return m_aSnapShots; }

protected:
    void SetObjectName(const TTaString<char>& name) { m_sObjectName = name; }

private:
    // Clears the instance's object and removes it from the list (order kept).
    void DetachDataSet(int index);

    CTaArray<CTaReflectionInformationSnapShot> m_aSnapShots;
    TTaString<char> m_sObjectName;
    CTaIdentifier m_poolIdentifier;
    CTaArray<CTaDataSetInstance*> m_aDataSets;
    bool m_bDestroyableFromSdk;
    // Taken at construction (copies take their own), given back by the destructor.
    uint32_t m_uPickId;
};
