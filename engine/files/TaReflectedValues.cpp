#include "files/TaReflectedValues.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "core/TaStringPrimitives.h"
#include "files/TaResource.h"
#include "files/TaScriptTreeNode.h"

#include <charconv>
#include <string>

namespace ta_reflected_values
{
typedef CTaReflectionInformation R;

TaReflectedResourceIdentifierFunction g_resourceIdentifier = &TaReflectedResourceIdentifier;

// The registered name of a resource's identifier; empty for no resource (or
// when no function to read one is installed).
const char* ResourceName(const CTaResource* resource)
{
    if (!resource || !g_resourceIdentifier)
        return "";
    const CTaIdentifier* identifier = g_resourceIdentifier(resource);
    return identifier && identifier->GetName() ? identifier->GetName() : "";
}

const char* NameOf(const CTaIdentifier& identifier)
{
    return identifier.GetName() ? identifier.GetName() : "";
}

void Warn(const char* name)
{
    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GAME_SERVICES, 0, "Attribute (%s) is not a valid parameter. Skipped !", name);
}

// The floats in memory order, "%g" each (six significant digits, "C" locale),
// two spaces before every value after the first.
TTaString<char> MatrixText(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += "  ";
        char number[32];
        const std::to_chars_result result = std::to_chars(number, number + sizeof(number),
                                                          static_cast<double>(values[i]),
                                                          std::chars_format::general, 6);
        text.append(number, result.ptr);
    }
    return TTaString<char>(text.c_str());
}

// Splits text at white space (runs count as one separator, empty pieces are
// dropped) and converts exactly `count` pieces; false for any other count.
bool ParseMatrix(const TTaString<char>& text, float* values, int count)
{
    const char* p = text.GetText();
    int pieces = 0;
    while (*p)
    {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            ++p;
        if (pieces == count)
            return false;
        const std::string piece(start, p);
        values[pieces++] = static_cast<float>(taStringToDouble(piece.c_str()));
    }
    return pieces == count;
}

// Reads the listed float attributes in order; false at the first one missing
// or holding no number.
bool ReadFloats(const CTaScriptTreeNode* data, const CTaIdentifier* const* identifiers, float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (!data->GetAttributeValueAsFloat(*identifiers[i], values[i]))
            return false;
    }
    return true;
}

void AddFloat(CTaScriptTreeNode* data, const CTaIdentifier& identifier, float value)
{
    data->AddAttribute(CTaScriptTreeAttribute(identifier, value));
}

// True when the node's type text is the member's; editable and read-only
// strings accept each other's text.
bool TypeTextMatches(R::EType type, const char* memberText, const char* nodeText)
{
    if (taStrcmp(memberText, nodeText) == 0)
        return true;
    if (type == R::e_string || type == R::e_string_editable)
        return taStrcmp(nodeText, "string") == 0 || taStrcmp(nodeText, "string_editable") == 0;
    return false;
}

