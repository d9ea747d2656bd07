"""The ambient occlusion chain's reference, in numpy (float32, as the
programs compute): the half-size view depth, the occlusion with the kernel,
and the two binomial blurs, each result rounded to 8 bits (docs/shading.md).

usage: ssao_reference.py depth kernel output width height near far radius falloff
depth: width x height float32 post-projection depths, rows top first.
kernel: the 16 kernel texels as B, G, R, A bytes (texel i at i % 4, i // 4).
output: (width / 2) x (height / 2) bytes, the occlusion after the blurs.
"""
import sys

import numpy as np

F = np.float32


def blur(image, axis):
    size = image.shape[axis]
    out = np.zeros(image.shape, dtype=np.float32)
    for k, weight in enumerate((1, 4, 6, 4, 1)):
        index = np.clip(np.arange(size) + k - 2, 0, size - 1)
        out += F(weight) * np.take(image, index, axis=axis)
    return quantise(out / F(16))


def quantise(values):
    return np.floor(np.clip(values, 0, 1) * F(255) + F(0.5)) / F(255)


def main():
    depth_path, kernel_path, output = sys.argv[1:4]
    width, height = int(sys.argv[4]), int(sys.argv[5])
    near, far, radius, falloff = (F(x) for x in sys.argv[6:10])
    a = far / (far - near)
    b = far * near / (near - far)
    depth = np.fromfile(depth_path, dtype=np.float32).reshape(height, width)
    w2, h2 = width // 2, height // 2
    ys, xs = np.mgrid[0:h2, 0:w2]
    d = np.ones((h2, w2), dtype=np.float32)
    for j in range(2):
        for i in range(2):
            d = np.minimum(d, depth[np.minimum(ys * 2 + j, height - 1), np.minimum(xs * 2 + i, width - 1)])
    z = (b / (d - a)).astype(np.float32)

    kernel = np.fromfile(kernel_path, dtype=np.uint8).reshape(16, 4).astype(np.float32)
    size = np.array([w2, h2], dtype=np.float32)
    occlusion = np.zeros((h2, w2), dtype=np.float32)
    for i in range(16):
        k = kernel[i, [2, 1]] / F(255) * F(2) - F(1)
        offset = k * (radius * F(i + 1) / F(16)) * size
        ax = np.clip(np.floor(xs.astype(np.float32) + F(0.5) + offset[0]).astype(int), 0, w2 - 1)
        ay = np.clip(np.floor(ys.astype(np.float32) + F(0.5) + offset[1]).astype(int), 0, h2 - 1)
        r = (z - z[ay, ax]) / z
        occlusion += np.clip(r / falloff, 0, 1)
    ao = quantise(F(1) - occlusion / F(16))
    ao = blur(ao, 1)
    ao = blur(ao, 0)
    np.round(ao * 255).astype(np.uint8).tofile(output)


if __name__ == "__main__":
    main()
