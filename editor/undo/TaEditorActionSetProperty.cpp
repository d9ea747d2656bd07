/*
 * Undoes and redoes property edits by exchanging stored values with the live ones, so the same
 * step serves both directions. The base class captures the values when it is constructed and keeps
 * snapshots, owners and informations in arrays matched by index. After each exchange it refreshes
 * the property list, then notifies the extensions and the change listener. The factory chooses the
 * action's value type from the first information, and its other functions collect the informations
 * by name from objects or from data-set values.
 */
#include "undo/TaEditorActionSetProperty.h"

#include "core/TaReflectionInformationSnapShot.h"
#include "properties/QTaPropertyList.h"
#include "shell/TaExtensionsManager.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "math/TaColor.h"
#include "math/TaEulerAngles.h"
#include "math/TaMatrix22.h"
#include "math/TaMatrix33.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"
#include "scene/TaObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One listener is shared by the actions of all value types. Being a local static, it is
// constructed on first use, and the returned reference lets SetChangeListener replace it.
CTaEditorActionSetPropertyBase::TChangeListener& ChangeListener()
{
    static CTaEditorActionSetPropertyBase::TChangeListener listener;
    return listener;
}

// Values of these two types are swapped through m_ownValues instead of the snapshot. A plain
// e_wstring is not among them.
bool KeptByTheAction(CTaReflectionInformation::EType type)
{
    return type == CTaReflectionInformation::e_wstring_editable || type == CTaReflectionInformation::e_object;
}

// One enumeration table per list of choice names, kept until exit.
const STaEnum::SEntry* ChoiceTable(const CTaArray<TTaString<char>>& choices)
{
    struct STable
    {
        std::vector<std::string> names;
        STaEnum::SEntry entry;
    };
    // The key is the whole ordered list of names, so equal lists share a table and the same names
    // in another order get their own. Each table is allocated separately, so a returned entry
    // keeps its address when more tables are added.
    static std::map<std::vector<std::string>, std::unique_ptr<STable>> tables;
    std::vector<std::string> names;
    for (int32_t i = 0; i < choices.GetCount(); ++i)
        names.emplace_back(choices[i].GetText());
    // Looking up a new list inserts a null pointer, which marks the table as not built yet. The
    // map copies the key, so the names can still be moved into the table below.
    std::unique_ptr<STable>& table = tables[names];
    if (!table)
    {
        table = std::make_unique<STable>();
        // The names move into the table before the pairs are made, so the text pointers given to
        // AddPair refer to strings that live as long as the entry.
        table->names = std::move(names);
        // A choice's number is its position: the names "Low" and "High" become 0 and 1.
        for (size_t i = 0; i < table->names.size(); ++i)
            table->entry.AddPair(static_cast<int32_t>(i), table->names[i].c_str());
    }
    return &table->entry;
}

} // namespace

// The values are read here, so the action has to be constructed while the owners still hold what
// Undo should bring back.
CTaEditorActionSetPropertyBase::CTaEditorActionSetPropertyBase(const CTaArray<CTaReflectionInformation>& informations,
                                                               const CTaArray<void*>& owners,
                                                               const CTaArray<CTaObject*>& objects,
                                                               QTaPropertyList* propertyList)
    : m_objects(objects), m_owners(owners), m_informations(informations), m_pPropertyList(propertyList)
{
    for (int32_t i = 0; i < m_informations.GetCount(); ++i)
    {
        const CTaReflectionInformation& information = m_informations[i];
        // An owner list shorter than the information list is allowed; the informations left over
        // count as having no owner.
        void* owner = i < m_owners.GetCount() ? m_owners[i] : nullptr;
        // An information without an owner keeps nothing and exchanges nothing.
        m_snapShots.Add(owner ? new CTaReflectionInformationSnapShot(information, owner)
                              : new CTaReflectionInformationSnapShot());
        SOwnValue own;
        if (owner && information.GetType() == CTaReflectionInformation::e_wstring_editable)
            own.wideText = information.GetValueWString(owner);
        else if (owner && information.GetType() == CTaReflectionInformation::e_object)
            own.object = information.GetValueObject(owner);
        // Added for every information, even when nothing was stored in it, so that index i means
        // the same property in all the arrays.
        m_ownValues.Add(own);
    }
}

CTaEditorActionSetPropertyBase::~CTaEditorActionSetPropertyBase()
{
    // The snapshots were allocated by the constructor and belong to the action; the owners,
    // objects and property list are not deleted.
    for (int32_t i = 0; i < m_snapShots.GetCount(); ++i)
        delete m_snapShots[i];
}

void CTaEditorActionSetPropertyBase::SetChangeListener(TChangeListener listener)
{
    // An empty listener switches the notification off, since Exchange tests it before calling.
    ChangeListener() = std::move(listener);
}

