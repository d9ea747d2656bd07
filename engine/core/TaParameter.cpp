/*
 * Turns parameter values into display text and fills in colours and gradients. Each GetValueAsText
 * formats its value into a local buffer or picks a text that already exists, then passes it to
 * CopyDisplayText. Only that function writes to the caller's buffer, so cutting and termination
 * work alike for all kinds.
 */
#include "core/TaParameter.h"

#include "core/TaStringPrimitives.h"

#include <cstdio>

void CTaParameter::CopyDisplayText(const char* text, char* buffer, int size)
{
    // Without room for even the terminator nothing may be written, so the buffer stays as it was.
    if (!buffer || size < 1)
        return;
    int i = 0;
    // A null text ends the loop at once and gives an empty string. With size 4, "12345" stops at i
    // = 3: "123" and the terminator in buffer[3].
    for (; text && text[i] && i < size - 1; ++i)
        buffer[i] = text[i];
    buffer[i] = 0;
}

void CTaParameterInt::GetValueAsText(char* buffer, int size) const
{
    char text[TA_INT_STRING_SIZE];
    taIntToString(m_value, text);
    CopyDisplayText(text, buffer, size);
}

void CTaParameterFloat::GetValueAsText(char* buffer, int size) const
{
    char text[TA_FLOAT_STRING_SIZE];
    taFloatToString(m_value, text);
    CopyDisplayText(text, buffer, size);
}

CTaParameterColor::CTaParameterColor(const TTaString<char>& name, float r, float g, float b, float a)
    : CTaParameter(name)
{
    SetValue(r, g, b, a);
}

void CTaParameterColor::SetValue(float r, float g, float b, float a)
{
    m_value.r = r;
    m_value.g = g;
    m_value.b = b;
    m_value.a = a;
}

void CTaParameterColor::GetValueAsText(char* buffer, int size) const
{
    // Truncation towards zero, as a plain float-to-int conversion does.
    char text[64];
    // Channels are not clamped: 0.5 gives 127.5 and shows 127, while 2.0 shows 510.
    std::snprintf(text, sizeof(text), "%d,%d,%d,%d", static_cast<int>(m_value.r * 255.0f),
                  static_cast<int>(m_value.g * 255.0f), static_cast<int>(m_value.b * 255.0f),
                  static_cast<int>(m_value.a * 255.0f));
    CopyDisplayText(text, buffer, size);
}

CTaParameterColorGradient::CTaParameterColorGradient(const TTaString<char>& name, const CTaRGBA<float>& first,
                                                     const CTaRGBA<float>& second, int32_t count)
    : CTaParameter(name)
{
    // Keeps the division below from meeting zero; the list stays empty.
    if (count < 1)
        return;
    const float scale = 1.0f / static_cast<float>(count);
    CTaRGBA<float> step;
    step.r = (second.r - first.r) * scale;
    step.g = (second.g - first.g) * scale;
    step.b = (second.b - first.b) * scale;
    step.a = (second.a - first.a) * scale;
    CTaRGBA<float> color = first;
    for (int32_t i = 0; i < count; ++i)
    {
        // From 0 towards 1 with count 4 the step is 0.25, giving 0, 0.25, 0.5 and 0.75.
        if (i > 0)
        {
            color.r += step.r;
            color.g += step.g;
            color.b += step.b;
            color.a += step.a;
        }
        m_colors.Add(color);
    }
}

void CTaParameterColorGradient::GetValueAsText(char* buffer, int size) const
{
    CopyDisplayText("GRADIENT", buffer, size);
}

void CTaParameterString::GetValueAsText(char* buffer, int size) const
{
    CopyDisplayText(m_value.GetText(), buffer, size);
}

void CTaParameterStringList::GetValueAsText(char* buffer, int size) const
{
    // The constructor stores its index unchecked, so it has to be tested before it is used.
    const bool valid = m_currentItem >= 0 && m_currentItem < m_items.GetCount();
    CopyDisplayText(valid ? m_items[m_currentItem].GetText() : "", buffer, size);
}

void CTaParameterStringList::SetCurrentItem(int32_t index)
{
    if (index >= 0 && index < m_items.GetCount())
        m_currentItem = index;
}
