#!/usr/bin/env python3
"""Reference runs of two particle buckets, written from the rules of emission
and simulation, for the bucket test to compare with.

Prints, for each run ("point", "ring") and each of 40 steps of 1/32 s, a line
"step <run> <index> <count>" and then one line per particle in array order:
position, velocity, colour (r, g, b, a), size, age, angle, angular speed.
"""
import math

DEG = 0.017453292
TWO_PI = 6.2831854820251465


class Random:
    """The process-wide 0..32767 generator, from seed 0."""

    def __init__(self):
        self.seed = 0

    def next(self):
        self.seed = (self.seed * 1103515245 + 12345) & 0xFFFFFFFF
        return (self.seed >> 16) & 0x7FFF

    def between(self, a, b):
        return a + self.next() / 32767.0 * (b - a)


def blend(a, b, t):
    return [a[i] * (1 - t) + b[i] * t for i in range(4)]


def run(name, cfg, rnd, steps=40, dt=1.0 / 32.0):
    life = cfg["life"]
    rate = cfg["rate"]
    capacity = int(rate * life)
    size_rate = (cfg["end_size"] - cfg["start_size"]) / life
    spin_rate = (cfg["end_spin"] - cfg["start_spin"]) / life
    middle = life * cfg["middle"] if cfg["use_middle"] else 0.0
    particles = []
    elapsed = 0.0
    last = 0.0
    started = True
    for step in range(steps):
        elapsed += dt
        i = 0
        while i < len(particles):
            p = particles[i]
            if p["age"] >= life:
                particles[i] = particles[-1]
                particles.pop()
                continue
            p["vel"] = [p["vel"][k] + cfg["gravity"][k] * dt for k in range(3)]
            p["pos"] = [p["pos"][k] + p["vel"][k] * dt for k in range(3)]
            age = p["age"]
            if cfg["use_middle"]:
                if age < middle:
                    t = min(max(age / middle, 0.0), 1.0)
                    p["col"] = blend(cfg["start_col"], cfg["mid_col"], t)
                else:
                    t = min(max((age - middle) / (life - middle), 0.0), 1.0)
                    p["col"] = blend(cfg["mid_col"], cfg["end_col"], t)
            else:
                t = min(max(age / life, 0.0), 1.0)
                p["col"] = blend(cfg["start_col"], cfg["end_col"], t)
            p["age"] += dt
            p["size"] += size_rate * dt
            p["spin"] += spin_rate * dt
            p["angle"] += p["spin"] * dt * DEG
            if p["angle"] < 0 or p["angle"] >= 6.2831855:
                p["angle"] = math.fmod(p["angle"], TWO_PI)
            i += 1
        if started:
            n = int((elapsed - last) * rate) - 1
            if n > 0:
                last += n / rate
                if len(particles) + n > capacity:
                    n = capacity - len(particles)
                for _ in range(n):
                    particles.append(generate(cfg, rnd))
            if cfg["mode"] == 1 and elapsed > cfg["duration"] * 0.001:
                started = False
                elapsed = 0.0
        print("step %s %d %d" % (name, step, len(particles)))
        for p in particles:
            values = p["pos"] + p["vel"] + p["col"] + [p["size"], p["age"], p["angle"], p["spin"]]
            print(" ".join("%.9g" % v for v in values))


def generate(cfg, rnd):
    life = cfg["life"]
    rnd.next()  # the time along a path, unused by these shapes
    a = cfg["min_angle"] * DEG
    b = cfg["max_angle"] * DEG
    angle = math.fmod(rnd.between(a, b), TWO_PI)
    if cfg["emitter"] == "point":
        pos = [0.0, 0.0, 0.0]
    else:
        ring = rnd.between(-3.1415927, 3.1415927)
        radius = rnd.between(cfg["inner"], cfg["outer"])
        pos = [math.sin(ring) * radius, -math.cos(ring) * radius, 0.0]
    if cfg["receiver"] is not None:
        vel = [(cfg["receiver"][k] - pos[k]) / life for k in range(3)]
    else:
        yaw = rnd.between(cfg["yaw"][0] * DEG, cfg["yaw"][1] * DEG)
        pitch = rnd.between(cfg["pitch"][0] * DEG, cfg["pitch"][1] * DEG)
        d = [math.sin(yaw) * math.cos(pitch), -math.cos(yaw) * math.cos(pitch), math.sin(pitch)]
        length = rnd.between(cfg["range"][0], cfg["range"][1])
        vel = [d[k] * length / life for k in range(3)]
    for k in range(3):
        vel[k] += cfg["variation"][k] * (2.0 * rnd.next() / 32767.0 - 1.0)
    return {"pos": pos, "vel": vel, "col": list(cfg["start_col"]), "size": cfg["start_size"], "age": 0.0,
            "angle": angle, "spin": cfg["start_spin"]}


WHITE = [1.0, 1.0, 1.0, 1.0]
POINT = {"emitter": "point", "receiver": None, "yaw": (-180, 180), "pitch": (-90, 90), "range": (0, 10),
         "variation": (1, 1, 1), "gravity": (0, 0, -10), "start_size": 1.0, "end_size": 3.0, "start_spin": 90.0,
         "end_spin": 90.0, "min_angle": 0.0, "max_angle": 360.0, "mode": 2, "duration": 1000, "rate": 64,
         "life": 1.0, "use_middle": False, "middle": 0.5, "start_col": WHITE, "mid_col": WHITE, "end_col": WHITE}
RING = {"emitter": "ring", "inner": 1.0, "outer": 2.0, "receiver": (0.0, 0.0, 10.0), "variation": (0, 0, 0),
        "gravity": (0, 0, 0), "start_size": 0.0, "end_size": 0.0, "start_spin": 0.0, "end_spin": 0.0,
        "min_angle": 350.0, "max_angle": 370.0, "mode": 1, "duration": 500, "rate": 32, "life": 0.5,
        "use_middle": True, "middle": 0.5, "start_col": [1.0, 0.0, 0.0, 1.0], "mid_col": [0.0, 1.0, 0.0, 1.0],
        "end_col": [0.0, 0.0, 1.0, 0.0]}

if __name__ == "__main__":
    rnd = Random()
    run("point", POINT, rnd)
    rnd = Random()
    run("ring", RING, rnd)
