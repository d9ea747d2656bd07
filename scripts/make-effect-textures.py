#!/usr/bin/env python3
"""Writes the textures of the full-screen effects into the sample project's
texture folder, as uncompressed 24-bit TGA (rows top first):

  _ssao_kernel          4 x 4: the 16 sample directions of the ambient
                        occlusion, unit vectors from a seeded generator, each
                        stored as 0.5 v + 0.5 (texel i % 4, i // 4 is sample i)
  _shockwave_nrm        128 x 128: the shock wave's normal map, a ring between
                        radii 0.2 and 0.4 around the centre whose normals lean
                        outwards; flat (128, 128, 255) elsewhere. Signed
                        bytes: 128 + 127 v, so 128 is exactly 0
  _heathaze_distortion  64 x 64: the heat haze's displacement in red and green
                        (signed bytes as above), sums of whole-period sines,
                        so it tiles

Run it again after changing it:
  python3 scripts/make-effect-textures.py [texture folder]
"""
import math
import os
import random
import struct
import sys

KERNEL_SEED = 6142


def write_tga(folder, name, width, height, pixel):
    """pixel(x, y) -> (r, g, b) bytes; written to a temporary file, then renamed."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 24, 0x20)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)
            body += bytes((b, g, r))
    path = os.path.join(folder, name + ".tga")
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(header + bytes(body))
    os.replace(temporary, path)


def encode(value):
    """A value of -1 to 1 as a byte of 0.5 v + 0.5 (the kernel's encoding)."""
    return max(0, min(255, int(math.floor((value * 0.5 + 0.5) * 255.0 + 0.5))))


def signed(value):
    """A value of -1 to 1 as the byte 128 + 127 v: 128 is exactly 0."""
    return max(1, min(255, 128 + int(math.floor(value * 127.0 + 0.5))))


def kernel():
    generator = random.Random(KERNEL_SEED)
    vectors = []
    while len(vectors) < 16:
        v = [generator.uniform(-1.0, 1.0) for _ in range(3)]
        length = math.sqrt(sum(c * c for c in v))
        if 0.1 < length <= 1.0:  # uniform over the sphere's directions
            vectors.append([c / length for c in v])
    return vectors


def shockwave(x, y, size=128):
    u = (x + 0.5) / size - 0.5
    v = (y + 0.5) / size - 0.5
    rho = math.hypot(u, v)
    if rho < 0.2 or rho > 0.4 or rho == 0.0:
        return 128, 128, 255
    bump = math.sin(math.pi * (rho - 0.2) / 0.2) * 0.8
    nx, ny = u / rho * bump, v / rho * bump
    nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
    return signed(nx), signed(ny), signed(nz)


def heathaze(x, y, size=64):
    u, v = x / size, y / size
    dx = 0.6 * math.sin(2 * math.pi * (2 * u + v)) + 0.4 * math.sin(2 * math.pi * (3 * v - u))
    dy = 0.6 * math.sin(2 * math.pi * (u - 2 * v)) + 0.4 * math.sin(2 * math.pi * (3 * u + 2 * v))
    return signed(dx), signed(dy), 128


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "examples", "SampleGame", "Generic", "Resources", "Textures")
    os.makedirs(folder, exist_ok=True)
    vectors = kernel()
    write_tga(folder, "_ssao_kernel", 4, 4, lambda x, y: tuple(encode(c) for c in vectors[y * 4 + x]))
    write_tga(folder, "_shockwave_nrm", 128, 128, shockwave)
    write_tga(folder, "_heathaze_distortion", 64, 64, heathaze)


if __name__ == "__main__":
    main()
