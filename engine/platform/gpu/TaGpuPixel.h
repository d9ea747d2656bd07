// Where the GL device puts Direct3D 9's pixel centres.
#pragma once

// Direct3D 9 puts pixel (i, j)'s centre on screen point (i, j), OpenGL on
// (i + 1/2, j + 1/2). The GL device moves every vertex right and down by this
// many pixels: half a pixel less one step of the rasteriser's 1/256 sub-pixel
// grid, so that an edge through a pixel centre keeps Direct3D's top-left
// rule. A quad whose edges are placed this far up and left of pixel centres
// lies exactly on GL's pixel edges, and its texture coordinates reach each
// pixel at a texel centre: a picture drawn that way is copied texel for
// texel, where half a pixel would leave it 1/256 texel off.
constexpr float TA_GPU_PIXEL_SHIFT = 0.5f - 1.0f / 256.0f;
