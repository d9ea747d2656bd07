"""FXAA 3.11's PC quality path (preset 12, luma from green) in numpy, line
for line as the "EnableFXAA" program runs it: float32 arithmetic, the centre
tap and its eight neighbours read at whole texels, the other reads filtered
linearly with clamped edges and 8-bit weights.

usage: fxaa_reference.py input output mask width height
input: width x height pixels of B, G, R, A bytes, rows top first; the
reciprocal frame is one texel.
output: N images of the anti-aliased pixels, the same layout each: image i
holds each pixel's i-th result (its last one repeated when it has fewer).
mask: one byte per pixel, 1 where every result left early (kept as it was).
"""
import sys

import numpy as np

F = np.float32
STEPS = (F(1.0), F(1.5), F(2.0), F(4.0), F(12.0))


class Texture:
    def __init__(self, rgba, width, height):
        self.rgba = rgba  # float32, height x width x 4 (r, g, b, a)
        self.width = width
        self.height = height

    def texel(self, x, y):
        return self.rgba[min(max(y, 0), self.height - 1), min(max(x, 0), self.width - 1)]

    def linear(self, u, v):
        x = F(u) * F(self.width) - F(0.5)
        y = F(v) * F(self.height) - F(0.5)
        x0 = int(np.floor(x))
        y0 = int(np.floor(y))
        fx = F(np.floor((x - F(x0)) * F(256) + F(0.5)) / F(256))
        fy = F(np.floor((y - F(y0)) * F(256) + F(0.5)) / F(256))
        top = self.texel(x0, y0) * (F(1) - fx) + self.texel(x0 + 1, y0) * fx
        bottom = self.texel(x0, y0 + 1) * (F(1) - fx) + self.texel(x0 + 1, y0 + 1) * fx
        return top * (F(1) - fy) + bottom * fy


TIE = F(1e-4)


class Oracle:
    """Answers a < b, and a >= b; a near-tie takes the next of the given
    decisions (False once they run out) and is noted."""

    def __init__(self, decisions):
        self.decisions = decisions
        self.taken = []

    def less(self, a, b):
        if abs(float(a) - float(b)) > TIE:
            return float(a) < float(b)
        decision = self.decisions[len(self.taken)] if len(self.taken) < len(self.decisions) else False
        self.taken.append(decision)
        return decision

    def greater_equal(self, a, b):
        return not self.less(a, b)


def fxaa_all(tex, px, py, rcp, limit=64):
    """Every (colour, left early) the near-ties allow."""
    results = []
    pending = [[]]
    while pending and len(results) < limit:
        prefix = pending.pop()
        oracle = Oracle(prefix)
        results.append(fxaa(tex, px, py, rcp, oracle))
        for i in range(len(prefix), len(oracle.taken)):
            pending.append(oracle.taken[:i] + [True])
    return results