// Reads the node's value into the member; false (nothing written) when a
// required attribute is missing or unreadable.
bool ReadValue(void* object, const R& information, CTaScriptTreeNode* data, TaReflectedValueCallback callback)
{
    const TAID* ids = TAID::GetSingleton();
    switch (information.GetType())
    {
    case R::e_sub_object:
        TaLoadReflectedValues(information.GetValueSubObject(object), information.GetSubReflectionInformation(), data,
                              callback);
        return true;
    case R::e_bool:
    {
        bool value = false;
        if (!data->GetAttributeValueAsBool(ids->value, value))
            return false;
        information.SetValueBool(object, value);
        return true;
    }
    case R::e_int:
    {
        int value = 0;
        if (!data->GetAttributeValueAsInt(ids->value, value))
            return false;
        information.SetValueInt(object, value);
        return true;
    }
    case R::e_float:
    {
        float value = 0.0f;
        if (!data->GetAttributeValueAsFloat(ids->value, value))
            return false;
        information.SetValueFloat(object, value);
        return true;
    }
    case R::e_color:
    {
        const CTaIdentifier* const names[3] = {&ids->r, &ids->g, &ids->b};
        float rgb[3];
        if (!ReadFloats(data, names, rgb, 3))
            return false;
        CTaRGBA<float> color;
        color.r = rgb[0];
        color.g = rgb[1];
        color.b = rgb[2];
        color.a = 1.0f;
        data->GetAttributeValueAsFloat(ids->a, color.a); // optional
        information.SetValueColor(object, color);
        return true;
    }
    case R::e_vector2:
    {
        const CTaIdentifier* const names[2] = {&ids->x, &ids->y};
        float v[2];
        if (!ReadFloats(data, names, v, 2))
            return false;
        information.SetValueVector2(object, CTaVector2(v[0], v[1]));
        return true;
    }
    case R::e_vector3:
    case R::e_euler:
    {
        const CTaIdentifier* const names[3] = {&ids->x, &ids->y, &ids->z};
        float v[3];
        if (!ReadFloats(data, names, v, 3))
            return false;
        if (information.GetType() == R::e_vector3)
            information.SetValueVector3(object, CTaVector3(v[0], v[1], v[2]));
        else
            information.SetValueEulerAngles(object, CTaEulerAngles(v[0], v[1], v[2]));
        return true;
    }
    case R::e_vector4:
    {
        const CTaIdentifier* const names[4] = {&ids->x, &ids->y, &ids->z, &ids->w};
        float v[4];
        if (!ReadFloats(data, names, v, 4))
            return false;
        information.SetValueVector4(object, CTaVector4(v[0], v[1], v[2], v[3]));
        return true;
    }
    case R::e_matrix22:
    case R::e_matrix33:
    case R::e_matrix44:
    {
        TTaString<char> text;
        if (!data->GetAttributeValueAsString(ids->value, text))
            return false;
        const int count = information.GetType() == R::e_matrix22 ? 4 : information.GetType() == R::e_matrix33 ? 9 : 16;
        float values[16];
        if (!ParseMatrix(text, values, count))
            return false;
        if (count == 4)
        {
            CTaMatrix22 m;
            for (int i = 0; i < 4; ++i)
                m.m[i] = values[i];
            information.SetValueMatrix22(object, m);
        }
        else if (count == 9)
        {
            CTaMatrix33 m;
            for (int i = 0; i < 9; ++i)
                m.m[i] = values[i];
            information.SetValueMatrix33(object, m);
        }
        else
        {
            CTaMatrix44 m;
            for (int i = 0; i < 16; ++i)
                m.m[i] = values[i];
            information.SetValueMatrix44(object, m);
        }
        return true;
    }
    case R::e_enum:
    {
        // A member without a table has no names to read.
        TTaString<char> text;
        int32_t value = -1;
        const STaEnum::SEntry* table = information.GetEnumReflexionInformation();
        if (!table || !data->GetAttributeValueAsString(ids->value, text) || !table->FindValue(text.GetText(), value))
            return false;
        information.SetValueEnum(object, value);
        return true;
    }
    case R::e_string:
    case R::e_string_editable:
    {
        TTaString<char> text;
        if (!data->GetAttributeValueAsString(ids->value, text))
            return false;
        information.SetValueString(object, text);
        return true;
    }
    default:
        return false;
    }
}
} // namespace ta_reflected_values

void TaSetReflectedResourceIdentifierFunction(TaReflectedResourceIdentifierFunction function)
{
    ta_reflected_values::g_resourceIdentifier = function;
}

const CTaIdentifier* TaReflectedResourceIdentifier(const CTaResource* resource)
{
    return resource ? &resource->GetIdentifier() : nullptr;
}

void TaSaveReflectedValues(void* object, const CTaArray<CTaReflectionInformation>& informations,
                           CTaScriptTreeNode* parent)
{
    if (!parent)
        return;
    for (int32_t i = 0; i < informations.GetCount(); ++i)
    {
        CTaScriptTreeNode* data = new CTaScriptTreeNode(TAID::GetSingleton()->data);
        TaSaveReflectedValue(object, informations[i], data);
        parent->AddChild(data);
    }
}

