"""The light pass's reference, in numpy: the light buffer of docs/shading.md
from a G-buffer, the SSAO texture and the tiles' lights.

usage: lightpass_reference.py input.json output
input.json: width, height, view and projection (16 floats each, row-major,
row vectors), camera (x, y, z), sun_vector, sun_colour, ssao_factor, tiles
(128 lists, row-major, of [px, py, pz, near, r, g, b, far]), and the paths of
the normal-shininess bytes (B, G, R, A per pixel), the post-projection depth
(float32) and the half-size SSAO bytes.
output: width x height x 4 float32 (r, g, b, a), rows top first.
"""
import json
import sys

import numpy as np


def shade(n, v, l, colour, att, shininess):
    nl = np.maximum(np.sum(n * l, axis=-1), 0.0)
    h = l + v
    h = h / np.linalg.norm(h, axis=-1, keepdims=True)
    nh = np.maximum(np.sum(n * h, axis=-1), 0.0)
    lum = colour[..., 0] * 0.299 + colour[..., 1] * 0.587 + colour[..., 2] * 0.114
    out = np.zeros(n.shape[:-1] + (4,))
    out[..., :3] = colour * nl[..., None] * att[..., None]
    out[..., 3] = lum * nh ** shininess * nl * att
    return out


def main():
    with open(sys.argv[1]) as f:
        p = json.load(f)
    w, h = p["width"], p["height"]
    ns = np.fromfile(p["normals"], dtype=np.uint8).reshape(h, w, 4).astype(np.float64) / 255.0
    depth = np.fromfile(p["depth"], dtype=np.float32).reshape(h, w).astype(np.float64)
    ssao = np.fromfile(p["ssao"], dtype=np.uint8).reshape(h // 2, w // 2, 4)
    view = np.array(p["view"], dtype=np.float64).reshape(4, 4)
    projection = np.array(p["projection"], dtype=np.float64).reshape(4, 4)
    inverse = np.linalg.inv(projection) @ np.linalg.inv(view)

    n = ns[..., [2, 1, 0]] * 2.0 - 1.0
    n = n / np.linalg.norm(n, axis=-1, keepdims=True)
    shininess = np.maximum(255.0 * ns[..., 3], 1.0)
    ys, xs = np.mgrid[0:h, 0:w]
    clip = np.stack([(xs + 0.5) / w * 2.0 - 1.0, 1.0 - (ys + 0.5) / h * 2.0, depth, np.ones_like(depth)], axis=-1)
    world = clip @ inverse
    pos = world[..., :3] / world[..., 3:4]
    v = np.array(p["camera"]) - pos
    v = v / np.linalg.norm(v, axis=-1, keepdims=True)

    sun = -np.array(p["sun_vector"], dtype=np.float64)
    sun = sun / np.linalg.norm(sun)
    light = shade(n, v, np.broadcast_to(sun, n.shape), np.broadcast_to(np.array(p["sun_colour"]), n.shape),
                  np.ones(n.shape[:-1]), shininess)
    tw, th = w // 16, h // 8
    for tile, lights in enumerate(p["tiles"]):
        column, row = tile % 16, tile // 16
        window = (slice(row * th, (row + 1) * th), slice(column * tw, (column + 1) * tw))
        for light_data in lights[:47]:
            centre, near, colour, far = np.array(light_data[0:3]), light_data[3], np.array(light_data[4:7]), light_data[7]
            to_light = centre - pos[window]
            distance = np.linalg.norm(to_light, axis=-1)
            att = np.clip((far - distance) / max(far - near, 0.0001), 0.0, 1.0)
            l = to_light / np.maximum(distance, 0.0001)[..., None]
            light[window] += shade(n[window], v[window], l, np.broadcast_to(colour, l.shape), att, shininess[window])
    ao = ssao[np.minimum(ys // 2, h // 2 - 1), np.minimum(xs // 2, w // 2 - 1), 2].astype(np.float64) / 255.0
    light *= (1.0 - p["ssao_factor"] * (1.0 - ao))[..., None]
    light[depth >= 1.0] = 0.0
    light.astype(np.float32).tofile(sys.argv[2])


if __name__ == "__main__":
    main()
