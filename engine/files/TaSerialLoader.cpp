#include "files/TaSerialLoader.h"

#include <cstdint>
#include <cstring>

int CTaSerialLoader::Take(void* value, unsigned long n)
{
    if (m_overflowed)
        return 0;
    if (n > m_capacity - m_used)
    {
        m_overflowed = true;
        return 0;
    }
    std::memcpy(value, m_cursor, n);
    m_cursor += n;
    m_used += n;
    return 1;
}

int CTaSerialLoader::Serialize(TTaString<char>& value)
{
    int storedLength = 0;
    Serialize(storedLength); // through the virtual slot, as the format defines
    if (m_overflowed)
        return 0;
    // The length is a 32-bit count; a "negative" one is simply very large.
    const unsigned long length = static_cast<uint32_t>(storedLength);
    if (length > m_capacity - m_used)
    {
        m_overflowed = true;
        return 0;
    }
    // The constructor stops at the first NUL and never reads beyond `length`.
    value = TTaString<char>(reinterpret_cast<const char*>(m_cursor), static_cast<uint32_t>(length));
    m_cursor += length;
    m_used += length;
    return 1;
}

int CTaSerialLoader::Serialize(float& value)
{
    return Take(&value, 4);
}

int CTaSerialLoader::Serialize(unsigned int& value)
{
    return Take(&value, 4);
}

int CTaSerialLoader::Serialize(int& value)
{
    return Take(&value, 4);
}

int CTaSerialLoader::Serialize(unsigned char& value)
{
    return Take(&value, 1);
}

int CTaSerialLoader::Serialize(char& value)
{
    return Take(&value, 1);
}
