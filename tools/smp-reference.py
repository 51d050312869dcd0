#!/usr/bin/env python3
"""Reference computation of one SMP module frame, written apart from the program's code.

It works the module's formulas straight through in Python's doubles and prints the 33 values of
the result, one "name value" line each, with every digit a double holds. Its output for the frame
below is kept in tests/data/smp/golden-frame.txt, which the unit tests compare the program with.

    tools/smp-reference.py > tests/data/smp/golden-frame.txt
"""
import math

# The frame: two leading characters, then 22 groups of five characters, one blank between.
GROUPS = [40000, 10000, 46000, 31250, 12000, 28000, 15500, 30500, 11800, 27600, 15200,
          33000, 9000, 26000, 17000, 29000, 13000, 22000, 20500, 46000, 10000, 40000]
FRAME = "S " + " ".join("%5d" % g for g in GROUPS) + "\x1d"

# Module parameters (oscillator frequency in Hz, series resistance and inductance per ring).
FOSC = 30000000.0
R_SERIES_X, L_SERIES_X = 0.5, 7e-08
R_SERIES_Y, L_SERIES_Y = 0.75, 6.5e-08

# Calibration constants.
EC_X = [0.002, 0.35, 0.01, -0.0005, 0, 0, 0, 0, 0, 0]
EC_Y = [0.001, 0.4, 0.02, 0, 0, 0, 0, 0, 0, 0]
WC_X = [0.5, -0.2, 0.05, 0, 0, 0, 0, 0, 0, 0]
WC_Y = [0.25, -0.1, 0, 0, 0, 0, 0, 0, 0, 0]
WCX0, WCX80, ECX80 = 2.0, 40.0, 0.5
WCY0, WCY80, ECY80 = 1.5, 45.0, 0.25


def divide(x, y, instead):
    return x / (instead if y == 0 else y)


def groups(frame):
    values = []
    for n in range(1, 23):
        first = 3 + 6 * (n - 1)  # character positions counted from 1
        values.append(float(frame[first - 1:first + 4]))
    return values


def ring(u, v, rs, ls, w, th1, th2, g1, g2):
    m = divide(u * g2, v * g1, 1e-13)
    psi = math.atan(divide(math.cos(th1) - m * math.sin(th2), m * math.cos(th2) + math.sin(th1),
                           1e-23))
    e = divide(u, math.cos(psi + th1) * g1, 2e-18)
    f = divide(v, math.sin(psi + th2) * g2, 3e-21)
    g_ = math.cos(psi) * 1e12 if f == 0 else math.cos(psi) / f
    if e == 0:
        e = 1e-10
    c_ = math.sin(psi) / e / w
    d = (w * c_) ** 2 + g_ ** 2
    r = divide(g_, d, 1e-12) - rs
    x = -divide(c_ * w, d, 1e-12) - w * ls
    mag = math.sqrt(r * r + x * x) if r * r + x * x > 0 else 1e-12
    alpha = -math.atan(divide(x, r, 1e-12))
    g = math.cos(alpha) / mag
    c = math.sin(alpha) / mag / w
    g = abs(g) if r >= 0 else -abs(g)
    c = abs(c) if x < 0 else -abs(c)
    return g * 1000, c * 1e12


def power(value, k):
    p = 1.0
    for _ in range(k):
        p *= value
    return p


def main():
    F = [None] + groups(FRAME)
    diff = lambda i, j, sub: (F[i] - F[j]) or sub
    p, q = diff(8, 9, 1e-14), diff(10, 11, 1e-15)
    r, s = diff(4, 5, 1e-14), diff(6, 7, 1e-15)
    a, b = diff(12, 13, 1e-16), diff(14, 15, 1e-17)
    c, d = diff(16, 17, 1e-18), diff(18, 19, 1e-19)

    w = 6.283185307179586 * FOSC
    C1, R1, C2, R2 = 1.032e-10, 540.0, 3.2e-12, 84.375
    phi1 = math.atan(w * C1 * R1)
    z1 = 1 / math.sqrt((w * C1) ** 2 + 3.429355281207133e-06)
    phi2 = math.atan(C2 * w * R2)
    z2 = 1 / math.sqrt((1 / R2) ** 2 + (C2 * w) ** 2)
    k1 = divide(a * z2, c * z1, 1e-12)
    k2 = divide(d * z1, b * z2, 1e-12)
    th1 = math.atan(divide(math.cos(phi1) - k1 * math.cos(phi2),
                           math.sin(phi1) - k1 * math.sin(phi2), 1e-12))
    th2 = math.atan(divide(math.cos(phi2) - k2 * math.cos(phi1),
                           math.sin(phi2) - k2 * math.sin(phi1), 1e-12)) + 1.5707963267948966
    g1 = divide(a, math.cos(phi1 + th1) * z1, 1e-12)
    g2 = divide(d, math.sin(phi2 + th2) * z2, 2e-12)

    gx, cx = ring(p, q, R_SERIES_X, L_SERIES_X, w, th1, th2, g1, g2)
    gy, cy = ring(r, s, R_SERIES_Y, L_SERIES_Y, w, th1, th2, g1, g2)

    def ctot(coef, g):
        total = coef[1] * power(g, 1)
        total += coef[0] * power(g, 0)
        for k in range(2, 10):
            total += coef[k] * power(g, k)
        return 1000 * total

    def wtot(coef, g, cap, w0, w80, e80):
        delta = max(g - e80, 0.0)
        total = 0.0
        for k in range(10):
            total += coef[k] * power(delta, k)
        return 10 * ((cap - w0) / (w80 - w0) * 80 + total)

    ctotx, ctoty = ctot(EC_X, gx), ctot(EC_Y, gy)
    wtotx = wtot(WC_X, gx, cx, WCX0, WCX80, ECX80)
    wtoty = wtot(WC_Y, gy, cy, WCY0, WCY80, ECY80)

    t1 = 1.0 if F[1] == F[2] else (F[3] - F[2]) / (F[1] - F[2])
    t2 = 1.0 if F[22] == F[21] else (F[20] - F[21]) / (F[22] - F[21])
    t = (t1 + t2) / 2
    ttot = 332 * t - 189 - 166.7 * (t * t) + 30.724 * (t * t * t)

    def ionic(ct, wt):
        divisor = 0.01 if wt == 35 else wt / 10 - 3.5
        return ct / 10000 * 80 / divisor * 1000

    names = ["Gx", "Gy", "Cx", "Cy", "Ctotx", "Ctoty", "Wtotx", "Wtoty", "Ttot", "IonconcX",
             "IonconcY"] + [chr(ord("A") + i) for i in range(19)] + ["TT", "U", "V"]
    values = [gx, gy, cx, cy, ctotx, ctoty, wtotx, wtoty, ttot, ionic(ctotx, wtotx),
              ionic(ctoty, wtoty)] + F[1:]
    for name, value in zip(names, values):
        print("%s %r" % (name, value))


if __name__ == "__main__":
    main()
