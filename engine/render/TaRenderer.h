// CTaRenderer: the base of every renderer. A renderer draws one category of
// content with a camera into the render texture it was initialised with; the
// render graph's renderer nodes call Initialize when they create their
// resources, Render once per frame inside the node's render texture, and
// Release when the graph is resized or destroyed.
//
// Neither the camera nor the render texture is owned. Renderers copy
// member-wise. Main thread only.
#pragma once

class CTaCamera;
class CTaRenderTexture;

class CTaRenderer
{
public:
    CTaRenderer() = default;
    CTaRenderer(const CTaRenderer&) = default;
    CTaRenderer& operator=(const CTaRenderer&) = default;
    virtual ~CTaRenderer() = default;

    // Stores the texture.
    virtual void Initialize(CTaRenderTexture* texture) { m_pRenderTexture = texture; }
    // Forgets the texture.
    virtual void Release() { m_pRenderTexture = nullptr; }
    virtual void Render() = 0;

    void SetCamera(CTaCamera* camera) { m_pCamera = camera; }
    CTaCamera* GetCamera() const { return m_pCamera; }
    CTaRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }

protected:
    CTaCamera* m_pCamera = nullptr;
    CTaRenderTexture* m_pRenderTexture = nullptr;
};
