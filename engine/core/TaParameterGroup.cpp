/*
 * Builds parameters and groups on the heap and keeps them as raw pointers in lists that own them.
 * The pointers returned by the Add methods are borrowed: they stay good until the entry is deleted
 * singly or with its owner. Destroying a group list destroys its groups, and each group then
 * deletes its parameters.
 */
#include "core/TaParameterGroup.h"

CTaParameterGroup::~CTaParameterGroup()
{
    RemoveAllParameters(true);
}

CTaParameterInt* CTaParameterGroup::AddParameterInt(const TTaString<char>& name, int32_t value, int32_t minimum,
                                                    int32_t maximum, int32_t step)
{
    CTaParameterInt* parameter = new CTaParameterInt(name, value, minimum, maximum, step);
    m_parameters.Add(parameter);
    return parameter;
}

CTaParameterFloat* CTaParameterGroup::AddParameterFloat(const TTaString<char>& name, float value, float minimum,
                                                        float maximum, float step)
{
    CTaParameterFloat* parameter = new CTaParameterFloat(name, value, minimum, maximum, step);
    m_parameters.Add(parameter);
    return parameter;
}

CTaParameterColor* CTaParameterGroup::AddParameterColor(const TTaString<char>& name, float r, float g, float b,
                                                        float a)
{
    CTaParameterColor* parameter = new CTaParameterColor(name, r, g, b, a);
    m_parameters.Add(parameter);
    return parameter;
}

CTaParameterColorGradient* CTaParameterGroup::AddParameterColorGradient(const TTaString<char>& name,
                                                                        const CTaRGBA<float>& first,
                                                                        const CTaRGBA<float>& second, int32_t count)
{
    CTaParameterColorGradient* parameter = new CTaParameterColorGradient(name, first, second, count);
    m_parameters.Add(parameter);
    return parameter;
}

void CTaParameterGroup::RemoveParameter(CTaParameter* parameter, bool deleteIt)
{
    // A pointer that was not in the list ends here, before the delete. One that was found has
    // already left the list when it is deleted, so the list keeps no dangling entry.
    if (!parameter || !m_parameters.Remove(parameter))
        return;
    if (deleteIt)
        delete parameter;
}

void CTaParameterGroup::RemoveAllParameters(bool deleteAll)
{
    // Without deleteAll the objects live on and the caller must hold pointers to them, since the
    // group forgets them below.
    if (deleteAll)
        m_parameters.DeleteAll();
    m_parameters.SetCount(0);
}

CTaParameterGroupList::~CTaParameterGroupList()
{
    m_groups.DeleteAll();
}

CTaParameterGroup* CTaParameterGroupList::AddParameterGroup(const TTaString<char>& name)
{
    CTaParameterGroup* group = new CTaParameterGroup(name);
    m_groups.Add(group);
    return group;
}
