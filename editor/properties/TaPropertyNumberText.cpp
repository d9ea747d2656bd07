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

// The whole text of one number of the kind: what a field lets the user type
// (at most the shown decimals), or any one number (a text set otherwise).
QString PropertyNumberPattern(ETaPropertyNumber kind, bool typed)
{
    switch (kind)
    {
    case ETaPropertyNumber::e_float:
        return typed ? QStringLiteral("[-+]?(\\d+(\\.\\d{0,4})?|\\.\\d{1,4})([eE][-+]?\\d{1,4})?")
                     : QStringLiteral("[-+]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?");
    case ETaPropertyNumber::e_int: return QStringLiteral("[-+]?\\d+");
    default: return QStringLiteral("[+]?\\d+");
    }
}

bool PropertyIsNumber(const QString& text, ETaPropertyNumber kind)
{
    static const QRegularExpression s_patterns[] = {
        QRegularExpression(QRegularExpression::anchoredPattern(PropertyNumberPattern(ETaPropertyNumber::e_float, false))),
        QRegularExpression(QRegularExpression::anchoredPattern(PropertyNumberPattern(ETaPropertyNumber::e_int, false))),
        QRegularExpression(QRegularExpression::anchoredPattern(PropertyNumberPattern(ETaPropertyNumber::e_uint, false))),
    };
    return s_patterns[static_cast<int>(kind)].match(text).hasMatch();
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
    return new QRegularExpressionValidator(QRegularExpression(PropertyNumberPattern(kind, true)), parent);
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