void CTaEditorActionSetPropertyBase::Exchange()
{
    // Each pass swaps the stored and live values, so two passes in a row restore the starting
    // state if nobody edits the property in between.
    for (int32_t i = 0; i < m_snapShots.GetCount(); ++i)
    {
        const CTaReflectionInformation& information = m_informations[i];
        void* owner = i < m_owners.GetCount() ? m_owners[i] : nullptr;
        if (owner && KeptByTheAction(information.GetType()))
        {
            SOwnValue& own = m_ownValues[i];
            if (information.GetType() == CTaReflectionInformation::e_wstring_editable)
            {
                // The live text must be read before it is overwritten. With "a" stored and "b"
                // live, the property becomes "a" and "b" is stored for the next exchange.
                TTaString<wchar_t> live = information.GetValueWString(owner);
                information.SetValueWString(owner, own.wideText);
                own.wideText = live;
            }
            else
            {
                CTaManaged* live = information.GetValueObject(owner);
                information.SetValueObject(owner, own.object);
                own.object = live;
            }
            continue;
        }
        // For other types BackUp has to do the whole swap, as nothing else touches their values
        // here. An information of a kept type without an owner also arrives here, with its
        // default-constructed snapshot.
        m_snapShots[i]->BackUp();
    }
    // The refresh and the notifications come after the loop, so that they see all the properties
    // exchanged and not a mixture of old and new values.
    if (m_pPropertyList)
        m_pPropertyList->UpdateValues();
    // The flag: the first object is itself one of the value owners (the
    // members belong to the objects, not to data-set instances).
    bool objectMembers = false;
    if (m_objects.GetCount() > 0)
    {
        // The match is by address, so an owner counts only if it was stored with the same address
        // as the CTaObject pointer. With object A in both lists the flag is true; with only a
        // data-set instance as owner, or with no objects, it is false.
        void* first = m_objects[0];
        for (int32_t i = 0; i < m_owners.GetCount() && !objectMembers; ++i)
            objectMembers = m_owners[i] == first;
    }
    CTaExtensionsManager::GetInstance()->OnChangeProperties(m_owners, m_informations, objectMembers);
    if (ChangeListener())
        ChangeListener()(m_owners, m_informations, objectMembers);
}

void CTaEditorActionSetPropertyBase::Do()
{
    CTaEditorAction::Do();
    // The first Do expects the edit to be already applied, and exchanging would take it back. If 5
    // was captured and the property was then set to 7, Do leaves 7, Undo restores 5 and stores 7,
    // and the next Do brings 7 back.
    if (m_bFirstDo)
    {
        m_bFirstDo = false;
        return;
    }
    Exchange();
}

void CTaEditorActionSetPropertyBase::Undo()
{
    CTaEditorAction::Undo();
    // An action recorded without Do is undone first: from then on every Do
    // is a redo.
    m_bFirstDo = false;
    Exchange();
}

CTaEditorAction* CTaEditorActionSetPropertyFactory::GenerateEditorActionSetProperty(
    const CTaArray<CTaReflectionInformation>& informations, const CTaArray<void*>& owners,
    const CTaArray<CTaObject*>& objects, QTaPropertyList* propertyList)
{
    // Null is returned for an empty list as well as for a type without a case below, so the caller
    // must expect it. CTaEditorActionManager::Push ignores a null action.
    if (informations.GetCount() == 0)
        return nullptr;
    using R = CTaReflectionInformation;
    // Only the first information is examined, and the whole list goes into one action, so a mixed
    // list gets the value type of its first entry.
    switch (informations[0].GetType())
    {
    case R::e_bool: return new CTaEditorActionSetProperty<bool>(informations, owners, objects, propertyList);
    case R::e_int: return new CTaEditorActionSetProperty<int>(informations, owners, objects, propertyList);
    case R::e_float: return new CTaEditorActionSetProperty<float>(informations, owners, objects, propertyList);
    case R::e_color:
        return new CTaEditorActionSetProperty<CTaRGBA<float>>(informations, owners, objects, propertyList);
    case R::e_vector2:
        return new CTaEditorActionSetProperty<CTaVector2>(informations, owners, objects, propertyList);
    case R::e_vector3:
        return new CTaEditorActionSetProperty<CTaVector3>(informations, owners, objects, propertyList);
    case R::e_vector4:
        return new CTaEditorActionSetProperty<CTaVector4>(informations, owners, objects, propertyList);
    case R::e_matrix22:
        return new CTaEditorActionSetProperty<CTaMatrix22>(informations, owners, objects, propertyList);
    case R::e_matrix33:
        return new CTaEditorActionSetProperty<CTaMatrix33>(informations, owners, objects, propertyList);
    case R::e_matrix44:
        return new CTaEditorActionSetProperty<CTaMatrix44>(informations, owners, objects, propertyList);
    case R::e_euler:
        return new CTaEditorActionSetProperty<CTaEulerAngles>(informations, owners, objects, propertyList);
    case R::e_enum: return new CTaEditorActionSetProperty<STaEnum*>(informations, owners, objects, propertyList);
    case R::e_string:
    case R::e_string_editable:
        return new CTaEditorActionSetProperty<TTaString<char>>(informations, owners, objects, propertyList);
    // Both wide string types share one instantiation, though Exchange still treats them
    // differently: only the editable one is kept in m_ownValues.
    case R::e_wstring:
    case R::e_wstring_editable:
        return new CTaEditorActionSetProperty<TTaString<wchar_t>>(informations, owners, objects, propertyList);
    case R::e_resource:
        return new CTaEditorActionSetProperty<CTaResource*>(informations, owners, objects, propertyList);
    case R::e_object:
        return new CTaEditorActionSetProperty<CTaObject*>(informations, owners, objects, propertyList);
    default: return nullptr;
    }
}

