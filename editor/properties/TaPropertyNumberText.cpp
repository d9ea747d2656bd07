#include "properties/TaPropertyNumberText.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

namespace
{

// The whole text of one number of the kind.
const QRegularExpression& PropertyNumberPattern(ETaPropertyNumber kind)
{
    static const QRegularExpression s_float(
        QStringLiteral("[-+]?(\\d+(\\.\\d{0,4})?|\\.\\d{1,4})([eE][-+]?\\d{1,4})?"));
    static const QRegularExpression s_int(QStringLiteral("[-+]?\\d+"));
    static const QRegularExpression s_uint(QStringLiteral("[+]?\\d+"));
    switch (kind)
    {
    case ETaPropertyNumber::e_float: return s_float;
    case ETaPropertyNumber::e_int: return s_int;
    default: return s_uint;
    }
}

bool PropertyIsNumber(const QString& text, ETaPropertyNumber kind)
{
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(PropertyNumberPattern(kind).pattern()));
    return anchored.match(text).hasMatch();
}

// The Latin-1 bytes of a text that matched a pattern, without a leading
// plus (from_chars reads none).
QByteArray PropertyNumberBytes(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    if (bytes.startsWith('+'))
        bytes.remove(0, 1);
    return bytes;
}

} // namespace

QValidator* TaNewPropertyNumberValidator(ETaPropertyNumber kind, QObject* parent)
{
    return new QRegularExpressionValidator(PropertyNumberPattern(kind), parent);
}

bool TaParsePropertyFloat(const QString& text, float& value)
{
    if (!PropertyIsNumber(text, ETaPropertyNumber::e_float))
        return false;
    const QByteArray bytes = PropertyNumberBytes(text);
    double parsed = 0.0;
    const std::from_chars_result result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), parsed);
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too small for a double is 0; too large is the largest float.
        const int exponent = bytes.indexOf('e') >= 0 ? bytes.indexOf('e') : bytes.indexOf('E');
        const bool tiny = exponent >= 0 && bytes.at(exponent + 1) == '-';
        parsed = tiny ? 0.0 : (bytes.startsWith('-') ? -double(FLT_MAX) : double(FLT_MAX));
    }
    else if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size())
        return false;
    parsed = std::clamp(parsed, -double(FLT_MAX), double(FLT_MAX));
    // Rounded as shown: the text of the value read back as a float.
    const QByteArray shown = QString::number(parsed, 'f', TA_PROPERTY_FLOAT_DECIMALS).toLatin1();
    float rounded = 0.0f;
    std::from_chars(shown.constData(), shown.constData() + shown.size(), rounded);
    value = rounded == 0.0f ? 0.0f : rounded;
    return true;
}

bool TaParsePropertyInteger(const QString& text, ETaPropertyNumber kind, int64_t minimum, int64_t maximum,
                            int64_t& value)
{
    if (kind == ETaPropertyNumber::e_float || !PropertyIsNumber(text, kind))
        return false;
    const QByteArray bytes = PropertyNumberBytes(text);
    int64_t parsed = 0;
    const std::from_chars_result result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), parsed);
    if (result.ec == std::errc::result_out_of_range)
        parsed = bytes.startsWith('-') ? minimum : maximum;
    else if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size())
        return false;
    value = std::clamp(parsed, minimum, maximum);
    return true;
}

QString TaPropertyFloatText(float value, int decimals)
{
    return QString::number(double(value), 'f', decimals);
}
