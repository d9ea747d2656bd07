#include "TaFBXScene/TaFBXObject.h"

#include <cstring>

const char* CTaFBXObject::GetNameOnly() const
{
    const char* name = m_name.GetText();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}
