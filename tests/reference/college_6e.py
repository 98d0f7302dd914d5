#!/usr/bin/env python3
"""A second reading of the sixième maths generators of the collège table (rows 1 to 45), compared
question for question with the output of college_dump.

    python3 tests/reference/college_6e.py PATH_TO_COLLEGE_DUMP [SEEDS] [CALLS]

Standard library only."""

import json
import math
import subprocess
import sys
from decimal import Decimal

M32 = 0xFFFFFFFF


class Rng:
    def __init__(self, seed):
        self.state = seed & M32

    def next_f64(self):
        self.state = (self.state + 0x6D2B79F5) & M32
        a = self.state
        t = ((a ^ (a >> 15)) * (a | 1)) & M32
        t = (t ^ ((t + ((t ^ (t >> 7)) * (t | 61))) & M32)) & M32
        r = t ^ (t >> 14)
        return r / 4294967296.0

    def randint(self, lo, hi):
        w = float(hi - lo + 1)
        return lo + int(math.floor(self.next_f64() * w))

    def index(self, n):
        if n == 0:
            return 0
        return min(n - 1, int(float(n) * self.next_f64()))

    def element(self, lst):
        return lst[self.index(len(lst))]


def fmt_int(n):
    return str(int(n))


def fmt_number(x):
    if x == 0:
        return "0"
    if x == math.trunc(x) and abs(x) < 1e15:
        return str(int(x))
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    return format(Decimal(repr(x)), "f")


def fr(x):
    y = math.floor(x * 1000000.0 + 0.5) / 1000000.0
    return fmt_number(y).replace(".", ",")


def jnum(x):
    if x == math.trunc(x) and abs(x) < 1e15:
        return int(x)
    return float(x)


def mc(rng, prompt, answer, distractors, figure=None):
    choices = [answer]
    for d in distractors:
        if len(choices) <= 2 and d not in choices:
            choices.append(d)
    n = len(choices)
    rot = rng.randint(0, n - 1)
    choices = [choices[(rot + k) % n] for k in range(n)]
    return dict(prompt=prompt, answer=answer, choices=choices, figure=figure, multiple_choice=True)


def typed(prompt, v, figure=None):
    return dict(prompt=prompt, answer=fmt_number(float(v)), choices=None, figure=figure, multiple_choice=False)


def fig(primitive, props, caption=None):
    return {"caption": caption, "kind": "svg", "primitive": primitive, "props": props}


def rdec(rng, p):
    i = rng.randint(1, 99)
    f = rng.randint(1, 10 ** p - 1)
    return float(f) / float(10 ** p) + float(i), i, f


def sign(x, y):
    return "<" if x < y else ">" if x > y else "="


def others(s):
    return [t for t in ["<", ">", "="] if t != s]


DOT = " \u00b7 "


def unit_conv(rng, rows):
    frm, to, factor = rng.element(rows)
    n = rng.randint(2, 40)
    x = float(n * factor)
    return mc(rng, f"{fmt_int(n)} {frm} = \u2026 {to}", fr(x), [fr(x / 10), fr(x * 10)])


def dec_unit_conv(rng, rows):
    frm, to, factor = rng.element(rows)
    n = rng.randint(11, 99)
    v = n / 10
    x = math.floor(factor * v * 1000 + 0.5) / 1000
    return mc(rng, f"{fr(v)} {frm} = \u2026 {to}", fr(x), [fr(x * 10), fr(x / 10)])


LENGTH = [("km", "m", 1000), ("m", "cm", 100), ("cm", "mm", 10), ("m", "mm", 1000)]
MASS = [("kg", "g", 1000), ("t", "kg", 1000), ("g", "mg", 1000)]
CAPACITY = [("L", "cL", 100), ("L", "mL", 1000), ("cL", "mL", 10)]
AREA = [("m²", "dm²", 100), ("m²", "cm²", 10000), ("dm²", "cm²", 100), ("ha", "m²", 10000)]
VOLUME = [("m³", "dm³", 1000), ("dm³", "cm³", 1000), ("dm³", "L", 1), ("m³", "L", 1000)]


