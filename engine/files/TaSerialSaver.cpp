/*
 * Copies values into a bounded block; every Serialize overload ends in Put, which checks the space
 * and advances cursor and count together.
 */
#include "files/TaSerialSaver.h"

#include <cstring>

int CTaSerialSaver::Put(const void* value, unsigned long n)
{
    if (m_overflowed)
        return 0;
    // Capacity 10 with 8 used leaves 2, so n = 3 fails.
    if (n > m_capacity - m_used)
    {
        m_overflowed = true;
        return 0;
    }
    if (n != 0)
        std::memcpy(m_cursor, value, n);
    m_cursor += n;
    m_used += n;
    return 1;
}

int CTaSerialSaver::Serialize(TTaString<char>& value)
{
    int length = value.GetLength();
    // A failed length needs no test here: the flag makes Put return 0 too.
    Serialize(length); // through the virtual slot, as the format defines
    return Put(value.GetText(), static_cast<unsigned long>(length));
}

int CTaSerialSaver::Serialize(float& value)
{
    return Put(&value, 4);
}

int CTaSerialSaver::Serialize(unsigned int& value)
{
    return Put(&value, 4);
}

int CTaSerialSaver::Serialize(int& value)
{
    return Put(&value, 4);
}

int CTaSerialSaver::Serialize(unsigned char& value)
{
    return Put(&value, 1);
}

int CTaSerialSaver::Serialize(char& value)
{
    return Put(&value, 1);
}
