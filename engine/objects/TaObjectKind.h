// The pattern every object kind of a level follows, written once: a kind is
// a row of data (STaObjectKind: identifiers, node names, name prefix and the
// automatic-name format) plus two small class templates.
//
// TTaObjectKindManager<Manager, Object>: the kind's singleton pooled manager.
// It answers the base's virtual slots from the row (no-op hooks, name
// prefix, managed type, creation from a node) and supplies the shared steps
// that the kind's named operations (CreateDummyAABB2, CreateRulerAutoName,
// ...) are made of: a new object put into a layer and a pool, the first free
// automatic name, the copy under a new name, the creation from a node, and
// reading and writing all objects of a pool.
//
// TTaLayerObjectKind<Object, Manager>: the shared bodies of a layer-object
// kind (identifiers from the row, type record, Copy, Duplicate,
// RenameObject through the manager, engine registration through the layer,
// reading and writing with the "prefab" step). The kind itself adds only its
// members, its own attributes (ReadOwnAttributes / WriteOwnAttributes), its
// published members and its 2D bounds.
//
// Costs nothing per object beyond the kind's members. Main thread only.
#pragma once

#include "core/TaId.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeNode.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLayerObject.h"

#include <cstdint>
#include <type_traits>

class CTaMovable;

// One object kind as data. Identifiers are TAID members (the keys are built
// once); a null member pointer ends the list of node names read.
struct STaObjectKind
{
    static constexpr int MAX_NODE_NAMES = 3;

    CTaIdentifier TAID::*managerIdentifier; // "dummy_aabb2_manager"
    CTaIdentifier TAID::*typeIdentifier;    // "dummy_aabb2"
    CTaIdentifier TAID::*nodeNamesRead[MAX_NODE_NAMES]; // none for kinds that are never read
    CTaIdentifier TAID::*nodeNameWritten;   // null: the object's own type identifier
    const char* namePrefix;                 // "dummy_aabb2_auto"
    const char* autoNameFormat;             // printf form of prefix and counter: "%s%02d"
    bool defaultLayerOnRead;                // read objects in no layer go to "layer_default"
    bool writeOnlyLayered;                  // SerializeTo skips objects in no layer

    // True when node's identifier is one of the node names read.
    bool ReadsNode(const CTaScriptTreeNode* node) const;
    // The identifier of the written node name for an object of the kind.
    const CTaIdentifier& WrittenNodeName(const CTaManaged* object) const;
};

// The automatic name of counter n: the kind's format applied to the prefix
// and n ("dummy_aabb2_auto" and 7 in "%s%02d" give "dummy_aabb2_auto07").
TTaString<char> TaFormatAutoName(const char* format, const char* prefix, int counter);

// The first free automatic name of a pool: counters from 1 upwards until the
// manager's FindObject misses. A search from 1 each time, as the kinds
// specify: n names cost n(n+1)/2 look-ups in all.
CTaIdentifier TaFindFreeAutoName(const CTaPooledObjectManager& manager, const CTaIdentifier& pool,
                                 const char* format, const char* prefix);

// The "prefab" step of reading: when the node names a prefab instance of the
// object's own pool, that instance takes the object as child (world kept).
// The prefab manager is reached by its identifier, "prefab_manager".
void TaAttachToPrefab(CTaMovable* object, const CTaScriptTreeNode* node);

// The layer named "layer_default" (null before the layer manager starts).
CTaLayer* TaDefaultLayer();

template <class TManager, class TObject>
class TTaObjectKindManager : public CTaPooledObjectManager, public CTaSingleton<TManager>
{
public:
    // The row is TManager::KIND.
    static const STaObjectKind& Kind() { return TManager::KIND; }

    // Hooks: nothing unless a kind says otherwise.
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    TTaString<char> GetNamePrefix() const override { return TTaString<char>(Kind().namePrefix); }
    const CTaIdentifier& GetManagedTypeIdentifier() const override
    {
        return TAID::GetSingleton()->*Kind().typeIdentifier;
    }
    // The creation from a node behind the virtual slot.
    CTaManaged* CreateObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override
    {
        return CreateFromNode(pool, node);
    }

