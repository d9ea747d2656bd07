#include "render/TaFullScreenEffect.h"

CTaRenderTexture* CTaFullScreenEffect::g_pSceneTexture = nullptr;
