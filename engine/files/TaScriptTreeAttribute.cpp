/*
 * Turns typed values into the text an attribute holds, and converts wide text to and from UTF-8.
 * The numeric constructors format into a stack buffer that is then stored as text; vectors,
 * quaternions and colours share one helper that joins their components. The unsigned constructors
 * also keep the number itself. Copying, assigning and comparing each treat that number in their
 * own way, so a change to one has to be weighed against the others.
 */
#include "files/TaScriptTreeAttribute.h"

#include "core/TaId.h"
#include "core/TaStringPrimitives.h"
#include "math/TaColor.h"
#include "math/TaQuaternion.h"
#include "math/TaVector3.h"

#include <charconv>
#include <utility>

namespace
{

// "%f" texts of up to four components joined by single spaces, in a buffer
// that holds four of the longest "%f" texts (a sign, 39 integer digits, the
// point and six decimals each).
TTaString<char> TaFormatScriptTreeFloats(const float* values, int count)
{
    // Four numbers of at most 47 characters, three spaces and the final zero need 192 characters.
    // A count above four would overrun the buffer.
    char text[4 * TA_FLOAT_STRING_SIZE];
    char* end = text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            *end++ = ' ';
        // The returned length moves end just past the number, where the next space or the final
        // zero goes: 1 and 2 become "1.000000 2.000000".
        end += taFloatToString(values[i], end);
    }
    *end = 0;
    return TTaString<char>(text);
}

} // namespace

CTaScriptTreeAttribute::CTaScriptTreeAttribute() : m_identifier(TAID::GetSingleton()->empty_identifier)
{
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, const char* value)
    : m_identifier(identifier), m_eType(e_type_string), m_sValue(value)
{
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, const TTaString<char>& value)
    : m_identifier(identifier), m_eType(e_type_string), m_sValue(value)
{
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, TTaString<char>&& value)
    : m_identifier(identifier), m_eType(e_type_string), m_sValue(std::move(value))
{
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, const TTaString<wchar_t>& value)
    : m_identifier(identifier)
{
    SetWValue(value);
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, unsigned long long value)
    : m_identifier(identifier), m_eType(e_type_unsigned), m_uRawValue(value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Two characters of prefix, 16 digits and the terminator.
    char text[19];
    text[0] = '0';
    text[1] = 'X';
    // Takes the highest four bits first, the shift falling from 60 to 0. For 255 only the last two
    // steps, shifts 4 and 0, give F, so the text is "0X00000000000000FF".
    for (int i = 0; i < 16; ++i)
        text[2 + i] = digits[(value >> (60 - 4 * i)) & 0xF];
    text[18] = 0;
    m_sValue = text;
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, unsigned int value)
    : m_identifier(identifier), m_eType(e_type_unsigned), m_uRawValue(value)
{
    char text[16];
    // std::to_chars writes no terminator, so one place is held back for it. The largest 32-bit
    // value, 4294967295, has ten digits and fits.
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text) - 1, value);
    *result.ptr = 0;
    m_sValue = text;
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, int value)
    : m_identifier(identifier), m_eType(e_type_int)
{
    char text[TA_INT_STRING_SIZE];
    taIntToString(value, text);
    m_sValue = text;
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, float value)
    : m_identifier(identifier), m_eType(e_type_float)
{
    char text[TA_FLOAT_STRING_SIZE];
    taFloatToString(value, text);
    m_sValue = text;
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, const CTaVector3& value)
    : m_identifier(identifier), m_eType(e_type_vector3)
{
    const float values[3] = {value.x, value.y, value.z};
    m_sValue = TaFormatScriptTreeFloats(values, 3);
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, const CTaQuaternion& value)
    : m_identifier(identifier), m_eType(e_type_quaternion)
{
    // The w component comes last; whatever parses the text has to expect that order.
    const float values[4] = {value.x, value.y, value.z, value.w};
    m_sValue = TaFormatScriptTreeFloats(values, 4);
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, const CTaRGB<float>& value)
    : m_identifier(identifier), m_eType(e_type_rgb)
{
    const float values[3] = {value.r, value.g, value.b};
    m_sValue = TaFormatScriptTreeFloats(values, 3);
}

CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaIdentifier& identifier, const CTaRGBA<float>& value)
    : m_identifier(identifier), m_eType(e_type_rgba)
{
    const float values[4] = {value.r, value.g, value.b, value.a};
    m_sValue = TaFormatScriptTreeFloats(values, 4);
}

// Equality includes the raw value, so a copy constructed from an attribute made with the unsigned
// number 5 compares unequal to it, while one made by assignment compares equal.
CTaScriptTreeAttribute::CTaScriptTreeAttribute(const CTaScriptTreeAttribute& other)
    : m_identifier(other.m_identifier), m_eType(other.m_eType), m_sValue(other.m_sValue), m_uRawValue(0)
{
}

CTaScriptTreeAttribute& CTaScriptTreeAttribute::operator=(const CTaScriptTreeAttribute& other)
{
    if (&other != this)
    {
        m_identifier = other.m_identifier;
        m_sValue = other.m_sValue;
        m_uRawValue = other.m_uRawValue;
        m_eType = other.m_eType;
    }
    return *this;
}

CTaScriptTreeAttribute& CTaScriptTreeAttribute::operator=(CTaScriptTreeAttribute&& other) noexcept
{
    // Keeps a self-assignment from moving the text into itself.
    if (&other != this)
    {
        m_identifier = other.m_identifier;
        // Only the text is moved; identifier, raw value and type are copied, so the source keeps
        // those.
        m_sValue = std::move(other.m_sValue);
        m_uRawValue = other.m_uRawValue;
        m_eType = other.m_eType;
    }
    return *this;
}

bool CTaScriptTreeAttribute::operator==(const CTaScriptTreeAttribute& other) const
{
    // The same text is not enough: "5" made from an int and "5" made from a string differ in type.
    return m_identifier == other.m_identifier && m_sValue == other.m_sValue && m_uRawValue == other.m_uRawValue &&
           m_eType == other.m_eType;
}

void CTaScriptTreeAttribute::SetValue(const TTaString<char>& value)
{
    m_sValue = value;
    m_eType = e_type_string;
}

TTaString<wchar_t> CTaScriptTreeAttribute::GetWValue() const
{
    TTaString<wchar_t> result;
    // With no output buffer this pass only yields the count that sizes the result for the second
    // pass. Zero or a negative count returns an empty text.
    const int32_t count = taDecodeUTF8ToUCS2(m_sValue.GetText(), nullptr, -1);
    if (count <= 0)
        return result;
    result.Resize(count); // zero-filled, so the terminator is already there
    taDecodeUTF8ToUCS2(m_sValue.GetText(), result.GetBuffer(), count);
    return result;
}

void CTaScriptTreeAttribute::SetWValue(const TTaString<wchar_t>& value)
{
    // Set before the conversion, so a wide text that yields no bytes still leaves a string
    // attribute, with its old text replaced by an empty one.
    m_eType = e_type_string;
    const int32_t bytes = taEncodeUCS2ToUTF8(value.GetText(), nullptr, -1);
    if (bytes <= 0)
    {
        m_sValue = TTaString<char>();
        return;
    }
    // Encoded into a local text and then moved in, so the bytes are not copied a second time.
    TTaString<char> text;
    text.Resize(bytes);
    taEncodeUCS2ToUTF8(value.GetText(), text.GetBuffer(), -1);
    m_sValue = std::move(text);
}
