#include "scene/TaPickIdRegistry.h"

uint32_t CTaPickIdRegistry::Register(CTaObject* object)
{
    if (m_uLastId == UINT32_MAX)
        return 0;
    ++m_uLastId;
    m_objects[m_uLastId] = object;
    return m_uLastId;
}

void CTaPickIdRegistry::Unregister(uint32_t id)
{
    m_objects.erase(id);
}

CTaObject* CTaPickIdRegistry::Find(uint32_t id) const
{
    const auto found = m_objects.find(id);
    return found == m_objects.end() ? nullptr : found->second;
}

CTaRGBA<float> CTaPickIdRegistry::ColorOfId(uint32_t id)
{
    const float scale = 0.003921569f; // 1 / 255
    return CTaRGBA<float>(static_cast<float>((id >> 16) & 0xFF) * scale, static_cast<float>((id >> 8) & 0xFF) * scale,
                          static_cast<float>(id & 0xFF) * scale, static_cast<float>(id >> 24) * scale);
}
