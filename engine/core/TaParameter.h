// CTaParameter: a named, typed value with a range, of six kinds (integer,
// float, colour, colour gradient, text, choice among texts), each able to
// describe itself by a type code and a display text. Parameters live in
// CTaParameterGroup (core/TaParameterGroup.h), which owns them.
//
// Plain value holders: a parameter owns its name and its value (strings and
// arrays allocate), copies deeply and never applies its range to its value.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"
#include "math/TaColor.h"

#include <cstdint>

class CTaParameter
{
public:
    enum EType : int32_t
    {
        e_int = 0,            // CTaParameterInt
        e_float = 1,          // CTaParameterFloat
        e_color = 2,          // CTaParameterColor
        e_color_gradient = 3, // CTaParameterColorGradient
        e_string = 4,         // CTaParameterString
        e_string_list = 5,    // CTaParameterStringList
    };

    explicit CTaParameter(const TTaString<char>& name) : m_name(name) {}
    CTaParameter(const CTaParameter& other) = default;
    CTaParameter& operator=(const CTaParameter& other) = default;
    virtual ~CTaParameter() = default;

    virtual EType GetType() const = 0;
    // Writes the display text into buffer, cut to at most size - 1
    // characters and always terminated (nothing for a null buffer or a size
    // below 1).
    virtual void GetValueAsText(char* buffer, int size) const = 0;

    const TTaString<char>& GetName() const { return m_name; }

protected:
    // Copies text into buffer as GetValueAsText promises.
    static void CopyDisplayText(const char* text, char* buffer, int size);

    TTaString<char> m_name;
};

// Integer with minimum, maximum and step; displays the value in decimal.
class CTaParameterInt : public CTaParameter
{
public:
    CTaParameterInt(const TTaString<char>& name, int32_t value, int32_t minimum, int32_t maximum, int32_t step)
        : CTaParameter(name), m_value(value), m_min(minimum), m_max(maximum), m_step(step)
    {
    }
    CTaParameterInt(const CTaParameterInt& other) = default;
    CTaParameterInt& operator=(const CTaParameterInt& other) = default;

    EType GetType() const override { return e_int; }
    void GetValueAsText(char* buffer, int size) const override;

    int32_t GetValue() const { return m_value; }
    void SetValue(int32_t value) { m_value = value; }
    int32_t GetValueMin() const { return m_min; }
    void SetValueMin(int32_t value) { m_min = value; }
    int32_t GetValueMax() const { return m_max; }
    void SetValueMax(int32_t value) { m_max = value; }
    int32_t GetValueStep() const { return m_step; }
    void SetValueStep(int32_t value) { m_step = value; }

private:
    int32_t m_value;
    int32_t m_min;
    int32_t m_max;
    int32_t m_step;
};

// Float with minimum, maximum and step; displays the value as "%f".
class CTaParameterFloat : public CTaParameter
{
public:
    CTaParameterFloat(const TTaString<char>& name, float value, float minimum, float maximum, float step)
        : CTaParameter(name), m_value(value), m_min(minimum), m_max(maximum), m_step(step)
    {
    }
    CTaParameterFloat(const CTaParameterFloat& other) = default;
    CTaParameterFloat& operator=(const CTaParameterFloat& other) = default;

    EType GetType() const override { return e_float; }
    void GetValueAsText(char* buffer, int size) const override;

    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }
    float GetValueMin() const { return m_min; }
    void SetValueMin(float value) { m_min = value; }
    float GetValueMax() const { return m_max; }
    void SetValueMax(float value) { m_max = value; }
    float GetValueStep() const { return m_step; }
    void SetValueStep(float value) { m_step = value; }

private:
    float m_value;
    float m_min;
    float m_max;
    float m_step;
};

// Colour; displays "%d,%d,%d,%d" of each channel times 255, truncated.
class CTaParameterColor : public CTaParameter
{
public:
    CTaParameterColor(const TTaString<char>& name, const CTaRGBA<float>& value) : CTaParameter(name), m_value(value) {}
    CTaParameterColor(const TTaString<char>& name, float r, float g, float b, float a);
    CTaParameterColor(const CTaParameterColor& other) = default;
    CTaParameterColor& operator=(const CTaParameterColor& other) = default;

    EType GetType() const override { return e_color; }
    void GetValueAsText(char* buffer, int size) const override;

    const CTaRGBA<float>& GetValue() const { return m_value; }
    void SetValue(const CTaRGBA<float>& value) { m_value = value; }
    void SetValue(float r, float g, float b, float a);

private:
    CTaRGBA<float> m_value;
};

// A list of colours; displays "GRADIENT".
class CTaParameterColorGradient : public CTaParameter
{
public:
    CTaParameterColorGradient(const TTaString<char>& name, const CTaArray<CTaRGBA<float>>& colors)
        : CTaParameter(name), m_colors(colors)
    {
    }
    // count colours from first towards second: the step is (second - first)
    // * (1 / count) per channel, colour 0 is first and each further colour is
    // the previous one plus the step, so the last stops one step short of
    // second. No colours for a count below 1.
    CTaParameterColorGradient(const TTaString<char>& name, const CTaRGBA<float>& first, const CTaRGBA<float>& second,
                              int32_t count);
    CTaParameterColorGradient(const CTaParameterColorGradient& other) = default;
    CTaParameterColorGradient& operator=(const CTaParameterColorGradient& other) = default;

    EType GetType() const override { return e_color_gradient; }
    void GetValueAsText(char* buffer, int size) const override;

    const CTaArray<CTaRGBA<float>>& GetValue() const { return m_colors; }
    void SetValue(const CTaArray<CTaRGBA<float>>& colors) { m_colors = colors; }

private:
    CTaArray<CTaRGBA<float>> m_colors;
};

// Text; displays the text.
class CTaParameterString : public CTaParameter
{
public:
    CTaParameterString(const TTaString<char>& name, const TTaString<char>& value) : CTaParameter(name), m_value(value)
    {
    }
    CTaParameterString(const CTaParameterString& other) = default;
    CTaParameterString& operator=(const CTaParameterString& other) = default;

    EType GetType() const override { return e_string; }
    void GetValueAsText(char* buffer, int size) const override;

    const TTaString<char>& GetValue() const { return m_value; }
    void SetValue(const TTaString<char>& value) { m_value = value; }

private:
    TTaString<char> m_value;
};

// A choice among texts; displays the current item's text (empty when the
// current index names no item).
class CTaParameterStringList : public CTaParameter
{
public:
    CTaParameterStringList(const TTaString<char>& name, const CTaArray<TTaString<char>>& items, int32_t currentItem)
        : CTaParameter(name), m_items(items), m_currentItem(currentItem)
    {
    }
    CTaParameterStringList(const CTaParameterStringList& other) = default;
    CTaParameterStringList& operator=(const CTaParameterStringList& other) = default;

    EType GetType() const override { return e_string_list; }
    void GetValueAsText(char* buffer, int size) const override;

    const CTaArray<TTaString<char>>& GetItems() const { return m_items; }
    int32_t GetCurrentItem() const { return m_currentItem; }
    // Takes index only when 0 <= index < item count; otherwise the current
    // item stays.
    void SetCurrentItem(int32_t index);

private:
    CTaArray<TTaString<char>> m_items;
    int32_t m_currentItem;
};
