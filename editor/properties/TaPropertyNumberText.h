// The number texts of the property fields: what a float, int or uint field
// accepts while the user types, what a finished text stands for, and how a
// value is shown. Texts are in the C locale ('.' is the decimal point, no
// group separators) whatever locale the process set: Qt sets the process
// locale from the environment, and level files are written in the C locale.
//
// A value stands for exactly what the field shows and the level file keeps:
// a float is rounded to the four decimals a field shows and clamped to the
// float range, an integer is clamped to the range of its member type.
#pragma once

#include <QString>

#include <cstdint>

class QObject;
class QValidator;

enum class ETaPropertyNumber
{
    e_float,
    e_int,
    e_uint,
};

// The decimals a float field shows and keeps.
constexpr int TA_PROPERTY_FLOAT_DECIMALS = 4;

// A validator accepting one number of the kind: an optional sign (none for
// uint) and digits; for floats at most one point with at most four decimals
// and an optional exponent ("1e40"). A text that can still become a number
// ("-", "1e") is kept while typing; a key that makes it no number (a second
// point, a letter) is refused. Owned by parent.
QValidator* TaNewPropertyNumberValidator(ETaPropertyNumber kind, QObject* parent);

// The float the text stands for: beyond the float range clamped to the
// largest float of its sign, then rounded to the shown decimals (-0 is 0).
// False, value untouched, when the text is not one number.
bool TaParsePropertyFloat(const QString& text, float& value);

// The integer the text stands for, clamped to [minimum, maximum]. False,
// value untouched, when the text is not one whole number (a uint field's
// text has no minus).
bool TaParsePropertyInteger(const QString& text, ETaPropertyNumber kind, int64_t minimum, int64_t maximum,
                            int64_t& value);

// The shown text of a float: fixed notation with that many decimals.
QString TaPropertyFloatText(float value, int decimals = TA_PROPERTY_FLOAT_DECIMALS);