void CTaEditorActionSetPropertyFactory::GetReflectionInformationArray(const CTaArray<CTaObject*>& objects,
                                                                      const CTaIdentifier& name,
                                                                      CTaArray<CTaReflectionInformation>& out)
{
    // Matches are appended to what the list already holds. Null objects and objects without the
    // name add nothing, so positions in the result need not correspond to positions in the object
    // list.
    for (int32_t i = 0; i < objects.GetCount(); ++i)
    {
        if (!objects[i])
            continue;
        const CTaArray<CTaReflectionInformation>& informations = objects[i]->GetReflectionInformationArray();
        for (int32_t j = 0; j < informations.GetCount(); ++j)
        {
            if (informations[j].GetIdentifier() == name)
                out.Add(informations[j]);
        }
    }
}

void CTaEditorActionSetPropertyFactory::GetDataSetReflectionInformationArray(
    const CTaArray<CTaDataSetInstance*>& instances, const CTaIdentifier& name, CTaArray<CTaReflectionInformation>& out)
{
    for (int32_t i = 0; i < instances.GetCount(); ++i)
    {
        if (!instances[i])
            continue;
        // Taken by reference because each information receives an address obtained from the value
        // itself; a copy of the array would give the address of the copy's values.
        CTaArray<CTaData>& values = instances[i]->GetDatas();
        for (int32_t j = 0; j < values.GetCount(); ++j)
        {
            if (values[j].GetIdentifier() != name)
                continue;
            // Constructed anew for each match, so nothing carries over from the previous value. It
            // stays in its default state, and is still added, when the value's type has no
            // counterpart in GetDataReflectionInformation.
            CTaReflectionInformation information;
            // Resource arrays are left out altogether and add no entry.
            if (values[j].GetType() == CTaData::EType::e_type_array_resource)
                continue;
            GetDataReflectionInformation(values[j], instances[i], information);
            out.Add(information);
        }
    }
}

void CTaEditorActionSetPropertyFactory::GetDataReflectionInformation(CTaData& value, CTaDataSetInstance*,
                                                                     CTaReflectionInformation& out)
{
    using D = CTaData::EType;
    using R = CTaReflectionInformation;
    R::EType type;
    switch (static_cast<int32_t>(value.GetType()))
    {
    case D::e_type_int: type = R::e_int; break;
    case D::e_type_float: type = R::e_float; break;
    case D::e_type_bool: type = R::e_bool; break;
    case D::e_type_string: type = R::e_string; break;
    case D::e_type_string_editable: type = R::e_string_editable; break;
    case D::e_type_vector2: type = R::e_vector2; break;
    case D::e_type_vector3: type = R::e_vector3; break;
    case D::e_type_vector4: type = R::e_vector4; break;
    case D::e_type_euler_angles: type = R::e_euler; break;
    case D::e_type_color: type = R::e_color; break;
    case D::e_type_enum: type = R::e_enum; break;
    case D::e_type_object: type = R::e_object; break;
    case D::e_type_resource: type = R::e_resource; break;
    // Leaves the output exactly as the caller passed it.
    default: return;
    }
    if (type == R::e_enum)
    {
        // The choice table lives until exit, so this pointer stays valid even after the value is
        // gone.
        out = R(value.GetIdentifier(), 0, nullptr, nullptr, nullptr, ChoiceTable(value.GetEnumNames()), nullptr,
                nullptr);
        // Unlike the choice table, this is the address of the value's own name list, so it is
        // usable only as long as the value exists.
        out.GetUserList1().Add(&value.GetEnumNames());
    }
    else if (type == R::e_object || type == R::e_resource)
        out = R(value.GetIdentifier(), type, 0, nullptr, nullptr, nullptr, value.GetSubType(), nullptr, nullptr);
    else
        out = R(value.GetIdentifier(), type, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    // This has to follow the assignments above, which replace the whole information and would
    // discard the address. It ties the information to this one value, so it must not be used once
    // the value has been moved or destroyed.
    out.SetValueAddress(value.GetValueAddress());
}
