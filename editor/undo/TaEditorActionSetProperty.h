// CTaEditorActionSetProperty<T>: one undoable edit made in a property list --
// for a group of objects (or the data-set instances attached to them) and one
// reflection information per edited member, the action keeps a value per
// member and exchanges it with the live value on every undo and redo. Built
// when an edit begins: the kept values are the old ones. Pushed with Push
// (whose Do only consumes the first-do flag) before the new values are
// applied, or with PushWithoutDo after: either way undo brings back the old
// values and redo the new ones.
//
// Numbers, vectors, matrices, colours, Euler angles, enumerations, editable
// strings and resources are kept by the engine's snapshots; editable wide
// strings and object references, which the snapshots do not hold, are kept
// and exchanged by the action itself.
//
// CTaEditorActionSetPropertyFactory builds these actions and the reflection
// informations they need.
#pragma once

#include <functional>

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"
#include "core/TaString.h"
#include "undo/TaEditorAction.h"

class CTaData;
class CTaDataSetInstance;
class CTaManaged;
class CTaObject;
class CTaReflectionInformationSnapShot;
class QTaPropertyList;

class CTaEditorActionSetPropertyBase : public CTaEditorAction
{
public:
    CTaEditorActionSetPropertyBase(const CTaArray<CTaReflectionInformation>& informations,
                                   const CTaArray<void*>& owners, const CTaArray<CTaObject*>& objects,
                                   QTaPropertyList* propertyList);
    ~CTaEditorActionSetPropertyBase() override;

    void Do() override;
    void Undo() override;

    // Told of every exchange after the editor's extensions: the value owners,
    // the informations, and whether the members belong to the objects
    // themselves (the first object is one of the owners) rather than to
    // data-set instances.
    using TChangeListener = std::function<void(const CTaArray<void*>& owners,
                                               const CTaArray<CTaReflectionInformation>& informations,
                                               bool objectMembers)>;
    static void SetChangeListener(TChangeListener listener);

private:
    void Exchange();

    // The members the snapshots leave alone, kept here.
    struct SOwnValue
    {
        TTaString<wchar_t> wideText;
        CTaManaged* object = nullptr;
    };

    CTaArray<CTaObject*> m_objects;
    CTaArray<void*> m_owners;
    CTaArray<CTaReflectionInformation> m_informations;
    CTaArray<CTaReflectionInformationSnapShot*> m_snapShots;
    CTaArray<SOwnValue> m_ownValues;
    QTaPropertyList* m_pPropertyList = nullptr;
    bool m_bFirstDo = true;
};

// One instance per value type; all behave alike.
template <class T>
class CTaEditorActionSetProperty : public CTaEditorActionSetPropertyBase
{
public:
    using CTaEditorActionSetPropertyBase::CTaEditorActionSetPropertyBase;
};

class CTaEditorActionSetPropertyFactory
{
public:
    // A new action for the members (chosen by the first information's type);
    // null for no informations or a type without an action. The caller owns
    // it until it hands it to the action manager.
    static CTaEditorAction* GenerateEditorActionSetProperty(const CTaArray<CTaReflectionInformation>& informations,
                                                            const CTaArray<void*>& owners,
                                                            const CTaArray<CTaObject*>& objects,
                                                            QTaPropertyList* propertyList);
    // For each object in order, a copy of every information of the object
    // named `name` is appended to `out`.
    static void GetReflectionInformationArray(const CTaArray<CTaObject*>& objects, const CTaIdentifier& name,
                                              CTaArray<CTaReflectionInformation>& out);
    // For each instance in order and each of its values named `name`, the
    // information GetDataReflectionInformation builds is appended to `out`.
    static void GetDataSetReflectionInformationArray(const CTaArray<CTaDataSetInstance*>& instances,
                                                     const CTaIdentifier& name,
                                                     CTaArray<CTaReflectionInformation>& out);
    // The information through which the property list and the snapshots read
    // and write one data-set value of the instance: named as the value, typed
    // by it, reaching the value by its address (the instance stays the
    // owner). Enumerations get a table (i, i-th choice) shared by every value
    // with the same choices and kept until exit, and record the value's list
    // of choice names in the first user list. Resource lists have no
    // information: `out` is left as it is.
    static void GetDataReflectionInformation(CTaData& value, CTaDataSetInstance* instance,
                                             CTaReflectionInformation& out);
};