def g1(rng):
    n = rng.randint(1000000, 999999999)
    name, p = rng.element([("unités", 0), ("dizaines", 1), ("centaines", 2), ("milliers", 3), ("millions", 6)])
    s = str(n)
    w = "".join((" " if i > 0 and (len(s) - i) % 3 == 0 else "") + ch for i, ch in enumerate(s))
    d = (n // 10 ** p) % 10
    return mc(rng, f"Dans {w}, quel est le chiffre des {name} ?", str(d), [str((d + 1) % 10), str((d + 4) % 10)])


def g2(rng):
    name, p = rng.element([("dixièmes", 1), ("centièmes", 2), ("millièmes", 3)])
    v, i, f = rdec(rng, 3)
    d = ((i * 1000 + f) // 10 ** (3 - p)) % 10
    return mc(rng, f"Dans {fr(v)}, quel est le chiffre des {name} ?", str(d), [str((d + 1) % 10), str((d + 5) % 10)])


def g3(rng):
    a = rdec(rng, 2)[0]
    s = rng.next_f64()
    b = a if s < 0.25 else rdec(rng, 2)[0]
    ans = sign(a, b)
    return mc(rng, f"{fr(a)} \u2026 {fr(b)}", ans, others(ans))


def g4(rng):
    a = rdec(rng, 2)[0]
    b = rdec(rng, 1)[0]
    c = rdec(rng, 2)[0]
    s = rng.next_f64()
    s0, s1, s2 = sorted([a, b, c])
    if s < 0.5:
        word, ans, ds = "plus grand", fr(s2), [fr(s0), fr(s1)]
    else:
        word, ans, ds = "plus petit", fr(s0), [fr(s2), fr(s1)]
    return mc(rng, f"Quel est le {word} : {DOT.join([fr(a), fr(b), fr(c)])} ?", ans, ds)


def g5(rng):
    v = rdec(rng, 2)[0]
    c = math.floor(v)
    t = lambda x, y, z: f"{x} < {y} < {z}"
    props = {"from": c - 1, "highlights": [c - 1, c, c + 1, c + 2], "step": 0.1, "to": c + 2,
             "unknown": jnum(math.floor(v * 10 + 0.5) / 10)}
    return mc(rng, f"Encadre {fr(v)} à l'unité :", t(c, fr(v), c + 1),
              [t(c - 1, fr(v), c), t(c + 1, fr(v), c + 2)], fig("NumberLine", props))


def g6(rng):
    v = rdec(rng, 2)[0]
    s = rng.next_f64()
    if s < 0.5:
        lo = math.floor(v)
        props = {"from": lo, "highlights": [lo, lo + 1], "step": 0.1, "to": lo + 1,
                 "unknown": jnum(math.floor(v * 10 + 0.5) / 10)}
        return mc(rng, f"Arrondis {fr(v)} à l'unité :", fr(math.floor(v + 0.5)),
                  [fr(math.floor(v)), fr(math.ceil(v) + 1)],
                  fig("NumberLine", props, "Le plus proche des deux bornes gagne"))
    r = math.floor(v * 10 + 0.5) / 10
    return mc(rng, f"Arrondis {fr(v)} au dixième :", fr(r), [fr(math.floor(v * 10) / 10), fr(r + 0.1)])


def g7(rng):
    a = rng.randint(1, 8)
    b = rng.randint(1, 9)
    props = {"from": a, "highlights": [a, a + 1], "step": 0.1, "to": a + 1, "unknown": float(b / 10 + a)}
    return mc(rng, "Quelle abscisse est marquée d'un « ? » ?", fr(b / 10 + a), [fr(float(a + b)), fr(b / 100 + a)],
              fig("NumberLine", props, "Droite graduée en dixièmes"))


def g8(rng):
    a = rdec(rng, 2)[0]
    b = rdec(rng, 1)[0]
    c = math.floor((a + b) * 100 + 0.5)
    return mc(rng, f"{fr(a)} + {fr(b)} = ?", fr(c / 100), [fr(c / 100 + 0.1), fr(math.floor((b * 10 + a) * 100 + 0.5) / 100)])


def g9(rng):
    a = rdec(rng, 2)[0]
    b = rdec(rng, 1)[0]
    c = math.floor((a + 20 - b) * 100 + 0.5)
    return mc(rng, f"{fr(a + 20)} \u2212 {fr(b)} = ?", fr(c / 100),
              [fr(c / 100 - 0.1), fr(math.floor((a + 20 + b) * 100 + 0.5) / 100)])


def g10(rng):
    m = rng.randint(11, 99)
    n = rng.randint(11, 49)
    p = math.floor((m / 10) * (n / 10) * 100 + 0.5) / 100
    return mc(rng, f"{fr(m / 10)} × {fr(n / 10)} = ?", fr(p), [fr(p * 10), fr(math.floor(p * 10 + 0.5) / 100)])


def g11(rng):
    n = rng.randint(105, 9995)
    m = rng.element([10, 100, 1000])
    x = math.floor(m * (n / 100) * 100 + 0.5) / 100
    return mc(rng, f"{fr(n / 100)} × {m} = ?", fr(x), [fr(x * 10), fr(x / 10)])


def g12(rng):
    n = rng.randint(105, 9995)
    m = rng.element([10, 100, 1000])
    x = math.floor(n / m * 1000 + 0.5) / 1000
    return mc(rng, f"{n} ÷ {m} = ?", fr(x), [fr(x * 10), fr(x / 10)])


def g13(rng):
    d = rng.randint(3, 9)
    q = rng.randint(4, 30)
    r = rng.randint(0, d - 1)
    s = rng.next_f64()
    return typed(f"{d * q + r} ÷ {d} : quel est le {'reste' if s < 0.5 else 'quotient'} ?", r if s < 0.5 else q)


def g14(rng):
    d = rng.element([2, 4, 5, 8])
    q = rng.randint(15, 90) / 10
    return mc(rng, f"{fr(math.floor(d * q * 100 + 0.5) / 100)} ÷ {d} = ?", fr(q), [fr(q * 10), fr(math.floor(q * 10 + 0.5) / 100)])


def g15(rng):
    a, b, c = rng.randint(2, 9), rng.randint(2, 9), rng.randint(2, 9)
    k = rng.randint(0, 3)
    if k == 0:
        return typed(f"{a} + {b} × {c} = ?", a + b * c)
    if k == 1:
        return typed(f"({a} + {b}) × {c} = ?", (a + b) * c)
    if k == 2:
        return typed(f"{a * b * c} \u2212 {b} × {c} = ?", (a * b - b) * c)
    return typed(f"{a * b} ÷ {b} + {c} = ?", a + c)


def g16(rng):
    a, b, c = rng.randint(18, 62), rng.randint(3, 9), rng.randint(1, 9)
    t = math.floor(a / 10 + 0.5) * 10
    return mc(rng, f"Quel est l'ordre de grandeur de {fr(c / 10 + a)} × {b} ?", fmt_int(b * t),
              [fmt_int(b * t * 10), fmt_int(math.floor(b * t / 10 + 0.5))])


def g17(rng):
    d = rng.element([2, 3, 4, 5, 6, 8, 10])
    n = rng.randint(1, d - 1)
    part = {2: "demis", 3: "tiers", 4: "quarts", 5: "cinquièmes", 6: "sixièmes", 8: "huitièmes"}.get(d, "dixièmes")
    return mc(rng, f"Comment lit-on {n}/{d} ?", f"{n} {part}", [f"{d} {part}", f"{n} sur {n}"],
              fig("FractionDisc", {"filled": n, "parts": d}))


def g18(rng):
    rows = [("1/2", "0,5"), ("1/4", "0,25"), ("3/4", "0,75"), ("1/10", "0,1"), ("1/5", "0,2"), ("1/100", "0,01")]
    f, d = rng.element(rows)
    return mc(rng, f"{f} vaut, en écriture décimale :", d, [x[1] for x in rows if x[0] != f])


def g19(rng):
    a, b, c = rng.randint(1, 6), rng.randint(1, 6), rng.randint(2, 5)
    return mc(rng, f"{a}/{a + b} = \u2026 /{(a + b) * c}", str(a * c), [str(a + c), str(a * c + 1)])


def g20(rng):
    a, b, c = rng.randint(1, 8), rng.randint(1, 8), rng.randint(2, 6)
    return mc(rng, f"Simplifie {a * c}/{(a + b) * c} :", f"{a}/{a + b}", [f"{a * c}/{a + b}", f"{a}/{(a + b) * c}"])


def g21(rng):
    d = rng.element([4, 5, 6, 8, 10])
    a = rng.randint(1, d - 1)
    b = rng.randint(1, d - 1)
    s = rng.next_f64()
    if s < 0.6:
        ans = sign(a, b)
        return mc(rng, f"{a}/{d} \u2026 {b}/{d}", ans, others(ans),
                  fig("FractionDisc", {"filled": a, "parts": d}, f"À gauche, {a}/{d}"))
    ans = "<" if a / (2 * d) > a / d else ">"
    return mc(rng, f"{a}/{d} \u2026 {a}/{2 * d}", ans, others(ans))


def g22(rng):
    d = rng.element([2, 3, 4, 5])
    n = rng.randint(1, d - 1)
    c = rng.randint(3, 20)
    return typed(f"Combien font les {n}/{d} de {d * c} ?", n * c)


def g23(rng):
    d = rng.element([4, 5, 6, 7, 8, 9, 10])
    a = rng.randint(1, d - 2)
    b = rng.randint(1, d - a)
    return mc(rng, f"{a}/{d} + {b}/{d} = ?", f"{a + b}/{d}", [f"{a + b}/{2 * d}", f"{a * b}/{d}"])


def g24(rng):
    a, b = rng.randint(3, 9), rng.randint(2, 9)
    s = rng.next_f64()
    if s < 0.5:
        return mc(rng, f"{a * b} est un multiple de {a}. Vrai ou faux ?", "vrai", ["faux"])
    # Mended: the near distractor is the first of a + 1, a + 2 that does not divide a × b.
    near = a + 1 if (a * b) % (a + 1) != 0 else a + 2
    return mc(rng, f"Lequel est un diviseur de {a * b} ?", str(a), [str(near), str(a * b + 1)])


def g25(rng):
    n = rng.randint(100, 999)
    k, yes = rng.element([(2, n % 2 == 0), (3, n % 3 == 0), (5, n % 5 == 0), (9, n % 9 == 0)])
    return mc(rng, f"{n} est-il divisible par {k} ?", "oui" if yes else "non", ["non" if yes else "oui"])


def g26(rng):
    a, b = rng.randint(11, 99), rng.randint(11, 99)
    odd = (a + b) % 2 == 1
    return mc(rng, f"{a} + {b} : le résultat est\u2026", "impair" if odd else "pair", ["pair" if odd else "impair"])


def g27(rng):
    u, k = rng.randint(2, 12), rng.randint(3, 9)
    return typed(f"{k} objets identiques coûtent {u * k} €. Quel est le prix d'un objet, en euros ?", u)


def g28(rng):
    u, k, m = rng.randint(2, 9), rng.randint(3, 8), rng.randint(2, 12)
    return typed(f"{k} kg coûtent {u * k} €. Combien coûtent {m} kg, en euros ?", u * m)


def g29(rng):
    p = rng.element([10, 20, 25, 50, 75])
    q = rng.randint(2, 20) * 20
    return typed(f"Combien font {p} % de {q} ?", (q * p) / 100)


def g30(rng):
    s = rng.element([100, 200, 500])
    c = rng.randint(2, 9)
    return typed(f"Sur un plan à l'échelle 1/{s}, un mur mesure {c} cm. Quelle est sa longueur réelle, en mètres ?", (s * c) / 100)


def g31(rng):
    v = rng.element([40, 50, 60, 80, 90, 100])
    h = rng.randint(2, 5)
    s = rng.next_f64()
    if s < 0.5:
        return typed(f"Une voiture roule à {v} km/h pendant {h} h. Quelle distance parcourt-elle, en km ?", v * h)
    return typed(f"Une voiture parcourt {v * h} km en {h} h. Quelle est sa vitesse, en km/h ?", v)


def g32(rng):
    k = rng.element([2, 4, 5])
    m = rng.randint(8, 16)
    vals = [rng.randint(4, 20) for _ in range(k - 1)]
    last = k * m - sum(vals)
    shown = vals + [last] if 0 <= last <= 20 else [m] * k
    return typed(f"Quelle est la moyenne de {DOT.join(str(x) for x in shown)} ?", m)


def shape(square, w, h):
    return fig("MeasuredShape", {"width": w} if square else {"height": h, "width": w})


def g36(rng):
    w, h = rng.randint(3, 20), rng.randint(2, 19)
    s = rng.next_f64()
    if s < 0.4:
        return typed("Quel est le périmètre de ce carré, en cm ?", 4 * w, shape(True, w, h))
    return typed("Quel est le périmètre de ce rectangle, en cm ?", w + h + w + h, shape(False, w, h))


def g37(rng):
    r = rng.randint(2, 20)
    p = math.floor(6.28 * r * 100 + 0.5) / 100
    return mc(rng, f"Périmètre d'un cercle de rayon {r} cm (π ≈ 3,14), en cm :", fr(p),
              [fr(math.floor(r * 3.14 * 100 + 0.5) / 100), fr(p + p)])


def g38(rng):
    w, h = rng.randint(3, 20), rng.randint(2, 19)
    s = rng.next_f64()
    if s < 0.35:
        return typed("Quelle est l'aire de ce carré, en cm² ?", w * w, shape(True, w, h))
    return typed("Quelle est l'aire de ce rectangle, en cm² ?", w * h, shape(False, w, h))


def g39(rng):
    m, h = rng.randint(2, 12), rng.randint(2, 15)
    return typed(f"Aire d'un triangle de base {2 * m} cm et de hauteur {h} cm, en cm² :", m * h,
                 fig("Polygon", {"kind": "triangle"}, "La moitié du rectangle qui l'enferme"))


def g41(rng):
    a, b, c = rng.randint(2, 12), rng.randint(2, 10), rng.randint(2, 8)
    s = rng.next_f64()
    if s < 0.3:
        return typed(f"Quel est le volume d'un cube d'arête {c} cm, en cm³ ?", c * c * c, fig("Solid", {"kind": "cube"}))
    return typed(f"Volume d'un pavé droit {a} cm × {b} cm × {c} cm, en cm³ :", a * b * c, fig("Solid", {"kind": "cuboid"}))


def g43(rng):
    h = rng.randint(1, 5)
    m = rng.element([5, 10, 15, 20, 30, 40, 45])
    s = rng.next_f64()
    if s < 0.5:
        return typed(f"{h} h {m} min = \u2026 minutes", 60 * h + m)
    return typed(f"{m} min = \u2026 secondes", 60 * m)


def g44(rng):
    h = rng.randint(6, 15)
    m = rng.element([5, 10, 20, 25, 40, 45, 50])
    d = rng.randint(40, 240)
    e = 60 * h + m + d
    t = lambda x, y: f"{x} h {y:02} min"
    return mc(rng, f"De {h} h {m:02} à {e // 60} h {e % 60:02}, il s'écoule\u2026", t(d // 60, d % 60),
              [t(d // 60, (d % 60 + 10) % 60), t(d // 60 + 1, d % 60)])


def g45(rng):
    s = rng.next_f64()
    a = rng.element([25, 40, 55, 70, 90, 110, 130, 150]) if s < 0.5 else rng.randint(1, 179)
    ans = "aigu" if a < 90 else "droit" if a == 90 else "obtus"
    ds = [w for w in ["aigu", "droit", "obtus", "plat"] if w != ans]
    if s < 0.5:
        return mc(rng, "Cet angle est un angle\u2026", ans, ds, fig("Angle", {"degrees": a, "label": ""}))
    return mc(rng, f"Un angle de {a}° est un angle\u2026", ans, ds)


GENERATORS = {
    1: g1, 2: g2, 3: g3, 4: g4, 5: g5, 6: g6, 7: g7, 8: g8, 9: g9, 10: g10, 11: g11, 12: g12, 13: g13,
    14: g14, 15: g15, 16: g16, 17: g17, 18: g18, 19: g19, 20: g20, 21: g21, 22: g22, 23: g23, 24: g24,
    25: g25, 26: g26, 27: g27, 28: g28, 29: g29, 30: g30, 31: g31, 32: g32,
    33: lambda r: dec_unit_conv(r, LENGTH), 34: lambda r: dec_unit_conv(r, MASS),
    35: lambda r: dec_unit_conv(r, CAPACITY), 36: g36, 37: g37, 38: g38, 39: g39,
    40: lambda r: unit_conv(r, AREA), 41: g41, 42: lambda r: unit_conv(r, VOLUME), 43: g43, 44: g44, 45: g45,
    74: g39, 85: g31,
}


def main():
    dump = sys.argv[1]
    seeds = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    calls = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    compared = 0
    mismatches = 0
    for row, gen in sorted(GENERATORS.items()):
        out = subprocess.run([dump, str(row), "1", str(seeds), str(calls)],
                             check=True, capture_output=True, text=True).stdout.splitlines()
        k = 0
        for seed in range(1, seeds + 1):
            rng = Rng(seed)
            for call in range(calls):
                q = gen(rng)
                want = dict(q, row=row, seed=seed, call=call)
                got = json.loads(out[k])
                k += 1
                compared += 1
                if got != want or json.dumps(got, sort_keys=True) != json.dumps(want, sort_keys=True):
                    mismatches += 1
                    if mismatches <= 10:
                        print("mismatch row", row, "seed", seed, "call", call)
                        print("  c++:", json.dumps(got, ensure_ascii=False, sort_keys=True))
                        print("  ref:", json.dumps(want, ensure_ascii=False, sort_keys=True))
    print(f"{compared} questions compared over {len(GENERATORS)} rows, {mismatches} mismatches")
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
