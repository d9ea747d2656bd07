"""The full-screen blur's reference, in numpy: two passes of nine taps, whole
texels -4 to 4 from each pixel (edges clamped), weighted by the Gaussian of
deviation sigma at half those distances and divided by the weights' sum,
rounded to 8 bits after each pass.

usage: blur_reference.py input output width height sigma
input and output: width x height pixels of 4 bytes, rows top first.
"""
import sys

import numpy as np


def blur_pass(image, weights, axis):
    total = weights.sum()
    size = image.shape[axis]
    out = np.zeros(image.shape, dtype=np.float64)
    for k, weight in enumerate(weights):
        index = np.clip(np.arange(size) + (k - 4), 0, size - 1)
        out += weight * np.take(image, index, axis=axis)
    return np.clip(np.floor(out / total + 0.5), 0, 255)


def main():
    source, target, width, height, sigma = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
    image = np.fromfile(source, dtype=np.uint8).reshape(height, width, 4).astype(np.float64)
    x = np.arange(-4, 5) * 0.5
    weights = np.exp(-(x * x) / (2.0 * sigma * sigma)) / np.sqrt(2.0 * np.pi * sigma * sigma)
    image = blur_pass(image, weights, 1)
    image = blur_pass(image, weights, 0)
    image.astype(np.uint8).tofile(target)


if __name__ == "__main__":
    main()
