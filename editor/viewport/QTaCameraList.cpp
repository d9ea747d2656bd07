#include "viewport/QTaCameraList.h"

QTaCameraList* g_pCameraList = nullptr;
