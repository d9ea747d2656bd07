// CTaDrawer: a small off-screen canvas (one A8R8G8B8 render texture) into
// which game code draws textured quads with the sprite shader. Canvas
// coordinates have their origin at the centre, x to the right and y upwards,
// one unit per pixel. The quad and its declaration are shared by all
// drawers. Release frees the canvas; the destructor does not.
#pragma once

#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"

class CTaRenderTexture;
class CTaTexture;

class CTaDrawer
{
public:
    struct SVertex
    {
        SVertex() : Position(0.0f, 0.0f), TexCoord(0.0f, 0.0f) {}
        SVertex(const CTaVector2& position, const CTaVector2& texCoord) : Position(position), TexCoord(texCoord) {}
        CTaVector2 Position;
        CTaVector2 TexCoord;
    };

    CTaDrawer() = default;
    ~CTaDrawer() = default;

    // Creates the width × height canvas and its view-projection.
    void Initialize(unsigned width, unsigned height);
    // Destroys the canvas.
    void Release();
    // Clears the canvas to the colour. Clear and Draw unbind the depth-stencil
    // target: the canvas has none.
    void Clear(const CTaRGBA<float>& colour);
    // Draws the texture as a quad of its pixel size times (scale.x, scale.y)
    // centred on `position`, tinted by `colour`, alpha-blended. Nothing for a
    // texture without a driver texture, without a canvas or without the
    // sprite shader. Leaves alpha test, culling and depth off.
    void Draw(CTaTexture* texture, const CTaVector2& position, const CTaVector3& scale, const CTaRGBA<float>& colour);

    // The canvas's size; 0 without one.
    int GetWidth() const;
    int GetHeight() const;
    CTaRenderTexture* GetRenderTexture() const { return m_pRenderTexture; }
    const CTaMatrix44& GetViewProjection() const { return m_ViewProjection; }
    // Does nothing.
    void GetBytes(unsigned char* buffer, int width, int height);

    // The shared quad, in triangle-strip order.
    static const SVertex* GetQuad();

private:
    CTaRenderTexture* m_pRenderTexture = nullptr;
    CTaMatrix44 m_ViewProjection = CTaMatrix44(1);
};
