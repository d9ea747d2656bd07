#include "files/TaSerialSizer.h"

int CTaSerialSizer::Serialize(TTaString<char>& value)
{
    // The length goes through the 32-bit slot, as the saver writes it.
    int length = value.GetLength();
    Serialize(length);
    m_length += static_cast<unsigned long>(length);
    return 1;
}

int CTaSerialSizer::Serialize(float&)
{
    m_length += 4;
    return 1;
}

int CTaSerialSizer::Serialize(unsigned int&)
{
    m_length += 4;
    return 1;
}

int CTaSerialSizer::Serialize(int&)
{
    m_length += 4;
    return 1;
}

int CTaSerialSizer::Serialize(unsigned char&)
{
    m_length += 1;
    return 1;
}

int CTaSerialSizer::Serialize(char&)
{
    m_length += 1;
    return 1;
}