def fxaa(tex, px, py, rcp, oracle, subpix=F(0.5), threshold=F(0.125), threshold_min=F(0.0625)):
    """The pixel's colour and whether it left early."""
    negative = lambda value: oracle.less(value, F(0))
    pos_m = [F((px + 0.5) / tex.width), F((py + 0.5) / tex.height)]
    rgby_m = tex.texel(px, py)
    luma_m = rgby_m[1]
    luma = lambda dx, dy: tex.texel(px + dx, py + dy)[1]
    luma_s, luma_e, luma_n, luma_w = luma(0, 1), luma(1, 0), luma(0, -1), luma(-1, 0)
    range_max = max(max(luma_n, luma_w), max(luma_e, max(luma_s, luma_m)))
    range_min = min(min(luma_n, luma_w), min(luma_e, min(luma_s, luma_m)))
    rng = F(range_max - range_min)
    if oracle.less(rng, max(threshold_min, F(range_max * threshold))):
        return rgby_m, True

    luma_nw, luma_se, luma_ne, luma_sw = luma(-1, -1), luma(1, 1), luma(1, -1), luma(-1, 1)
    luma_ns = F(luma_n + luma_s)
    luma_we = F(luma_w + luma_e)
    subpix_rcp_range = F(F(1) / rng)
    subpix_nswe = F(luma_ns + luma_we)
    edge_horz1 = F(F(-2) * luma_m + luma_ns)
    edge_vert1 = F(F(-2) * luma_m + luma_we)
    luma_nese = F(luma_ne + luma_se)
    luma_nwne = F(luma_nw + luma_ne)
    edge_horz2 = F(F(-2) * luma_e + luma_nese)
    edge_vert2 = F(F(-2) * luma_n + luma_nwne)
    luma_nwsw = F(luma_nw + luma_sw)
    luma_swse = F(luma_sw + luma_se)
    edge_horz4 = F(abs(edge_horz1) * F(2) + abs(edge_horz2))
    edge_vert4 = F(abs(edge_vert1) * F(2) + abs(edge_vert2))
    edge_horz3 = F(F(-2) * luma_w + luma_nwsw)
    edge_vert3 = F(F(-2) * luma_s + luma_swse)
    edge_horz = F(abs(edge_horz3) + edge_horz4)
    edge_vert = F(abs(edge_vert3) + edge_vert4)

    subpix_nwswnese = F(luma_nwsw + luma_nese)
    length_sign = rcp[0]
    horz_span = oracle.greater_equal(edge_horz, edge_vert)
    subpix_a = F(subpix_nswe * F(2) + subpix_nwswnese)
    if not horz_span:
        luma_n = luma_w
        luma_s = luma_e
    else:
        length_sign = rcp[1]
    subpix_b = F(subpix_a * F(1.0 / 12.0) - luma_m)
    gradient_n = F(luma_n - luma_m)
    gradient_s = F(luma_s - luma_m)
    luma_nn = F(luma_n + luma_m)
    luma_ss = F(luma_s + luma_m)
    pair_n = oracle.greater_equal(abs(gradient_n), abs(gradient_s))
    gradient = max(abs(gradient_n), abs(gradient_s))
    if pair_n:
        length_sign = -length_sign
    subpix_c = F(min(max(abs(subpix_b) * subpix_rcp_range, F(0)), F(1)))

    pos_b = list(pos_m)
    off_np = [F(0) if not horz_span else rcp[0], F(0) if horz_span else rcp[1]]
    if not horz_span:
        pos_b[0] = F(pos_b[0] + length_sign * F(0.5))
    else:
        pos_b[1] = F(pos_b[1] + length_sign * F(0.5))
    pos_n = [F(pos_b[0] - off_np[0] * STEPS[0]), F(pos_b[1] - off_np[1] * STEPS[0])]
    pos_p = [F(pos_b[0] + off_np[0] * STEPS[0]), F(pos_b[1] + off_np[1] * STEPS[0])]
    subpix_d = F(F(-2) * subpix_c + F(3))
    luma_end_n = tex.linear(*pos_n)[1]
    subpix_e = F(subpix_c * subpix_c)
    luma_end_p = tex.linear(*pos_p)[1]
    if not pair_n:
        luma_nn = luma_ss
    gradient_scaled = F(gradient * F(1) / F(4))
    luma_mm = F(luma_m - luma_nn * F(0.5))
    subpix_f = F(subpix_d * subpix_e)
    luma_mlt_zero = negative(luma_mm)
    luma_end_n = F(luma_end_n - luma_nn * F(0.5))
    luma_end_p = F(luma_end_p - luma_nn * F(0.5))
    done_n = oracle.greater_equal(abs(luma_end_n), gradient_scaled)
    done_p = oracle.greater_equal(abs(luma_end_p), gradient_scaled)
    if not done_n:
        pos_n = [F(pos_n[0] - off_np[0] * STEPS[1]), F(pos_n[1] - off_np[1] * STEPS[1])]
    if not done_p:
        pos_p = [F(pos_p[0] + off_np[0] * STEPS[1]), F(pos_p[1] + off_np[1] * STEPS[1])]
    step = 2
    while step < 5 and (not done_n or not done_p):
        if not done_n:
            luma_end_n = F(tex.linear(*pos_n)[1] - luma_nn * F(0.5))
        if not done_p:
            luma_end_p = F(tex.linear(*pos_p)[1] - luma_nn * F(0.5))
        done_n = oracle.greater_equal(abs(luma_end_n), gradient_scaled)
        done_p = oracle.greater_equal(abs(luma_end_p), gradient_scaled)
        if not done_n:
            pos_n = [F(pos_n[0] - off_np[0] * STEPS[step]), F(pos_n[1] - off_np[1] * STEPS[step])]
        if not done_p:
            pos_p = [F(pos_p[0] + off_np[0] * STEPS[step]), F(pos_p[1] + off_np[1] * STEPS[step])]
        step += 1

    dst_n = F(pos_m[0] - pos_n[0])
    dst_p = F(pos_p[0] - pos_m[0])
    if not horz_span:
        dst_n = F(pos_m[1] - pos_n[1])
        dst_p = F(pos_p[1] - pos_m[1])
    good_span_n = negative(luma_end_n) != luma_mlt_zero
    span_length = F(dst_p + dst_n)
    good_span_p = negative(luma_end_p) != luma_mlt_zero
    span_length_rcp = F(F(1) / span_length)
    direction_n = oracle.less(dst_n, dst_p)
    dst = min(dst_n, dst_p)
    good_span = good_span_n if direction_n else good_span_p
    subpix_g = F(subpix_f * subpix_f)
    pixel_offset = F(dst * -span_length_rcp + F(0.5))
    subpix_h = F(subpix_g * subpix)
    pixel_offset_good = pixel_offset if good_span else F(0)
    pixel_offset_subpix = max(pixel_offset_good, subpix_h)
    if not horz_span:
        pos_m[0] = F(pos_m[0] + pixel_offset_subpix * length_sign)
    else:
        pos_m[1] = F(pos_m[1] + pixel_offset_subpix * length_sign)
    colour = tex.linear(*pos_m)
    return np.array([colour[0], colour[1], colour[2], luma_m], dtype=np.float32), False


def main():
    source, target, mask_path = sys.argv[1:4]
    width, height = int(sys.argv[4]), int(sys.argv[5])
    bgra = np.fromfile(source, dtype=np.uint8).reshape(height, width, 4)
    rgba = bgra[..., [2, 1, 0, 3]].astype(np.float32) / F(255)
    tex = Texture(rgba, width, height)
    rcp = (F(1.0 / width), F(1.0 / height))
    found = [[None] * width for _ in range(height)]
    mask = np.zeros((height, width), dtype=np.uint8)
    for y in range(height):
        for x in range(width):
            results = fxaa_all(tex, x, y, rcp)
            found[y][x] = [np.floor(np.clip(c, 0, 1) * F(255) + F(0.5)).astype(np.uint8)[[2, 1, 0, 3]]
                           for c, _ in results]
            mask[y, x] = 1 if all(early for _, early in results) else 0
    count = max(len(found[y][x]) for y in range(height) for x in range(width))
    out = np.zeros((count, height, width, 4), dtype=np.uint8)
    for y in range(height):
        for x in range(width):
            for i in range(count):
                out[i, y, x] = found[y][x][min(i, len(found[y][x]) - 1)]
    out.tofile(target)
    mask.tofile(mask_path)


if __name__ == "__main__":
    main()
