#include "files/TaStringTableDynamicVariable.h"

#include "core/TaStringPrimitives.h"

TTaString<wchar_t> CTaStringTableDynamicVariable::GetValueAsText() const
{
    switch (m_eType)
    {
    case e_type_int:
    {
        wchar_t text[TA_INT_STRING_SIZE];
        taIntToString(m_iValue, text);
        return TTaString<wchar_t>(text);
    }
    case e_type_float:
    {
        // Room for the longest "%f" text of a float (FLT_MAX has 39 digits).
        wchar_t text[TA_FLOAT_STRING_SIZE];
        taFloatToString(m_fValue, text);
        return TTaString<wchar_t>(text);
    }
    case e_type_string:
        return m_sValue;
    }
    return TTaString<wchar_t>();
}