    // Calls visit(const TObject&) for each object of the pool, in pool
    // order; nothing before the manager exists or for a missing pool (the
    // level's preload gatherers walk pools this way).
    template <class FVisit>
    static void ForEachInPool(const CTaIdentifier& pool, FVisit visit)
    {
        if (!CTaSingleton<TManager>::IsInstanced())
            return;
        const CTaObjectPool* found = CTaSingleton<TManager>::GetInstance()->FindPool(pool);
        if (!found)
            return;
        const CTaArray<CTaManaged*>& objects = found->GetObjects();
        for (int32_t i = 0; i < objects.GetCount(); ++i)
            visit(*static_cast<const TObject*>(objects[i]));
    }

    // The first free automatic name in the pool.
    CTaIdentifier GenerateAutoName(const CTaIdentifier& pool) const
    {
        return TaFindFreeAutoName(*this, pool, Kind().autoNameFormat, Kind().namePrefix);
    }

    // Every child of node that is of the kind, created in the pool; with a
    // parent, each becomes its child (world kept); then, for the kinds that
    // say so, an object in no layer goes to "layer_default". True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable* parent)
    {
        if (!node)
            return true;
        for (int32_t i = 0; i < node->GetChildCount(); ++i)
        {
            CTaScriptTreeNode* child = node->GetChild(i);
            if (!child || !Self()->IsNodeOfKind(child))
                continue;
            TObject* object = CreateFromNode(pool, child);
            if (!object)
                continue;
            if (parent)
                parent->AddChild(object, true);
            if constexpr (std::is_base_of_v<CTaLayerObject, TObject>)
            {
                if (Kind().defaultLayerOnRead && !object->GetLayer())
                    object->SetLayer(TaDefaultLayer());
            }
        }
        return true;
    }

    // One child node per object of the pool that has no parent (and, for the
    // kinds that say so, is in a layer), in pool order. False for a pool that
    // does not exist.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node) override
    {
        CTaObjectPool* found = FindPool(pool);
        if (!found || !node)
            return false;
        const CTaArray<CTaManaged*>& objects = found->GetObjects();
        for (int32_t i = 0; i < objects.GetCount(); ++i)
        {
            TObject* object = static_cast<TObject*>(objects[i]);
            if (object->GetParent())
                continue;
            if constexpr (std::is_base_of_v<CTaLayerObject, TObject>)
            {
                if (Kind().writeOnlyLayered && !object->GetLayer())
                    continue;
            }
            CTaScriptTreeNode* child = new CTaScriptTreeNode(Kind().WrittenNodeName(object));
            node->AddChild(child);
            object->SerializeTo(child);
        }
        return true;
    }

protected:
    TTaObjectKindManager() : CTaPooledObjectManager(TAID::GetSingleton()->*TManager::KIND.managerIdentifier) {}

    // The object put into the layer (when given) and added to the pool.
    TObject* Place(const CTaIdentifier& pool, TObject* object, CTaLayer* layer)
    {
        if (layer)
            object->SetLayer(layer);
        AddObject(pool, object);
        return object;
    }

    // A copy of source under a new name (source's name for the empty name),
    // in source's layer or else in "layer_default", added to source's pool.
    TObject* CreateCopy(const TObject* source, const CTaIdentifier& name)
    {
        if (!source)
            return nullptr;
        TObject* copy = static_cast<TObject*>(source->Copy(name));
        if (!copy)
            return nullptr;
        if (!source->GetLayer())
            copy->SetLayer(TaDefaultLayer());
        AddObject(source->GetPoolIdentifier(), copy);
        return copy;
    }

    // Null for a node of another kind; otherwise a new object of the empty
    // name, added to the pool and read from the node. A failed read destroys
    // it again (out of its layer and pool, deleted) and gives null.
    TObject* CreateFromNode(const CTaIdentifier& pool, CTaScriptTreeNode* node)
    {
        if (!node)
            return nullptr;
        TObject* object = Self()->NewForNode(pool, node);
        if (!object)
            return nullptr;
        AddObject(pool, object);
        if (object->SerializeFrom(node))
            return object;
        CTaManaged* doomed = object;
        DestroyObject(doomed);
        return nullptr;
    }

