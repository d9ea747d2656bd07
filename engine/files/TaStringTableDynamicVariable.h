// CTaStringTableDynamicVariable: a named value that game code sets at run
// time and that string-table texts show where they name it between two '|'
// characters ("Score: |INT|"). The type is fixed by the constructor; the
// setters of the other kinds change their own member only, which the text
// does not show. One name and one text value (two allocations at most).
#pragma once

#include "core/TaString.h"

#include <cstdint>

class CTaStringTableDynamicVariable
{
public:
    enum EType : int32_t
    {
        e_type_int = 0,
        e_type_float = 1,
        e_type_string = 2
    };

    CTaStringTableDynamicVariable(const TTaString<wchar_t>& name, int value)
        : m_sName(name), m_eType(e_type_int), m_iValue(value)
    {
    }
    CTaStringTableDynamicVariable(const TTaString<wchar_t>& name, float value)
        : m_sName(name), m_eType(e_type_float), m_fValue(value)
    {
    }
    CTaStringTableDynamicVariable(const TTaString<wchar_t>& name, const TTaString<wchar_t>& value)
        : m_sName(name), m_eType(e_type_string), m_sValue(value)
    {
    }
    CTaStringTableDynamicVariable(const TTaString<wchar_t>& name, const wchar_t* value)
        : m_sName(name), m_eType(e_type_string), m_sValue(value)
    {
    }
    virtual ~CTaStringTableDynamicVariable() = default;

    // The variable's name.
    const TTaString<wchar_t>& GetIdentifier() const { return m_sName; }
    EType GetType() const { return m_eType; }

    int GetValueInt() const { return m_iValue; }
    void SetValueInt(int value) { m_iValue = value; }
    float GetValueFloat() const { return m_fValue; }
    void SetValueFloat(float value) { m_fValue = value; }
    const TTaString<wchar_t>& GetValueString() const { return m_sValue; }
    void SetValueString(const TTaString<wchar_t>& value) { m_sValue = value; }
    void SetValueString(const wchar_t* value) { m_sValue = value; }

    // The value as the text shows it: an int in decimal, a float as "%f", a
    // text as it is.
    TTaString<wchar_t> GetValueAsText() const;

private:
    TTaString<wchar_t> m_sName;
    EType m_eType;
    int m_iValue = 0;
    float m_fValue = 0.0f;
    TTaString<wchar_t> m_sValue;
};
