#include "physics/TaRVO.h"

CTaRVO::CTaRVO(int type) : m_type(type)
{
}
