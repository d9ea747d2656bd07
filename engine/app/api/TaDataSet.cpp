/*
 * Reads the typed values of a data-set instance into variables of the game. The type of out picks
 * the overload, which compares the value's type code with what it expects and copies only on a
 * match. Nothing is converted, so an int value asked for as a float gives false. The plain types
 * share Read, while text, object and resource values have rules of their own.
 */
#include "app/api/TaDataSet.h"

#include "app/api/TaObject.h"
#include "files/TaDataSetData.h"
#include "files/TaDataSetInstance.h"
#include "files/TaResource.h"

namespace
{
// The array is indexed directly, so index must lie from 0 to GetDataCount - 1; with 3 values, 0 to
// 2.
const CTaData& Value(TaDataSet* dataSet, int index) { return TaToEngine(dataSet)->GetDatas()[index]; }

// The payload of value i when its type is `type`; copying onto itself is
// skipped.
template <class T, class TRead>
bool Read(TaDataSet* dataSet, int index, int32_t type, T& out, TRead read)
{
    const CTaData& value = Value(dataSet, index);
    if (value.GetType() != type)
        return false;
    // For int, float and bool the lambda returns a copy, which this reference keeps alive until
    // the function ends. The other lambdas name a reference as their return type; without it they
    // would copy too, and the address test below could never find that out is the stored value
    // itself.
    const T& payload = read(value);
    if (&payload != &out)
        out = payload;
    return true;
}
} // namespace

const CTaIdentifier& TaDataSet::GetDataSetIdentifier(TaDataSet* dataSet)
{
    return TaToEngine(dataSet)->GetIdentifier();
}
const TTaString<char>& TaDataSet::GetDataSetInstanceName(TaDataSet* dataSet)
{
    return TaToEngine(dataSet)->GetDataSetInstanceName();
}
TaObject* TaDataSet::GetDataSetAssociatedObject(TaDataSet* dataSet)
{
    CTaObject* object = TaToEngine(dataSet)->GetAssociatedObject();
    return object ? TaToHandle(object) : nullptr;
}
int TaDataSet::GetDataCount(TaDataSet* dataSet) { return TaToEngine(dataSet)->GetDatas().GetCount(); }
const CTaIdentifier& TaDataSet::GetDataIdentifier(TaDataSet* dataSet, int index)
{
    return Value(dataSet, index).GetIdentifier();
}
int TaDataSet::GetDataType(TaDataSet* dataSet, int index)
{
    const int32_t type = Value(dataSet, index).GetType();
    // Codes 0 to 3 pass through and the rest become 6: a float gives 1, a colour (9) gives 6. So 6
    // does not prove a vector3; the result of GetDataValue does.
    return type >= CTaData::EType::e_type_int && type <= CTaData::EType::e_type_string ? type
                                                                                       : CTaData::EType::e_type_vector3;
}

bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, int& out)
{
    return Read(dataSet, index, CTaData::EType::e_type_int, out,
                [](const CTaData& value) { return value.GetValueInt(); });
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, float& out)
{
    return Read(dataSet, index, CTaData::EType::e_type_float, out,
                [](const CTaData& value) { return value.GetValueFloat(); });
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, bool& out)
{
    return Read(dataSet, index, CTaData::EType::e_type_bool, out,
                [](const CTaData& value) { return value.GetValueBool(); });
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, TTaString<char>& out)
{
    const CTaData& value = Value(dataSet, index);
    const TTaString<char>* text = nullptr;
    // Three type codes lead to text, so Read with its single code does not fit.
    switch (static_cast<int32_t>(value.GetType()))
    {
    case CTaData::EType::e_type_string:
    case CTaData::EType::e_type_string_editable: text = &value.GetValueString(); break;
    case CTaData::EType::e_type_enum: {
        const int choice = value.GetEnumIndex();
        // With 3 names, choices 0 to 2 are valid; -1 or 3 returns before text is set, leaving out
        // as it was.
        if (choice < 0 || choice >= value.GetEnumNames().GetCount())
            return false;
        text = &value.GetEnumNames()[choice];
        break;
    }
    default: return false;
    }
    if (text != &out)
        out = *text;
    return true;
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, CTaVector2& out)
{
    return Read(dataSet, index, CTaData::EType::e_type_vector2, out,
                [](const CTaData& value) -> const CTaVector2& { return value.GetValueVector2(); });
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, CTaVector3& out)
{
    return Read(dataSet, index, CTaData::EType::e_type_vector3, out,
                [](const CTaData& value) -> const CTaVector3& { return value.GetValueVector3(); });
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, CTaVector4& out)
{
    return Read(dataSet, index, CTaData::EType::e_type_vector4, out,
                [](const CTaData& value) -> const CTaVector4& { return value.GetValueVector4(); });
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, CTaEulerAngles& out)
{
    return Read(dataSet, index, CTaData::EType::e_type_euler_angles, out,
                [](const CTaData& value) -> const CTaEulerAngles& { return value.GetValueEulerAngles(); });
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, CTaRGBA<float>& out)
{
    return Read(dataSet, index, CTaData::EType::e_type_color, out,
                [](const CTaData& value) -> const CTaRGBA<float>& { return value.GetValueColor(); });
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, TaObject** out)
{
    const CTaData& value = Value(dataSet, index);
    if (value.GetType() != CTaData::EType::e_type_object)
        return false;
    CTaManaged* object = value.GetObject();
    // Only level objects have TaObject handles.
    *out =
        object && object->GetRtti().IsDerived(CTaObject::TYPE) ? TaToHandle(static_cast<CTaObject*>(object)) : nullptr;
    // True means the value has the object type, even when *out is null because nothing is
    // referenced or the object is not a CTaObject. Callers need to test both.
    return true;
}
bool TaDataSet::GetDataValue(TaDataSet* dataSet, int index, CTaIdentifier& out)
{
    const CTaData& value = Value(dataSet, index);
    // Unlike the object overload, an empty reference gives false here, as there is no identifier
    // to copy.
    if (value.GetType() != CTaData::EType::e_type_resource || !value.GetResource())
        return false;
    out = value.GetResource()->GetIdentifier();
    return true;
}