void TaSaveReflectedValue(void* object, const CTaReflectionInformation& information, CTaScriptTreeNode* data)
{
    using namespace ta_reflected_values;
    if (!data)
        return;
    const TAID* ids = TAID::GetSingleton();
    data->AddAttribute(CTaScriptTreeAttribute(ids->name, NameOf(information.GetIdentifier())));
    const char* typeText = R::GetTypeText(information.GetType());
    if (!typeText)
        return;
    data->AddAttribute(CTaScriptTreeAttribute(ids->type, typeText));

    switch (information.GetType())
    {
    case R::e_sub_object:
        TaSaveReflectedValues(information.GetValueSubObject(object), information.GetSubReflectionInformation(), data);
        break;
    case R::e_bool:
        data->AddAttribute(CTaScriptTreeAttribute(ids->value, information.GetValueBool(object) ? 1 : 0));
        break;
    case R::e_int:
        data->AddAttribute(CTaScriptTreeAttribute(ids->value, static_cast<int>(information.GetValueInt(object))));
        break;
    case R::e_float:
        AddFloat(data, ids->value, information.GetValueFloat(object));
        break;
    case R::e_color:
    {
        const CTaRGBA<float>& color = information.GetValueColor(object);
        AddFloat(data, ids->r, color.r);
        AddFloat(data, ids->g, color.g);
        AddFloat(data, ids->b, color.b);
        AddFloat(data, ids->a, color.a);
        break;
    }
    case R::e_vector2:
    {
        const CTaVector2& v = information.GetValueVector2(object);
        AddFloat(data, ids->x, v.x);
        AddFloat(data, ids->y, v.y);
        break;
    }
    case R::e_vector3:
    {
        const CTaVector3& v = information.GetValueVector3(object);
        AddFloat(data, ids->x, v.x);
        AddFloat(data, ids->y, v.y);
        AddFloat(data, ids->z, v.z);
        break;
    }
    case R::e_vector4:
    {
        const CTaVector4& v = information.GetValueVector4(object);
        AddFloat(data, ids->x, v.x);
        AddFloat(data, ids->y, v.y);
        AddFloat(data, ids->z, v.z);
        AddFloat(data, ids->w, v.w);
        break;
    }
    case R::e_euler:
    {
        const CTaEulerAngles& e = information.GetValueEulerAngles(object);
        AddFloat(data, ids->x, e.x);
        AddFloat(data, ids->y, e.y);
        AddFloat(data, ids->z, e.z);
        break;
    }
    case R::e_matrix22:
        data->AddAttribute(CTaScriptTreeAttribute(ids->value, MatrixText(information.GetValueMatrix22(object).m, 4)));
        break;
    case R::e_matrix33:
        data->AddAttribute(CTaScriptTreeAttribute(ids->value, MatrixText(information.GetValueMatrix33(object).m, 9)));
        break;
    case R::e_matrix44:
        data->AddAttribute(
            CTaScriptTreeAttribute(ids->value, MatrixText(information.GetValueMatrix44(object).m, 16)));
        break;
    case R::e_enum:
    {
        const STaEnum::SEntry* table = information.GetEnumReflexionInformation();
        const char* name = table ? table->FindName(information.GetValueEnum(object)) : nullptr;
        data->AddAttribute(CTaScriptTreeAttribute(ids->value, name ? name : ""));
        break;
    }
    case R::e_string:
    case R::e_string_editable:
        data->AddAttribute(CTaScriptTreeAttribute(ids->value, information.GetValueString(object)));
        break;
    case R::e_resource:
        data->AddAttribute(CTaScriptTreeAttribute(ids->value, ResourceName(information.GetValueResource(object))));
        break;
    default:
        break;
    }
}

void TaLoadReflectedValues(void* object, const CTaArray<CTaReflectionInformation>& informations,
                           CTaScriptTreeNode* parent, TaReflectedValueCallback callback)
{
    if (!parent)
        return;
    const TAID* ids = TAID::GetSingleton();
    const int32_t count = informations.GetCount();
    int32_t start = 0;
    for (int32_t c = 0; c < parent->GetChildCount(); ++c)
    {
        CTaScriptTreeNode* data = parent->GetChild(c);
        if (!data || data->GetIdentifier() != ids->data)
            continue;
        const TTaString<char>& name = data->GetAttributeValueAsString(ids->name);
        const CTaIdentifier identifier(name);
        int32_t found = -1;
        for (int32_t k = 0; k < count && found < 0; ++k)
        {
            const int32_t i = (start + k) % count;
            if (informations[i].GetIdentifier() == identifier)
                found = i;
        }
        if (found < 0)
        {
            ta_reflected_values::Warn(name.GetText());
            continue;
        }
        TaLoadReflectedValue(object, informations[found], data, callback);
        start = found + 1;
    }
}

void TaLoadReflectedValue(void* object, const CTaReflectionInformation& information, CTaScriptTreeNode* data,
                          TaReflectedValueCallback callback)
{
    using namespace ta_reflected_values;
    if (!data)
        return;
    const TAID* ids = TAID::GetSingleton();
    const TTaString<char>& name = data->GetAttributeValueAsString(ids->name);
    const TTaString<char>& type = data->GetAttributeValueAsString(ids->type);
    const char* memberText = R::GetTypeText(information.GetType());
    // Resources are written but never read back here: they go to the callback.
    if (!memberText || information.GetType() == R::e_resource ||
        !TypeTextMatches(information.GetType(), memberText, type.GetText()))
    {
        if (callback)
            callback(object, data, information, name.GetText(), type.GetText());
        return;
    }
    if (!ReadValue(object, information, data, callback))
        Warn(name.GetText());
}
