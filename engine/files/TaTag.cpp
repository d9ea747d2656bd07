#include "files/TaTag.h"

CTaTag& CTaTag::operator=(const CTaTag& other)
{
    if (&other != this)
        m_sName = other.m_sName;
    return *this;
}
