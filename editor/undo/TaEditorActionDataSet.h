// The data-set undo actions: attaching a new data-set instance to each of the
// selected objects, and detaching the instance of a name from each of them.
// Both keep the instances so that redo and undo give the objects back the
// very same instances. Ownership: the add action owns its instances while it
// is undone, the remove action while it is done; deleting the action then
// frees them. Nothing is freed while the instances are attached.
#pragma once

#include <map>

#include "core/TaArray.h"
#include "core/TaString.h"
#include "undo/TaEditorAction.h"

class CTaDataSetInstance;
class CTaObject;
class CTaPickableObject;

// The objects and instance name both data-set actions act on.
class CTaEditorActionDataSetBase : public CTaEditorAction
{
public:
    const CTaArray<CTaObject*>& GetObjects() const { return m_aObjects; }
    const CTaArray<CTaDataSetInstance*>& GetInstances() const { return m_aInstances; }
    const TTaString<char>& GetInstanceName() const { return m_sInstanceName; }
    // Nothing is written or read; true.
    bool SerializeTo(CTaScriptTreeNode*) override { return true; }
    bool SerializeFrom(CTaScriptTreeNode*) override { return true; }

protected:
    CTaEditorActionDataSetBase() = default;
    // The map's scene objects in map order, and the instance name.
    CTaEditorActionDataSetBase(std::map<CTaPickableObject*, bool>* objects, const TTaString<char>& instanceName);
    // Frees the instances (the derived destructor decides when).
    void FreeInstances();
    // Instance i back into object i; objects without one are left alone.
    void AttachInstances();
    // The data-set sheet shows the selection again (applying its values when
    // asked); nothing while the selection is empty.
    static void RebindDataSetSheet(bool apply);
    void AnnounceAdd() const;
    void AnnounceRemove() const;

    CTaArray<CTaObject*> m_aObjects;
    TTaString<char> m_sInstanceName;
    CTaArray<CTaDataSetInstance*> m_aInstances;
};

class CTaEditorActionAddDataSet : public CTaEditorActionDataSetBase
{
public:
    CTaEditorActionAddDataSet(std::map<CTaPickableObject*, bool>* objects, const TTaString<char>& dataSetName,
                              const TTaString<char>& instanceName);
    // Nothing to read; no fields.
    explicit CTaEditorActionAddDataSet(CTaScriptTreeNode*) {}
    ~CTaEditorActionAddDataSet() override;

    // The first time: a new instance of the data set on each object, filled
    // from its resource, with its component; later: the same instances again.
    void Do() override;
    // Each object gives its instance back; its component is unregistered.
    void Undo() override;

    const TTaString<char>& GetDataSetName() const { return m_sDataSetName; }

private:
    TTaString<char> m_sDataSetName;
};

class CTaEditorActionRemoveDataSet : public CTaEditorActionDataSetBase
{
public:
    // Records each object's instance of the name (none for an object without).
    CTaEditorActionRemoveDataSet(std::map<CTaPickableObject*, bool>* objects, const TTaString<char>& instanceName);
    explicit CTaEditorActionRemoveDataSet(CTaScriptTreeNode*) {}
    ~CTaEditorActionRemoveDataSet() override;

    // Each object gives up its instance without freeing it.
    void Do() override;
    // The recorded instances go back to their objects.
    void Undo() override;
};