    // What a node of the kind becomes before it is read; a manager with more
    // than one class per kind (the point manager) hides these two.
    bool IsNodeOfKind(const CTaScriptTreeNode* node) const { return Kind().ReadsNode(node); }
    TObject* NewForNode(const CTaIdentifier& pool, const CTaScriptTreeNode* node)
    {
        if (!Kind().ReadsNode(node))
            return nullptr;
        return new TObject(pool, TAID::GetSingleton()->empty_identifier);
    }

private:
    TManager* Self() { return static_cast<TManager*>(this); }
};

template <class TObject, class TManager>
class TTaLayerObjectKind : public CTaLayerObject
{
public:
    const CTaIdentifier& GetTypeIdentifier() const override
    {
        return TAID::GetSingleton()->*TManager::KIND.typeIdentifier;
    }
    const CTaIdentifier& GetManagerIdentifier() const override
    {
        return TAID::GetSingleton()->*TManager::KIND.managerIdentifier;
    }
    const CTaRTTI& GetRtti() const override { return TObject::TYPE; }
    // A copy-constructed object (in this object's layer), renamed unless the
    // name is empty, with this object's data sets; in no pool.
    CTaObject* Copy(const CTaIdentifier& name) const override
    {
        TObject* copy = new TObject(static_cast<const TObject&>(*this));
        if (name != TAID::GetSingleton()->empty_identifier)
            copy->SetIdentifier(name);
        copy->DuplicateDataSets(*this);
        return copy;
    }
    // The same under the first free "<name>_NNN", added by the kind's manager.
    CTaObject* Duplicate() const override { return FinishDuplicate(new TObject(static_cast<const TObject&>(*this))); }
    // Back into its layer (the pointer survived the removal), then the movable's part.
    void AddObjectIntoEngine() override
    {
        if (GetLayer())
            GetLayer()->AddObject(this);
        CTaMovable::AddObjectIntoEngine();
    }
    // Out of its layer's lists (the pointer is kept), then the movable's part.
    void RemoveObjectFromEngine(bool unlink) override
    {
        if (GetLayer())
            GetLayer()->RemoveObject(this);
        CTaMovable::RemoveObjectFromEngine(unlink);
    }
    // The kind's attributes (absent ones keep the members), the layer
    // object's, then the "prefab" step.
    bool SerializeFrom(CTaScriptTreeNode* node) override
    {
        if (node)
            static_cast<TObject*>(this)->ReadOwnAttributes(node);
        if (!CTaLayerObject::SerializeFrom(node))
            return false;
        TaAttachToPrefab(this, node);
        return true;
    }
    // The layer object's attributes, then the kind's.
    bool SerializeTo(CTaScriptTreeNode* node) override
    {
        if (!CTaLayerObject::SerializeTo(node))
            return false;
        static_cast<TObject*>(this)->WriteOwnAttributes(node);
        return true;
    }
    // Through the manager, so that the pool's index follows; an object that
    // the manager does not hold only takes the identifier.
    void RenameObject(const CTaIdentifier& name) override
    {
        TManager* manager = TManager::GetInstance();
        if (!manager->ObjectAlreadyExists(this))
        {
            SetIdentifier(name);
            return;
        }
        CTaManaged* self = this;
        manager->CTaPooledObjectManager::RenameObject(self, name);
    }
    bool CanSerializeItSelf() const override { return true; }

protected:
    // The layer-object part of a kind: kind number from the caller, axis
    // flags 7.
    TTaLayerObjectKind(const CTaIdentifier& pool, const CTaIdentifier& name, EType kind, bool shown,
                       const CTaRGBA<float>& colour, const CTaVector3& position, const CTaEulerAngles& rotation,
                       const CTaVector3& scale)
        : CTaLayerObject(pool, name, kind, shown, colour, e_axis_xyz, position, rotation, scale)
    {
    }
    TTaLayerObjectKind(const TTaLayerObjectKind& other) = default;

    // White, the default colour of every kind.
    static CTaRGBA<float> White() { return CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f); }
    // Kinds without attributes of their own keep these.
    void ReadOwnAttributes(const CTaScriptTreeNode*) {}
    void WriteOwnAttributes(CTaScriptTreeNode*) const {}
};
