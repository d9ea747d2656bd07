#include "animation/TaAnimSkeleton.h"

#include "animation/TaAnimInternal.h"
#include "core/TaStringPrimitives.h"
#include "files/TaScriptTreeNode.h"

#include <cstdio>

namespace
{
// The default bone identifiers, index by index; lives until the process ends.
CTaArray<CTaIdentifier>& DefaultBoneIdentifiers()
{
    static CTaArray<CTaIdentifier>* s_table = new CTaArray<CTaIdentifier>();
    return *s_table;
}
} // namespace

int32_t CTaAnimSkeleton::GetBoneByName(const char* name) const
{
    const char* text = name ? name : "";
    for (int32_t i = 0; i < m_aBones.GetCount(); ++i)
        if (taStrcmp(m_aBones[i].m_name.GetText(), text) == 0)
            return i;
    return -1;
}

int32_t CTaAnimSkeleton::GetBoneByIdentifier(const CTaIdentifier& identifier, int32_t* hint) const
{
    const int32_t count = m_aBones.GetCount();
    int32_t start = hint && *hint >= 0 ? *hint : 0;
    if (start >= count)
        start = 0; // a start past the end scans the whole table once
    for (int32_t probe = 0; probe < count; ++probe)
    {
        int32_t i = start + probe;
        if (i >= count)
            i -= count;
        if (m_aBones[i].m_identifier == identifier)
        {
            if (hint)
                *hint = i + 1;
            return i;
        }
    }
    return -1;
}

bool CTaAnimSkeleton::LoadFromStream(const CTaScriptTreeNode* node, CTaArray<TTaString<char>>& types)
{
    if (!node)
        return true;
    const TAID& ids = TaAnimIds();
    for (int32_t c = 0; c < node->GetChildCount(); ++c)
    {
        const CTaScriptTreeNode* child = node->GetChild(c);
        if (child->GetIdentifier() != ids.bone)
            continue;
        const int32_t index = AddBone(child->GetAttributeValueAsString(ids.name).GetText());
        CTaBoneInfos& bone = m_aBones[index];
        bone.m_parent = GetBoneByName(child->GetAttributeValueAsString(ids.parent));
        // Each getter leaves the value untouched when its attribute is missing.
        child->GetAttributeValueAsVector3(ids.position, bone.m_transform.m_position);
        child->GetAttributeValueAsQuaternion(ids.rotation, bone.m_transform.m_rotation);
        child->GetAttributeValueAsVector3(ids.scale, bone.m_transform.m_scale);
        types.Add(child->GetAttributeValueAsString(ids.type));
    }
    return true;
}

int32_t CTaAnimSkeleton::AddBone(const char* name)
{
    m_aBones.Add(CTaBoneInfos(name));
    return m_aBones.GetCount() - 1;
}

const CTaIdentifier& CTaAnimSkeleton::GetDefaultBoneIdentifier(int32_t index)
{
    static const CTaIdentifier s_default;
    // Unsigned, so that a negative index counts as above the limit.
    if (static_cast<uint32_t>(index) > static_cast<uint32_t>(MAX_DEFAULT_BONE_INDEX))
        return s_default;
    CTaArray<CTaIdentifier>& table = DefaultBoneIdentifiers();
    if (index >= table.GetCount())
    {
        const int32_t first = table.GetCount();
        const int32_t count = (index + 64) / 64 * 64;
        if (!table.SetCount(count))
            TaFatalOutOfMemory(static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(CTaIdentifier)));
        char name[24];
        for (int32_t i = first; i < count; ++i)
        {
            std::snprintf(name, sizeof(name), "bone_%03d", static_cast<int>(i));
            table[i] = CTaIdentifier(name);
        }
    }
    return table[index];
}

int32_t CTaAnimSkeleton::GetDefaultBoneIdentifierCount()
{
    return DefaultBoneIdentifiers().GetCount();
}
