// CTaScriptTreeAttribute: one named value of a script-tree node.
//
// The value is always held as text (UTF-8 for wide text); every typed
// constructor formats it, every typed getter of the node parses it again. The
// type records only which constructor or setter produced the text -- readers
// never consult it (the SML writer decides a stored type from the text itself).
// The raw value keeps the number given to the unsigned constructors and takes
// part in equality and assignment, nothing else.
//
// Cost: an identifier, a type, one heap-allocated text and a 64-bit number.
// Floating-point texts are "%f" of the value widened to double (fixed notation,
// six decimals, '.' as decimal point in every locale), formatted in buffers
// large enough for the longest single-precision value.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaObjectArena.h"
#include "core/TaString.h"

#include <new>

#include <cstdint>
#include <utility>

class CTaVector3;
class CTaQuaternion;
template <class T>
class CTaRGB;
template <class T>
class CTaRGBA;

class CTaScriptTreeAttribute
{
public:
    // Which constructor or setter produced the value text.
    enum EType : int32_t
    {
        e_type_none = 0,       // default constructor: empty text
        e_type_unsigned = 1,   // 64-bit: "0X%.16llX"; 32-bit: unsigned decimal
        e_type_int = 2,        // "%d"
        e_type_float = 3,      // "%f"
        e_type_string = 4,     // text constructors, SetValue, SetWValue, XML
        e_type_vector3 = 5,    // "%f %f %f" (x, y, z)
        e_type_quaternion = 6, // "%f %f %f %f" (x, y, z, w)
        e_type_rgb = 7,        // "%f %f %f" (red, green, blue)
        e_type_rgba = 8        // "%f %f %f %f" (red, green, blue, alpha)
    };

    // The identifier of the empty name, type 0, empty text, raw value 0.
    CTaScriptTreeAttribute();
    // Text values (type 4); a null text gives the empty text.
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, const char* value);
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, const TTaString<char>& value);
    // Takes over the text instead of copying it.
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, TTaString<char>&& value);
    // Stored as UTF-8.
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, const TTaString<wchar_t>& value);
    // Type 1, text "0X" and 16 upper-case hexadecimal digits; raw value = value.
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, unsigned long long value);
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, unsigned long value)
        : CTaScriptTreeAttribute(identifier, static_cast<unsigned long long>(value))
    {
    }
    // Type 1, the unsigned decimal text; raw value = value.
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, unsigned int value);
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, int value);
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, float value);
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, const CTaVector3& value);
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, const CTaQuaternion& value);
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, const CTaRGB<float>& value);
    CTaScriptTreeAttribute(const CTaIdentifier& identifier, const CTaRGBA<float>& value);

    // Copies identifier, type and text; the copy's raw value is 0.
    CTaScriptTreeAttribute(const CTaScriptTreeAttribute& other);
    // Copies identifier, text, raw value and type.
    CTaScriptTreeAttribute& operator=(const CTaScriptTreeAttribute& other);
    CTaScriptTreeAttribute& operator=(CTaScriptTreeAttribute&& other) noexcept;
    virtual ~CTaScriptTreeAttribute() = default;

    // Arrays of attributes (a node's list) come from the object arena current
    // on the thread (a large file's load), else from the heap (see
    // CTaObjectArena).
    static void* operator new[](size_t size)
    {
        if (void* memory = CTaObjectArena::Allocate(size))
            return memory;
        throw std::bad_alloc();
    }
    static void* operator new[](size_t size, const std::nothrow_t&) noexcept { return CTaObjectArena::Allocate(size); }
    static void operator delete[](void* memory) noexcept { CTaObjectArena::Release(memory); }
    static void operator delete[](void* memory, const std::nothrow_t&) noexcept { CTaObjectArena::Release(memory); }

    // Identifier values, texts (bytes; null and empty alike), raw values and
    // types all equal.
    bool operator==(const CTaScriptTreeAttribute& other) const;
    bool operator!=(const CTaScriptTreeAttribute& other) const { return !(*this == other); }

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    CTaIdentifier& GetIdentifier() { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }

    const TTaString<char>& GetValue() const { return m_sValue; }
    TTaString<char>& GetValue() { return m_sValue; }
    // Replaces the text and sets type 4 (the raw value stays).
    void SetValue(const TTaString<char>& value);
    // The text decoded from UTF-8.
    TTaString<wchar_t> GetWValue() const;
    // Stores the wide text as UTF-8 and sets type 4.
    void SetWValue(const TTaString<wchar_t>& value);

    // Becomes what CTaScriptTreeAttribute(identifier, std::move(value)) then
    // SetType(type) make (raw value 0), in place: loaders fill the attributes
    // of a node this way without a temporary.
    void Set(const CTaIdentifier& identifier, TTaString<char>&& value, EType type)
    {
        m_identifier = identifier;
        m_eType = type;
        m_sValue = std::move(value);
        m_uRawValue = 0;
    }

    EType GetType() const { return m_eType; }
    void SetType(EType type) { m_eType = type; }
    // The number given to the unsigned constructors, else 0.
    unsigned long long GetRawValue() const { return m_uRawValue; }

private:
    CTaIdentifier m_identifier;
    EType m_eType = e_type_none;
    TTaString<char> m_sValue;
    unsigned long long m_uRawValue = 0;
};
