// CTaParameterGroup: a named list of parameters (core/TaParameter.h) that it
// owns and deletes; CTaParameterGroupList: a list of groups that it owns.
//
// Neither is copyable: a copy would share the parameters (or groups) it
// points to with its source, and both would delete them.
#pragma once

#include "core/TaArray.h"
#include "core/TaParameter.h"
#include "core/TaString.h"

#include <cstdint>

class CTaParameterGroup
{
public:
    CTaParameterGroup() = default;
    explicit CTaParameterGroup(const TTaString<char>& name) : m_name(name) {}
    CTaParameterGroup(const CTaParameterGroup&) = delete;
    CTaParameterGroup& operator=(const CTaParameterGroup&) = delete;
    // Deletes every parameter.
    virtual ~CTaParameterGroup();

    const TTaString<char>& GetName() const { return m_name; }
    void SetName(const TTaString<char>& name) { m_name = name; }
    int32_t GetParameterCount() const { return m_parameters.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaParameter* GetParameter(int32_t index) const { return m_parameters[index]; }

    // Create a parameter, append it and return it.
    CTaParameterInt* AddParameterInt(const TTaString<char>& name, int32_t value, int32_t minimum, int32_t maximum,
                                     int32_t step);
    CTaParameterFloat* AddParameterFloat(const TTaString<char>& name, float value, float minimum, float maximum,
                                         float step);
    CTaParameterColor* AddParameterColor(const TTaString<char>& name, float r, float g, float b, float a);
    CTaParameterColorGradient* AddParameterColorGradient(const TTaString<char>& name, const CTaRGBA<float>& first,
                                                         const CTaRGBA<float>& second, int32_t count);

    // When parameter is in the group: removes it (later parameters move down)
    // and, when deleteIt is set, deletes it. A parameter that is not in the
    // group is left alone: it is not the group's to delete.
    void RemoveParameter(CTaParameter* parameter, bool deleteIt);
    // Empties the list, deleting every parameter when deleteAll is set.
    void RemoveAllParameters(bool deleteAll);

private:
    TTaString<char> m_name;
    CTaArray<CTaParameter*> m_parameters;
};

class CTaParameterGroupList
{
public:
    CTaParameterGroupList() = default;
    CTaParameterGroupList(const CTaParameterGroupList&) = delete;
    CTaParameterGroupList& operator=(const CTaParameterGroupList&) = delete;
    // Deletes every group.
    virtual ~CTaParameterGroupList();

    // Creates a group, appends it and returns it.
    CTaParameterGroup* AddParameterGroup(const TTaString<char>& name);
    int32_t GetParameterGroupCount() const { return m_groups.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaParameterGroup* GetParameterGroup(int32_t index) const { return m_groups[index]; }

private:
    CTaArray<CTaParameterGroup*> m_groups;
};
