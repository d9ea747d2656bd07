// CTaFullScreenEffect: the base of the effects drawn over the whole screen.
//
// The effects share one scene texture: the window-sized copy of the frame
// drawn so far, which the application sets every frame and which refractive
// materials read as "FrameBufferMap". Not owned. Main thread only.
#pragma once

class CTaRenderTexture;

class CTaFullScreenEffect
{
public:
    static void SetSceneTexture(CTaRenderTexture* texture) { g_pSceneTexture = texture; }
    static CTaRenderTexture* GetSceneTexture() { return g_pSceneTexture; }

    // Null until the application sets it.
    static CTaRenderTexture* g_pSceneTexture;
};
