#!/usr/bin/env python3
"""Second, independent reading of the title families: the title matcher, the number, measure,
geometry and written-operation families, the built-in fact lists, and the series loop that asks
them. Standard library only.

Where the behaviour is the program's own decision, the reading follows the program's choice:
- a title number beyond the signed 64-bit range makes its test fail (`leading_number` and the two
  list readers find no number there);
- products, sums and draw bounds made from title numbers that leave the 64-bit range are taken
  exactly, as wider integers, except in `divide_by`, whose quotient is drawn from 1 to
  min(10, I64_MAX / n) so that the dividend stays within 64 bits;
- a divisor 0 is never asked: "Diviser par 0" matches no test, a 0 in a divisor list is left out,
  and a list left empty matches no test;
- `order_numbers` with a maximum below 3 draws from 1 to 3;
- `compare_lengths` with a = 99 takes no further draw;
- the "angle" inside "rectangle" does not count for the angle mix.
A case still left open raises `Undefined`; the comparison then only checks the program's series for
soundness.

Run as a program it reads lines "title<TAB>seed" (a title starting with a quotation mark is a JSON
string, so that it can hold tabs and line breaks) and prints each series as JSON lines, "NONE" when
there is no series, and a blank line after each series, exactly as series_dump does.
"""

import json
import math
import re
import sys

I64_MIN = -(2 ** 63)
I64_MAX = 2 ** 63 - 1
U32 = 0xFFFFFFFF


class Undefined(Exception):
    """A case whose answer is the implementation's own decision."""


# --- random generator -------------------------------------------------------------------------

class Rng:
    def __init__(self, seed):
        self.state = seed & U32

    def next_f64(self):
        self.state = (self.state + 0x6D2B79F5) & U32
        a = self.state
        t = ((a ^ (a >> 15)) * (a | 1)) & U32
        t = t ^ ((t + ((t ^ (t >> 7)) * (t | 61))) & U32)
        r = t ^ (t >> 14)
        return r / 4294967296.0


def saturate(x, lo, hi):
    if x != x:
        return 0
    f = math.floor(x)
    return min(max(f, lo), hi)


def randint(rng, lo, hi):
    # Bounds made from huge title numbers may pass the 64-bit range; they are taken exactly.
    w = float(hi - lo + 1)
    f = rng.next_f64()  # one step, also for an empty range, which answers lo
    if hi < lo:
        return lo
    x = math.floor(f * w)
    return min(max(lo + x, lo), hi)


def random_index(rng, n):
    if n == 0:
        return 0
    y = float(n) * rng.next_f64()
    return min(n - 1, saturate(y, 0, 2 ** 64 - 1))


def pick(rng, items):
    return items[random_index(rng, len(items))]


def F(rng):
    return rng.next_f64()


# --- questions and figures --------------------------------------------------------------------

def question(prompt, answer, choices, figure, multiple_choice):
    return {"prompt": prompt, "answer": answer, "choices": choices, "figure": figure,
            "multiple_choice": multiple_choice}


def multiple_choice_question(rng, prompt, answer, distractors, figure=None):
    choices = [answer]
    for d in distractors:
        if len(choices) <= 2 and d not in choices:
            choices.append(d)
    n = len(choices)
    rot = randint(rng, 0, n - 1)
    return question(prompt, answer, [choices[(rot + k) % n] for k in range(n)], figure, True)


def typed(prompt, answer, figure=None):
    return question(prompt, str(answer), None, figure, False)


def fixed(prompt, answer, choices, figure=None):
    return question(prompt, answer, list(choices), figure, True)


def svg(primitive, props, caption=None):
    return {"caption": caption, "kind": "svg", "primitive": primitive, "props": props}


def n(v):
    """A number written into a text."""
    return str(v)


# --- JSON as the program writes it: compact, members in byte order of their keys -----------------

def write_json(v):
    if v is None:
        return "null"
    if v is True:
        return "true"
    if v is False:
        return "false"
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        raise AssertionError("the families write no floating numbers")
    if isinstance(v, str):
        out = ['"']
        for c in v:
            o = ord(c)
            if c == '"':
                out.append('\\"')
            elif c == "\\":
                out.append("\\\\")
            elif c in "\b\f\n\r\t":
                out.append({"\b": "\\b", "\f": "\\f", "\n": "\\n", "\r": "\\r", "\t": "\\t"}[c])
            elif o < 0x20:
                out.append("\\u%04x" % o)
            else:
                out.append(c)
        out.append('"')
        return "".join(out)
    if isinstance(v, list):
        return "[" + ",".join(write_json(x) for x in v) + "]"
    if isinstance(v, dict):
        keys = sorted(v, key=lambda k: k.encode("utf-8"))
        return "{" + ",".join(write_json(k) + ":" + write_json(v[k]) for k in keys) + "}"
    raise AssertionError("not a JSON value: %r" % (v,))


def question_line(q):
    return write_json(q)


# --- built-in fact lists: {prompt, choices in the order shown, answer} -----------------------------

TIME_UNIT_FACTS = [
    ('1 heure = ? minutes', ['30', '60', '100'], '60'),
    ('1 minute = ? secondes', ['60', '100', '30'], '60'),
    ('1 jour = ? heures', ['12', '24', '60'], '24'),
    ('1 semaine = ? jours', ['5', '7', '10'], '7'),
    ('1 année = ? mois', ['10', '12', '24'], '12'),
    ('Une demi-heure = ? minutes', ['15', '30', '45'], '30'),
    ("Un quart d'heure = ? minutes", ['15', '25', '30'], '15'),
    ('2 heures = ? minutes', ['60', '120', '200'], '120'),
    ('60 secondes = ? minute(s)', ['1', '6', '60'], '1'),
    ('1 h 30 = ? minutes', ['60', '90', '130'], '90'),
]

TRIANGLE_FACTS = [
    ('Un triangle avec trois côtés égaux est…', ['équilatéral', 'isocèle', 'rectangle'], 'équilatéral'),
    ('Un triangle avec deux côtés égaux est…', ['isocèle', 'équilatéral', 'plat'], 'isocèle'),
    ('Un triangle avec un angle droit est un triangle…', ['rectangle', 'isocèle', 'équilatéral'], 'rectangle'),
    ("Combien d'angles a un triangle ?", ['2', '3', '4'], '3'),
    ('Combien de côtés a un triangle ?', ['3', '4', '5'], '3'),
    ('Combien de sommets a un triangle ?', ['2', '3', '4'], '3'),
    ('Un triangle équilatéral a tous ses côtés…', ['égaux', 'différents', 'courbes'], 'égaux'),
    ('Un triangle isocèle a au moins deux côtés…', ['égaux', 'différents', 'courbes'], 'égaux'),
    ('Un triangle rectangle a un angle…', ['droit', 'plat', 'nul'], 'droit'),
    ("Combien d'angles droits peut avoir un triangle rectangle ?", ['1', '2', '3'], '1'),
]

ANGLE_FACTS = [
    ("Un angle plus petit qu'un angle droit est…", ['aigu', 'obtus', 'plat'], 'aigu'),
    ("Un angle plus grand qu'un angle droit est…", ['aigu', 'obtus', 'droit'], 'obtus'),
    ("L'angle des coins d'une feuille de papier est…", ['droit', 'aigu', 'obtus'], 'droit'),
    ("Un angle plat vaut combien d'angles droits ?", ['1', '2', '3'], '2'),
    ('Pour vérifier un angle droit, on utilise…', ["l'équerre", 'la gomme', 'le compas'], "l'équerre"),
    ('Les aiguilles à 3 h 00 forment un angle…', ['droit', 'plat', 'aigu'], 'droit'),
    ('Les aiguilles à 6 h 00 forment un angle…', ['plat', 'droit', 'aigu'], 'plat'),
    ("L'angle droit est marqué par un petit…", ['carré', 'rond', 'triangle'], 'carré'),
    ("Un quart de tour, c'est un angle…", ['droit', 'plat', 'aigu'], 'droit'),
    ("L'angle très pointu du sommet d'un toit est…", ['aigu', 'obtus', 'droit'], 'aigu'),
]

PARALLEL_LINE_FACTS = [
    ('Deux droites qui ne se croisent jamais sont…', ['parallèles', 'perpendiculaires', 'sécantes'], 'parallèles'),
    ('Deux droites qui se croisent en angle droit sont…', ['perpendiculaires', 'parallèles', 'courbes'], 'perpendiculaires'),
    ('Deux droites qui se croisent sont…', ['sécantes', 'parallèles', 'égales'], 'sécantes'),
    ("Les rails d'un train tout droit sont…", ['parallèles', 'sécants', 'perpendiculaires'], 'parallèles'),
    ('Pour tracer une droite bien nette, on utilise…', ['la règle', 'le compas', 'la gomme'], 'la règle'),
    ("Un segment, c'est un morceau…", ['de droite', 'de cercle', 'de courbe'], 'de droite'),
    ("Deux droites perpendiculaires forment combien d'angles droits ?", ['1', '2', '4'], '4'),
    ('Une droite a-t-elle un début et une fin ?', ['non, elle est infinie', 'oui, très courte', 'non, elle est ronde'], 'non, elle est infinie'),
    ('Un carrefour où deux rues se coupent est un exemple de droites…', ['sécantes', 'parallèles', 'courbes'], 'sécantes'),
    ("Le symbole // entre deux droites signifie qu'elles sont…", ['parallèles', 'perpendiculaires', 'sécantes'], 'parallèles'),
]

CIRCLE_FACTS = [
    ("Le point au milieu du cercle s'appelle le…", ['centre', 'sommet', 'côté'], 'centre'),
    ('Pour tracer un cercle, on utilise…', ['le compas', "l'équerre", 'la gomme'], 'le compas'),
    ("La distance du centre au bord s'appelle le…", ['rayon', 'côté', 'sommet'], 'rayon'),
    ('Le diamètre vaut combien de rayons ?', ['1', '2', '3'], '2'),
    ('Un diamètre passe par…', ['le centre', 'un côté', 'un sommet'], 'le centre'),
    ("L'aiguille du compas se plante sur…", ['le centre', 'le bord', 'un rayon'], 'le centre'),
    ('Combien de côtés droits a un cercle ?', ['0', '1', '4'], '0'),
    ('Combien de centres a un cercle ?', ['1', '2', '3'], '1'),
    ("Le tour d'un cercle s'appelle…", ['la circonférence', 'le rayon', 'le diamètre'], 'la circonférence'),
    ("Tous les points d'un cercle sont à… du centre.", ['la même distance', 'des distances différentes', "n'importe quelle distance"], 'la même distance'),
]

SYMMETRY_FACTS = [
    ('La lettre A a-t-elle un axe de symétrie ?', ['oui', 'non'], 'oui'),
    ('La lettre F a-t-elle un axe de symétrie ?', ['oui', 'non'], 'non'),
    ("Combien d'axes de symétrie a un carré ?", ['2', '4', '6'], '4'),
    ('Un papillon aux ailes identiques a un axe de symétrie…', ['vertical', 'horizontal', 'aucun'], 'vertical'),
    ('Pour vérifier une symétrie, on peut… la feuille.', ['plier', 'déchirer', 'colorier'], 'plier'),
    ("Combien d'axes de symétrie a un cercle ?", ['1', '4', 'une infinité'], 'une infinité'),
    ('La lettre H a-t-elle un axe de symétrie ?', ['oui', 'non'], 'oui'),
    ('La lettre R a-t-elle un axe de symétrie ?', ['oui', 'non'], 'non'),
    ("Combien d'axes de symétrie a un rectangle non carré ?", ['1', '2', '4'], '2'),
    ("Un triangle équilatéral a combien d'axes de symétrie ?", ['1', '3', '6'], '3'),
]

SOLID_FACTS = [
    ('Combien de faces a un cube ?', ['4', '6', '8'], '6'),
    ('Combien de sommets a un cube ?', ['6', '8', '12'], '8'),
    ("Combien d'arêtes a un cube ?", ['8', '10', '12'], '12'),
    ("Les faces d'un cube sont des…", ['carrés', 'rectangles', 'triangles'], 'carrés'),
    ("Un ballon a la forme d'une…", ['boule', 'pyramide', 'cube'], 'boule'),
    ("Une boîte de céréales a la forme d'un…", ['pavé droit', 'cylindre', 'cône'], 'pavé droit'),
    ("Une boîte de conserve a la forme d'un…", ['cylindre', 'cube', 'pavé droit'], 'cylindre'),
    ("Un cornet de glace a la forme d'un…", ['cône', 'cylindre', 'cube'], 'cône'),
    ("Un dé à jouer a la forme d'un…", ['cube', 'cône', 'cylindre'], 'cube'),
    ("L'empreinte d'un cylindre posé sur sa base est un…", ['cercle', 'carré', 'triangle'], 'cercle'),
    ("L'empreinte d'un cube posé sur une face est un…", ['carré', 'cercle', 'triangle'], 'carré'),
    ("La pyramide a une pointe qu'on appelle un…", ['sommet', 'cercle', 'côté'], 'sommet'),
]

SIDE_FACTS = [
    ('Combien de côtés a un triangle ?', ['3', '4', '5'], '3'),
    ('Combien de côtés a un carré ?', ['3', '4', '6'], '4'),
    ('Combien de sommets a un carré ?', ['2', '4', '8'], '4'),
    ('Combien de côtés a un rectangle ?', ['2', '4', '6'], '4'),
    ('Combien de sommets a un triangle ?', ['3', '4', '6'], '3'),
    ("Quelle figure n'a aucun sommet ?", ['le carré', 'le cercle', 'le triangle'], 'le cercle'),
    ('Un carré a quatre côtés…', ['tous égaux', 'tous différents', 'deux à deux'], 'tous égaux'),
    ('Combien de côtés a un pentagone ?', ['4', '5', '6'], '5'),
    ('Combien de côtés a un hexagone ?', ['5', '6', '8'], '6'),
    ('Un rectangle a ses côtés opposés…', ['égaux', 'différents', 'courbes'], 'égaux'),
]

WATER_FACTS = [
    ("À 0 °C, l'eau…", ['gèle', 'bout', "s'évapore"], 'gèle'),
    ("À 100 °C, l'eau…", ['bout', 'gèle', 'refroidit'], 'bout'),
    ("La température du corps est d'environ…", ['37 °C', '20 °C', '50 °C'], '37 °C'),
    ('Dans la maison, il fait environ…', ['20 °C', '5 °C', '45 °C'], '20 °C'),
    ('Plus froid : 3 °C ou −2 °C ?', ['−2 °C', '3 °C'], '−2 °C'),
    ('Quand il gèle dehors, le thermomètre montre…', ['moins de 0 °C', 'plus de 20 °C', 'exactement 37 °C'], 'moins de 0 °C'),
    ('Le liquide du thermomètre monte quand il fait…', ['plus chaud', 'plus froid', 'nuit'], 'plus chaud'),
    ("L'appareil qui mesure la température s'appelle…", ['le thermomètre', 'la balance', 'le mètre'], 'le thermomètre'),
    ("L'unité de la température, c'est le…", ['degré Celsius', 'mètre', 'gramme'], 'degré Celsius'),
    ('En hiver dehors, il peut faire…', ['−5 °C', '40 °C', '70 °C'], '−5 °C'),
]

GRID_FACTS = [
    ('Sur un quadrillage, la case B3 est colonne B et…', ['ligne 3', 'ligne B', 'colonne 3'], 'ligne 3'),
    ("Les colonnes d'un quadrillage sont souvent repérées par…", ['des lettres', 'des couleurs', 'des dessins'], 'des lettres'),
    ("Les lignes d'un quadrillage sont souvent repérées par…", ['des nombres', 'des lettres', 'des formes'], 'des nombres'),
    ('Le jeu qui se joue avec des cases comme A5, B2…', ['la bataille navale', 'le football', 'les dominos'], 'la bataille navale'),
    ("Le contraire de « au-dessus », c'est…", ['en dessous', 'à gauche', 'devant'], 'en dessous'),
    ("Le contraire de « devant », c'est…", ['derrière', 'sous', 'entre'], 'derrière'),
    ('Le livre est posé … la table.', ['sur', 'sous', 'dans'], 'sur'),
    ("Pour donner l'adresse d'une case, il faut… informations.", ['deux', 'une', 'cinq'], 'deux'),
    ('Sur un quadrillage, à droite de A2, on trouve…', ['B2', 'A3', 'A1'], 'B2'),
    ("Un nœud d'un quadrillage, c'est…", ['un croisement', 'une case', 'un chiffre'], 'un croisement'),
]

RULER_FACTS = [
    ("Pour mesurer avec la règle, on place l'objet face au…", ['0', '1', '10'], '0'),
    ('1 cm = ? mm', ['5', '10', '100'], '10'),
    ("Ta règle d'école mesure environ…", ['20 cm', '20 m', '20 mm'], '20 cm'),
    ('Une porte mesure environ…', ['2 m', '2 cm', '20 m'], '2 m'),
    ('Une fourmi mesure environ…', ['5 mm', '5 cm', '5 m'], '5 mm'),
    ('Pour mesurer la classe, la meilleure unité est…', ['le mètre', 'le millimètre', 'le kilomètre'], 'le mètre'),
    ("Avec des crayons identiques, la longueur d'une table se compte en…", ['crayons', 'couleurs', 'gommes'], 'crayons'),
    ('Deux mesures ne se comparent que si elles ont…', ['la même unité', 'la même couleur', 'le même jour'], 'la même unité'),
    ('1 m = ? cm', ['10', '100', '1000'], '100'),
    ("L'unité principale de longueur, c'est…", ['le mètre', 'le litre', 'le gramme'], 'le mètre'),
]


FACT_LISTS = {
    "TIME_UNIT_FACTS": TIME_UNIT_FACTS, "TRIANGLE_FACTS": TRIANGLE_FACTS, "ANGLE_FACTS": ANGLE_FACTS,
    "PARALLEL_LINE_FACTS": PARALLEL_LINE_FACTS, "CIRCLE_FACTS": CIRCLE_FACTS,
    "SYMMETRY_FACTS": SYMMETRY_FACTS, "SOLID_FACTS": SOLID_FACTS, "SIDE_FACTS": SIDE_FACTS,
    "WATER_FACTS": WATER_FACTS, "GRID_FACTS": GRID_FACTS, "RULER_FACTS": RULER_FACTS,
}


def fact_question(rng, facts):
    prompt, choices, answer = pick(rng, facts)
    return fixed(prompt, answer, choices)


def fact_list(facts):
    return lambda rng: fact_question(rng, facts)


def mixed_with_facts(gen, facts, share):
    def call(rng):
        return gen(rng) if F(rng) < share else fact_question(rng, facts)
    return call


# --- shared pieces of the families ------------------------------------------------------------

MINUS = "\u2212"
TIMES = "\u00d7"
DIVIDE = "\u00f7"
ELLIPSIS = "\u2026"
COMPARISONS = ["<", "=", ">"]


def fill(template, *args):
    parts = template.split("{}")
    assert len(parts) == len(args) + 1, template
    out = [parts[0]]
    for a, p in zip(args, parts[1:]):
        out.append(n(a) if isinstance(a, int) else a)
        out.append(p)
    return "".join(out)


def story_pick(rng):
    return math.floor(F(rng) * 3)


SHARING = [
    "On partage {} bonbons entre {} enfants. Combien chacun ?",
    "{} œufs à ranger dans des boîtes de {}. Combien de boîtes ?",
    "{} joueurs à répartir en {} équipes égales. Combien par équipe ?",
]
ADDITION_STORIES = [
    "Tu as {} billes. On t'en donne {}. Combien de billes as-tu ?",
    "Il y a {} pommes dans le panier et {} sur la table. Combien de pommes en tout ?",
    "{} enfants jouent. {} enfants arrivent. Combien d'enfants maintenant ?",
]
SUBTRACTION_STORIES = [
    "Tu as {} bonbons. Tu en manges {}. Combien en reste-t-il ?",
    "Il y a {} oiseaux sur le fil. {} s'envolent. Combien en reste-t-il ?",
    "Un livre a {} pages. Tu en as lu {}. Combien de pages restent ?",
]
GROUPING_STORIES = [
    "{} paquets de {} gâteaux. Combien de gâteaux en tout ?",
    "{} boîtes avec {} crayons chacune. Combien de crayons en tout ?",
    "{} vases avec {} fleurs chacun. Combien de fleurs en tout ?",
]


def sharing_prompt(story, total, groups):
    return fill(SHARING[story], total, groups)


def jump_question(s, e):
    d = abs(e - s)
    m = max(1, saturate(float(d) / 3.0 + 0.5, I64_MIN, I64_MAX))
    sign = "+" if e >= s else MINUS
    return svg("NumberLine", {
        "from": max(min(s, e) - m, 0),
        "highlights": [s],
        "jump": {"from": s, "label": sign + " " + n(d), "to": e},
        "step": 1,
        "to": max(s, e) + m,
        "unknown": e,
    })


def sequence_question(a, b, c):
    return svg("PatternStrip", {"items": [n(a), n(b), n(c), ""], "unknownAt": 3})


def compared(a, b):
    return "<" if a < b else (">" if a > b else "=")


# --- number and arithmetic families -------------------------------------------------------------

def product_question(b, t):
    return typed(fill("{} × {} = ?", b, t), b * t)


def quotient_question(d, q):
    return typed(fill("{} ÷ {} = ?", d * q, d), q)


def single_table(N):
    return lambda rng: product_question(randint(rng, 0, 10), N)


def chosen_tables(tables):
    def call(rng):
        t = pick(rng, tables)
        return product_question(randint(rng, 1, 10), t)
    return call


def tables_up_to(N):
    def call(rng):
        t = randint(rng, 1, N)
        return product_question(randint(rng, 1, 10), t)
    return call


def all_tables(rng):
    t = randint(rng, 2, 10)
    return product_question(randint(rng, 1, 10), t)


def small_products(rng):
    a = randint(rng, 1, 5)
    return product_question(a, randint(rng, 1, 5))


def multiply_by_tens(rng):
    a = randint(rng, 2, 9)
    m = randint(rng, 2, 9)
    return typed(fill("{} × {} = ?", a, 10 * m), 10 * a * m)


def division_tables(rng):
    d = randint(rng, 2, 10)
    return quotient_question(d, randint(rng, 1, 10))


def divide_by_list(divisors):
    def call(rng):
        d = pick(rng, divisors)
        return quotient_question(d, randint(rng, 1, 10))
    return call


def division_up_to(N, missing):
    def call(rng):
        d = randint(rng, 2, N)
        q = randint(rng, 2, 10)
        if not missing:
            return quotient_question(d, q)
        if F(rng) < 0.5:
            return typed(fill("? ÷ {} = {}", d, q), d * q)
        return typed(fill("{} ÷ ? = {}", d * q, q), d)
    return call


def add_n(k):
    def call(rng):
        a = randint(rng, 0, 10)
        return typed(fill("{} + {} = ?", a, k), a + k, jump_question(a, a + k) if k != 0 else None)
    return call


def subtract_n(k):
    def call(rng):
        a = randint(rng, k, k + 10)
        return typed(fill("{} − {} = ?", a, k), a - k, jump_question(a, a - k) if k != 0 else None)
    return call


def complements_to_ten(rng):
    v = randint(rng, 0, 10)
    fig = svg("TokenGroups", {"cols": v, "rows": 1}) if 1 <= v <= 9 else None
    return typed(fill("{} + ? = 10", v), 10 - v, fig)


def doubles(rng):
    v = randint(rng, 1, 20)
    fig = svg("TokenGroups", {"cols": v, "rows": 2}) if v <= 10 else None
    return typed(fill("Le double de {} = ?", v), 2 * v, fig)


def halves(rng):
    v = randint(rng, 1, 20)
    return typed(fill("La moitié de {} = ?", 2 * v), v)


def double_plus_one(rng):
    v = randint(rng, 2, 9)
    return typed(fill("{} + {} = ? (pense au double de {})", v, v + 1, v), 2 * v + 1)


def double_minus_one(rng):
    v = randint(rng, 2, 9)
    return typed(fill("{} + {} = ? (pense au double de {})", v, v - 1, v), 2 * v - 1)


def simple_fractions(rng):
    d = pick(rng, [2, 3, 4])
    k = randint(rng, 1, 6)
    return typed(fill("1/{} de {} = ?", d, d * k), k, svg("FractionDisc", {"filled": 1, "parts": d}))


UNIT_FRACTION_NAMES = {2: "La moitié", 3: "Le tiers", 4: "Le quart"}


def unit_fractions(rng):
    d = pick(rng, [2, 3, 4])
    k = randint(rng, 1, 10)
    fig = svg("FractionDisc", {"filled": 1, "parts": d}, fill("Une part sur {}", d))
    return typed(fill("{} de {} = ?", UNIT_FRACTION_NAMES[d], d * k), k, fig)


def division_meaning(rng):
    r = randint(rng, 2, 5)
    c = randint(rng, 2, 8)
    story = story_pick(rng)
    return typed(sharing_prompt(story, r * c, r), c,
                 svg("TokenGroups", {"boxed": True, "cols": c, "rows": r}))


def compare_numbers(M):
    def call(rng):
        a = randint(rng, 0, M)
        b = a if F(rng) < 0.15 else randint(rng, 0, M)
        return fixed(fill("{} … {}", a, b), compared(a, b), COMPARISONS)
    return call


def compare_volumes(rng):
    a = randint(rng, 1, 9)
    b = randint(rng, 1, 9)
    if a == b:
        return fixed(fill("{} L … {} cL", a, 100 * a), "=", COMPARISONS)
    return fixed(fill("{} L … {} L", a, b), compared(a, b), COMPARISONS)


def order_numbers(M):
    M = max(M, 3)  # three different numbers need a maximum of 3 at least

    def call(rng):
        drawn = []
        while len(drawn) < 3:
            v = randint(rng, 1, M)
            if v not in drawn:
                drawn.append(v)
        smallest = F(rng) < 0.5
        label = "Le plus petit" if smallest else "Le plus grand"
        text = ", ".join(n(v) for v in drawn)
        return typed(fill("{} de : {} ?", label, text), min(drawn) if smallest else max(drawn))
    return call


PLACE_NAMES = ["unités", "dizaines", "centaines", "milliers"]


def place_value(M):
    def call(rng):
        v = randint(rng, 10, M)
        k = randint(rng, 0, len(str(v)) - 1)
        return typed(fill("Dans {}, quel est le chiffre des {} ?", v, PLACE_NAMES[k]), (v // 10 ** k) % 10)
    return call


def decompose_numbers(M, recompose):
    def call(rng):
        v = randint(rng, 11, M)
        if not recompose:
            return typed(fill("{} = {} dizaines et ? unités", v, v // 10), v % 10)
        if M >= 101 and v % 1000 >= 100:
            h, t, u = (v % 1000) // 100, (v % 100) // 10, v % 10
            return typed(fill("{} centaines, {} dizaines et {} unités = ?", h, t, u), 100 * h + 10 * t + u)
        return typed(fill("{} dizaines et {} unités = ?", v // 10, v % 10), v)
    return call


def hundred_chart(rng):
    v = randint(rng, 2, 98)
    after = F(rng) < 0.5
    answer = v + 1 if after else v - 1
    prompt = fill("Quel nombre vient juste après {} ?" if after else "Quel nombre vient juste avant {} ?", v)
    fig = svg("NumberLine", {"from": v - 2, "highlights": [v], "step": 1, "to": v + 2, "unknown": answer})
    return typed(prompt, answer, fig)


def count_on_and_back(rng):
    v = randint(rng, 2, 96)
    if F(rng) < 0.5:
        return typed(fill("En comptant en avant : {}, {}, ?", v, v + 1), v + 2)
    return typed(fill("En comptant à rebours : {}, {}, ?", v + 2, v + 1), v)


def number_line_reading(M, s):
    def call(rng):
        k = randint(rng, 0, M // s - 1)
        lo = k * s
        mid = lo + s // 2
        fig = svg("NumberLine", {"from": lo, "highlights": [lo, lo + s], "step": s // 10, "to": lo + s,
                                 "unknown": mid}, fill("À mi-chemin entre {} et {}", lo, lo + s))
        return typed("Quel nombre est marqué d'un « ? » sur la droite graduée ?", mid, fig)
    return call


def sequence(a, s):
    return typed("Continue la suite.", a + 3 * s, sequence_question(a, a + s, a + 2 * s))


def increasing_sequences(rng):
    return sequence(randint(rng, 1, 40), 1)


def decreasing_sequences(rng):
    return sequence(randint(rng, 10, 50), -1)


def count_by(s):
    return lambda rng: sequence(randint(rng, 0, 10) * s, s)


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def number_sequences(steps, M):
    def call(rng):
        s = pick(rng, steps)
        q = trunc_div(M - 3 * s, s)
        k = randint(rng, 0, max(q, 1))
        return sequence(k * s, s)
    return call


def ruler_reading(rng):
    L = randint(rng, 2, 10)
    fig = svg("NumberLine", {"bar": {"from": 0, "to": L}, "from": 0, "highlights": [0, 2, 4, 6, 8, 10, 12],
                             "step": 1, "to": 12}, "Règle graduée en centimètres")
    return typed("Combien mesure cet objet ? (en cm)", L, fig)


def angle_kinds(rng):
    a = pick(rng, [25, 40, 55, 70, 90, 90, 110, 130, 150])
    answer = "aigu" if a < 90 else ("droit" if a == 90 else "obtus")
    return fixed("Cet angle est…", answer, ["aigu", "droit", "obtus"], svg("Angle", {"degrees": a, "label": ""}))


# --- measure, geometry and written-operation families ---------------------------------------------

SOLIDS = [("cube", "un cube"), ("cuboid", "un pavé droit"), ("cylinder", "un cylindre"), ("cone", "un cône"),
          ("sphere", "une boule"), ("pyramid", "une pyramide")]
PLANE_FIGURES = [("square", "un carré", 4), ("rectangle", "un rectangle", 4), ("triangle", "un triangle", 3),
                 ("circle", "un cercle", 0), ("pentagon", "un pentagone", 5), ("hexagon", "un hexagone", 6),
                 ("rhombus", "un losange", 4)]
PATTERN_SYMBOLS = [("★", "●"), ("▲", "■"), ("♥", "♣"), ("◯", "✕")]
COUNTING_TOKENS = ["🍎", "⭐", "🔵", "🐟", "🌸"]
GRID_COLUMNS = ["A", "B", "C", "D", "E"]
OPERATIONS = ["+", MINUS, TIMES, DIVIDE]
LENGTH_CONVERSIONS = ["m-cm", "cm-mm", "km-m"]
UNITS_DIGITS = [1, 2, 8, 9]
PRIMES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29]
COMPOSITES = [4, 6, 8, 9, 10, 12, 14, 15, 16, 18, 20, 21, 22, 24, 25]


def rotated(items, k):
    return [items[(k + p) % len(items)] for p in range(len(items))]


def choices_from_others(rng, names, answer):
    others = [x for x in names if x != answer]
    m = len(others)
    j = randint(rng, 0, m - 1)
    d1, d2 = others[j], others[(j + 1) % m]
    k = randint(rng, 0, 2)
    return rotated([answer, d1, d2], k)


def has_column_carry(a, b, d):
    return any((a // 10 ** i) % 10 + (b // 10 ** i) % 10 >= 10 for i in range(d))


def addition_pair(rng, d, carry):
    lo, hi = 10 ** (d - 1), 10 ** d - 1
    for _ in range(60):
        a = randint(rng, lo, hi)
        b = randint(rng, lo, max(lo, hi - a))
        if a + b > hi:
            continue
        if has_column_carry(a, b, d) == carry:
            return a, b
    return (58, 27) if carry else (32, 45)


def draw_carry(rng, mode):
    return F(rng) < 0.5 if mode is None else mode


def column_figure(a, b, op):
    return svg("ColumnOperation", {"a": a, "b": b, "operator": op})


def column_addition(d, mode):
    def call(rng):
        a, b = addition_pair(rng, d, draw_carry(rng, mode))
        return typed(fill("{} + {} = ?", a, b), a + b, column_figure(a, b, "+"))
    return call


def column_subtraction(mode):
    def call(rng):
        carry = draw_carry(rng, mode)
        for _ in range(60):
            m = randint(rng, 20, 99)
            s = randint(rng, 10, m - 1)
            if (m % 10 < s % 10) == carry:
                break
        else:
            m, s = (52, 27) if carry else (58, 23)
        return typed(fill("{} − {} = ?", m, s), m - s, column_figure(m, s, MINUS))
    return call


def column_multiplication(digits):
    def call(rng):
        a = randint(rng, 10, 99) if digits <= 2 else randint(rng, 100, 999)
        b = randint(rng, 2, 9)
        return typed(fill("{} × {} = ?", a, b), a * b, column_figure(a, b, TIMES))
    return call


def column_addition_gap(rng):
    a, b = addition_pair(rng, 2, F(rng) < 0.5)
    return typed(fill("{} + ? = {}", a, a + b), b)


def add_subtract_digits(several, subtract):
    def call(rng):
        if several:
            a = randint(rng, 100, 899)
            b = randint(rng, 10, 99)
        else:
            a = randint(rng, 2, 9)
            b = randint(rng, 1, 9)
        if subtract:
            return typed(fill("{} − {} = ?", max(a, b), min(a, b)), max(a, b) - min(a, b))
        return typed(fill("{} + {} = ?", a, b), a + b)
    return call


def two_digit_subtraction(one_digit, carry):
    def call(rng):
        for _ in range(40):
            m = randint(rng, 20, 99)
            s = randint(rng, 1, 9) if one_digit else randint(rng, 10, m - 1)
            if s < m and (m % 10 < s % 10) == carry:
                break
        else:
            if carry:
                m, s = 42, (7 if one_digit else 17)
            else:
                m, s = 58, (3 if one_digit else 23)
        return typed(fill("{} − {} = ?", m, s), m - s)
    return call


def four_operations(rng):
    op = pick(rng, OPERATIONS)
    if op == "+":
        x = randint(rng, 10, 89)
        y = randint(rng, 2, 99 - x)
        answer = x + y
    elif op == MINUS:
        x = randint(rng, 20, 99)
        y = randint(rng, 2, x - 1)
        answer = x - y
    elif op == TIMES:
        x = randint(rng, 2, 9)
        y = randint(rng, 2, 9)
        answer = x * y
    else:
        y = randint(rng, 2, 9)
        q = randint(rng, 2, 9)
        x = y * q
        answer = q
    return typed(fill("{} " + op + " {} = ?", x, y), answer)


def addition_up_to_question(rng, M):
    a = randint(rng, 0, M)
    b = randint(rng, 0, max(M - a, 0))
    return typed(fill("{} + {} = ?", a, b), a + b)


def subtraction_up_to_question(rng, M):
    a = randint(rng, 1, M)
    b = randint(rng, 0, a)
    return typed(fill("{} − {} = ?", a, b), a - b)


def addition_up_to(M):
    return lambda rng: addition_up_to_question(rng, M)


def subtraction_up_to(M):
    return lambda rng: subtraction_up_to_question(rng, M)


def either(first, second):
    """The first family's question when a draw is below 0.5, else the second's."""
    return lambda rng: first(rng) if F(rng) < 0.5 else second(rng)


def add_and_subtract(M):
    return either(addition_up_to(M), subtraction_up_to(M))


def gap_subtraction(rng, M):
    s = randint(rng, 2, M)
    k = randint(rng, 1, s)
    return typed(fill("{} − ? = {}", s, s - k), k)


def gap_addition(rng, M):
    s = randint(rng, 2, M)
    k = randint(rng, 0, s)
    return typed(fill("{} + ? = {}", k, s), s - k)


def missing_term(M, subtract, add):
    def call(rng):
        if subtract and (not add or F(rng) < 0.5):
            return gap_subtraction(rng, M)
        return gap_addition(rng, M)
    return call


def sum_decompositions(M):
    def call(rng):
        s = randint(rng, 3, M)
        k = randint(rng, 1, s - 1)
        return typed(fill("{} + ? = {}", k, s), s - k)
    return call


def difference_decompositions(M):
    return lambda rng: gap_subtraction(rng, M)


def result_decompositions(M):
    return either(lambda rng: gap_addition(rng, M), lambda rng: gap_subtraction(rng, M))


def ten_more_ten_less(t):
    def call(rng):
        b = randint(rng, t, 9 * t - 1)
        if F(rng) < 0.5:
            return typed(fill("{} + {} = ?", b, t), b + t)
        return typed(fill("{} − {} = ?", b, t), b - t)
    return call


def tens_add_subtract(t, mixed, subtract):
    def call(rng):
        sub = F(rng) < 0.5 if mixed else subtract
        k = randint(rng, 1, 9)
        e = randint(rng, 1, k) if sub else randint(rng, 1, 9)
        if sub:
            return typed(fill("{} − {} = ?", k * t, e * t), (k - e) * t)
        return typed(fill("{} + {} = ?", k * t, e * t), (k + e) * t)
    return call


def divide_by(d):
    # The program keeps this dividend within 64 bits: a divisor above I64_MAX / 10 draws fewer quotients.
    top = min(10, I64_MAX // d)
    return lambda rng: quotient_question(d, randint(rng, 1, top))


def multiplication_gaps(small):
    m = 5 if small else 9

    def call(rng):
        a = randint(rng, 2, m)
        b = randint(rng, 2, m)
        return typed(fill("{} × ? = {}", a, a * b), b)
    return call


def multiplication_properties(rng):
    a = randint(rng, 2, 9)
    b = randint(rng, 2, 9)
    return typed(fill("{} × {} = {} × ?", a, b, b), a)


def addition_properties(rng):
    a = randint(rng, 2, 9)
    b = randint(rng, 2, 9)
    return typed(fill("{} + {} = {} + ?", a, b, b), a)


def digit_value(rng):
    digits = []
    while len(digits) < 4:
        v = randint(rng, 1, 9)
        if v not in digits:
            digits.append(v)
    i = randint(rng, 0, 3)
    number = 1000 * digits[0] + 100 * digits[1] + 10 * digits[2] + digits[3]
    return typed(fill("Dans {}, que vaut le chiffre {} ?", number, digits[i]), digits[i] * 10 ** (3 - i))


def repeated_addition(M):
    def call(rng):
        a = randint(rng, 2, min(M // 3, 9))
        b = randint(rng, 3, min(M // a, 5))
        text = " + ".join([n(a)] * b)
        return typed(text + " = ?", a * b, svg("TokenGroups", {"boxed": True, "cols": a, "rows": b}))
    return call


def addition_figure(a, b):
    return svg("TokenGroups", {"groups": [a, b]})


def subtraction_figure(a, b):
    return svg("TokenGroups", {"crossed": b, "groups": [a]})


def addition_meaning(rng):
    a = randint(rng, 2, 9)
    b = randint(rng, 1, 9)
    story = story_pick(rng)
    return typed(fill(ADDITION_STORIES[story], a, b), a + b, addition_figure(a, b))


def subtraction_meaning(rng):
    a = randint(rng, 5, 15)
    b = randint(rng, 1, a - 1)
    story = story_pick(rng)
    return typed(fill(SUBTRACTION_STORIES[story], a, b), a - b, subtraction_figure(a, b))


def add_subtract_meaning(rng):
    a = randint(rng, 3, 15)
    b = randint(rng, 1, min(a, 9))
    add = F(rng) < 0.5
    story = story_pick(rng)
    if add:
        return typed(fill(ADDITION_STORIES[story], a, b), a + b, addition_figure(a, b))
    return typed(fill(SUBTRACTION_STORIES[story], a, b), a - b, subtraction_figure(a, b))


def groups_figure(rows, cols):
    return svg("TokenGroups", {"boxed": True, "cols": cols, "rows": rows})


def multiplication_meaning(rng):
    a = randint(rng, 2, 5)
    b = randint(rng, 2, 6)
    story = story_pick(rng)
    return typed(fill(GROUPING_STORIES[story], a, b), a * b, groups_figure(a, b))


def equal_groups(sharing):
    def call(rng):
        a = randint(rng, 2, 5)
        b = randint(rng, 2, 8)
        story = story_pick(rng)
        if sharing:
            return typed(sharing_prompt(story, a * b, a), b, groups_figure(a, b))
        return typed(fill(GROUPING_STORIES[story], a, b), a * b, groups_figure(a, b))
    return call


def division_sense(rng):
    a = randint(rng, 2, 6)
    b = randint(rng, 2, 8)
    story = story_pick(rng)
    return typed(sharing_prompt(story, a * b, a), b)


def count_collection(M):
    def call(rng):
        token = pick(rng, COUNTING_TOKENS)
        v = randint(rng, 2, M)
        if v < 9 or v % 2 == 1:
            props = {"cols": v, "rows": 1, "token": token}
        else:
            props = {"cols": v // 2, "rows": 2, "token": token}
        return typed("Combien y en a-t-il ?", v, svg("TokenGroups", props))
    return call


def odd_and_even(rng):
    v = randint(rng, 1, 100)
    fig = svg("TokenGroups", {"groups": [(v + 1) // 2, v // 2]}) if v <= 12 else None
    return fixed(fill("{} est…", v), "impair" if v % 2 else "pair", ["pair", "impair"], fig)


def prime_or_composite(rng):
    prime = F(rng) < 0.5
    v = pick(rng, PRIMES if prime else COMPOSITES)
    return fixed(fill("{} est un nombre…", v), "premier" if prime else "composé", ["premier", "composé"])


def compare_masses(rng):
    k = randint(rng, 1, 5)
    g = randint(rng, 200, 6000)
    fig = svg("Balance", {"left": fill("{} kg", k), "right": fill("{} g", g), "tilt": "even"})
    return fixed(fill("{} kg … {} g", k, g), compared(1000 * k, g), COMPARISONS, fig)


# Whether a further draw is taken when a = 99 follows the program's own documented choice.
COMPARE_LENGTHS_DRAWS_AT_99 = False


def compare_lengths(rng):
    if F(rng) < 0.5:
        a = randint(rng, 10, 99)
        if a == 99:
            if COMPARE_LENGTHS_DRAWS_AT_99:
                randint(rng, 1, 20)
            b = 98
        else:
            b = a + randint(rng, 1, 20)
        return fixed(fill("{} cm … {} cm", a, b), "<" if a < b else ">", COMPARISONS)
    m = randint(rng, 1, 3)
    c = randint(rng, 10, 350)
    return fixed(fill("{} m … {} cm", m, c), compared(100 * m, c), COMPARISONS)


def tens(v):
    return math.floor(v / 10 + 0.5)


def estimate(prompt, r, spread):
    return fixed(prompt, n(r), [n(r - spread), n(r), n(r + spread)])


def estimate_sums(rng):
    v = 10 * randint(rng, 2, 9) + pick(rng, UNITS_DIGITS)
    w = 10 * randint(rng, 1, 5) + pick(rng, UNITS_DIGITS)
    return estimate(fill("Environ combien : {} + {} ? (à la dizaine près)", v, w), 10 * (tens(v) + tens(w)), 20)


def estimate_differences(rng):
    v = 10 * randint(rng, 5, 9) + pick(rng, UNITS_DIGITS)
    w = 10 * randint(rng, 1, 4) + pick(rng, UNITS_DIGITS)
    return estimate(fill("Environ combien : {} − {} ? (à la dizaine près)", v, w), 10 * (tens(v) - tens(w)), 20)


def estimate_products(rng):
    a = randint(rng, 2, 9)
    v = 10 * randint(rng, 2, 9) + pick(rng, UNITS_DIGITS)
    return estimate(fill("Environ combien : {} × {} ? (à la dizaine près)", a, v), 10 * a * tens(v), 10 * a)


def nearest_ten(rng):
    a = randint(rng, 1, 9)
    lo = 1 if F(rng) < 0.5 else 6
    u = randint(rng, lo, lo + 3)
    return typed(fill("{} est proche de… (dizaine)", 10 * a + u), 10 * a if u < 5 else 10 * a + 10)


def length_conversion(rng):
    kind = pick(rng, LENGTH_CONVERSIONS)
    a = randint(rng, 1, 9)
    template, factor = {"m-cm": ("{} m = ? cm", 100), "cm-mm": ("{} cm = ? mm", 10),
                        "km-m": ("{} km = ? m", 1000)}[kind]
    return typed(fill(template, a), factor * a)


def mass_conversion(rng):
    a = randint(rng, 1, 9)
    if F(rng) < 0.5:
        return typed(fill("{} kg = ? g", a), 1000 * a)
    return typed(fill("{} g = ? kg", 1000 * a), a)


def volume_conversion(rng):
    a = randint(rng, 1, 9)
    if F(rng) < 0.5:
        return typed(fill("{} L = ? cL", a), 100 * a)
    return typed(fill("{} L = ? dL", a), 10 * a)


def perimeter(rng):
    if F(rng) < 0.5:
        s = randint(rng, 2, 9)
        return typed("Quel est le périmètre de ce carré ? (en cm)", 4 * s, svg("MeasuredShape", {"width": s}))
    w = randint(rng, 3, 9)
    h = randint(rng, 2, w - 1)
    return typed("Quel est le périmètre de ce rectangle ? (en cm)", w + h + w + h,
                 svg("MeasuredShape", {"height": h, "width": w}))


def thermometer_reading(rng):
    t = 5 * randint(rng, -2, 7)
    return typed("Quelle température indique le thermomètre ? (en °C)", t,
                 svg("Thermometer", {"celsius": t, "unknown": True}))


def solid_names(rng):
    kind, name = pick(rng, SOLIDS)
    choices = choices_from_others(rng, [nm for _, nm in SOLIDS], name)
    return fixed("Quel solide est-ce ?", name, choices, svg("Solid", {"kind": kind}))


def polygon_sides(rng):
    kind, name, sides = pick(rng, PLANE_FIGURES)
    fig = svg("Polygon", {"kind": kind})
    if kind == "circle" or F(rng) < 0.6:
        choices = choices_from_others(rng, [nm for _, nm, _ in PLANE_FIGURES], name)
        return fixed("Quelle est cette figure ?", name, choices, fig)
    return typed("Combien de côtés a cette figure ?", sides, fig)


def grid_position(rng):
    c = randint(rng, 1, 5)
    r = randint(rng, 1, 4)
    k = randint(rng, 0, 2)
    letter, next_letter = GRID_COLUMNS[c - 1], GRID_COLUMNS[c % 5]
    answer = letter + n(r)
    choices = rotated([answer, letter + n(r % 4 + 1), next_letter + n(r)], k)
    fig = svg("SquaredGrid", {"cols": 5, "marks": [{"col": c, "row": r}], "rows": 4})
    return fixed("Quelle est la case du jeton ?", answer, choices, fig)


def picture_sequences(rng):
    A, B = pick(rng, PATTERN_SYMBOLS)
    if F(rng) < 0.35:
        pattern, count = [A, A, B], 8
    else:
        pattern = [B, A] if F(rng) < 0.5 else [A, B]
        count = 5
    items = [pattern[i % len(pattern)] for i in range(count)] + [""]
    fig = svg("PatternStrip", {"items": items, "unknownAt": count})
    return fixed("Quel motif vient ensuite ?", pattern[count % len(pattern)], [A, B], fig)


# --- title readers --------------------------------------------------------------------------------

# The White_Space characters.
WHITE_SPACE = frozenset([0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680] + list(range(0x2000, 0x200B)) +
                        [0x2028, 0x2029, 0x202F, 0x205F, 0x3000])
OVERFLOW = object()


def is_space(c):
    return ord(c) in WHITE_SPACE


def lowered(title):
    # str.lower is the full lower-case mapping with the final-sigma rule; it agrees with ICU's
    # root-locale u_strToLower on every scalar value.
    return title.lower()


def digits_value(digits):
    """The value of a run of ASCII digits, or OVERFLOW beyond the signed 64-bit range."""
    stripped = digits.lstrip("0")
    if len(stripped) > 19:
        return OVERFLOW
    v = int(stripped or "0")
    return v if v <= I64_MAX else OVERFLOW


def leading_number(text):
    """(value, length) of the ASCII digits at the very start, or None (also beyond 64 bits)."""
    m = re.match(r"[0-9]+", text)
    if not m:
        return None
    v = digits_value(m.group())
    return None if v is OVERFLOW else (v, len(m.group()))


def rest_number(rest):
    ln = leading_number(rest)
    if ln is None or ln[1] != len(rest):
        return None
    return ln[0]


def upto_number(title, default):
    text = "".join(c for c in title if not is_space(c))
    i = text.find("jusqu'à")
    if i < 0:
        return default
    m = re.match(r"[0-9]+", text[i + len("jusqu'à"):])
    if not m:
        return default
    v = digits_value(m.group())
    return default if v is OVERFLOW else v


WITH_CARRIES, WITHOUT_CARRIES = True, False


def carry_mode(title):
    if "avec retenue" in title:
        return WITH_CARRIES
    if "sans retenue" in title:
        return WITHOUT_CARRIES
    return None


def table_list(low):
    key = "tables de multiplication de "
    text = low[low.find(key) + len(key):]
    tables, buf, et, i = [], "", False, 0
    while i < len(text):
        c = text[i]
        if "0" <= c <= "9":
            buf += c
            i += 1
        elif c == "," or is_space(c):
            if buf:
                tables.append(digits_value(buf))
                buf = ""
            i += 1
        elif et:
            break
        elif text.startswith("et ", i):
            i += 3
            et = True
        else:
            break
    if buf:
        tables.append(digits_value(buf))
    if OVERFLOW in tables:
        return None
    return tables or [2, 3]


def divisor_list(rest):
    if "et " not in rest or not rest or not ("0" <= rest[-1] <= "9"):
        return None
    if any(not ("0" <= c <= "9" or c in ",et" or is_space(c)) for c in rest):
        return None
    divisors = [digits_value(run) for run in re.findall(r"[0-9]+", rest)]
    if OVERFLOW in divisors:
        return None
    return [d for d in divisors if d != 0] or None


def strip_first(text, options):
    for o in options:
        if text.startswith(o):
            return text[len(o):], o
    return text, None


def column_addition_chain(title):
    rest, got = strip_first(title, ["Additions", "Addition"])
    if got is None:
        return False
    rest, got = strip_first(rest, [" posées", " posée", " posés", " posé"])
    if got is None:
        return False
    rest, _ = strip_first(rest, [" de nombres"])
    rest, _ = strip_first(rest, [" à deux chiffres", " à trois chiffres", " à quatre chiffres"])
    rest, _ = strip_first(rest, [", avec retenues", ", avec retenue", ", sans retenues", ", sans retenue",
                                 " avec retenues", " avec retenue", " sans retenues", " sans retenue"])
    return rest == ""


# --- the matcher ----------------------------------------------------------------------------------

class Family:
    def __init__(self, name, params, gen):
        self.name, self.params, self.gen = name, params, gen

    def __repr__(self):
        return "%s%r" % (self.name, tuple(self.params))


def starts(title, *prefixes):
    return any(title.startswith(p) for p in prefixes)


def contains(text, *parts):
    return any(p in text for p in parts)


def angle_outside_rectangle(low):
    """An "angle" that is not the end of "rectangle"."""
    i = low.find("angle")
    while i >= 0:
        if i < 4 or low[i - 4:i] != "rect":
            return True
        i = low.find("angle", i + 1)
    return False


def match(title):
    """(family name, captured parameters, generator) of the first test that matches, or None."""
    low = lowered(title)
    U = lambda d: upto_number(title, d)

    # 1
    if title.startswith("Table de "):
        ln = leading_number(title[len("Table de "):])
        if ln is not None:
            N = ln[0]
            return "single_table", [N], single_table(N)
    # 2
    if "tables de multiplication de " in low:
        tables = table_list(low)
        if tables is not None:
            return "chosen_tables", [tables], chosen_tables(tables)
    # 3
    p = "Les tables de multiplication jusqu'à "
    if title.startswith(p):
        N = rest_number(title[len(p):])
        if N is not None:
            return "tables_up_to", [N], tables_up_to(N)
    # 4 - 7
    if title == "Les tables de multiplication":
        return "all_tables", [], all_tables
    if title == "Les tables de division":
        return "division_tables", [], division_tables
    if title in ("Multiplication jusqu'à 5 × 5", "Multiplications jusqu'à 5 × 5"):
        return "small_products", [], small_products
    if title == "Multiplier par un multiple de 10":
        return "multiply_by_tens", [], multiply_by_tens
    # 8
    p = "Diviser par "
    if title.startswith(p):
        rest = title[len(p):]
        d = rest_number(rest)
        if d is not None and d != 0:
            return "divide_by", [d], divide_by(d)
        divisors = divisor_list(rest)
        if divisors is not None:
            return "divide_by_list", [divisors], divide_by_list(divisors)
    # 9
    for p, missing in (("Divisions avec un diviseur jusqu'à ", False),
                       ("Divisions à trou avec un diviseur jusqu'à ", True)):
        if title.startswith(p):
            N = rest_number(title[len(p):])
            if N is not None:
                return "division_up_to", [N, missing], division_up_to(N, missing)
    # 10
    if starts(title, "Comprendre la division", "Approche de la division", "Associer multiplication et division"):
        return "division_meaning", [], division_meaning
    # 11, 12
    for p, name, make in (("Ajouter ", "add_n", add_n), ("Soustraire ", "subtract_n", subtract_n)):
        if title.startswith(p):
            k = rest_number(title[len(p):])
            if k is not None:
                return name, [k], make(k)
    # 13 - 19
    if "compléments à 10" in low:
        return "complements_to_ten", [], complements_to_ten
    if title in ("Le double", "Moitié et double"):
        return "doubles", [], doubles
    if title == "La moitié":
        return "halves", [], halves
    if "double plus un" in low:
        return "double_plus_one", [], double_plus_one
    if "double moins un" in low:
        return "double_minus_one", [], double_minus_one
    if title == "Demi, tiers et quart":
        return "unit_fractions", [], unit_fractions
    if contains(low, "fractions simples", "comprendre les fractions"):
        return "simple_fractions", [], simple_fractions
    # 20
    p = "Compter de "
    if title.startswith(p):
        rest = title[len(p):]
        ln = leading_number(rest)
        if ln is not None and rest[ln[1]:].startswith(" en "):
            lm = leading_number(rest[ln[1] + 4:])
            if lm is not None:
                s, m = ln[0], lm[0]
                if m == s:
                    return "count_by", [s], count_by(s)
    # 21 - 24
    if title == "Suites de nombres croissants":
        return "increasing_sequences", [], increasing_sequences
    if title == "Suites de nombres décroissants":
        return "decreasing_sequences", [], decreasing_sequences
    if starts(title, "Compléter des suites de nombres", "Suites de nombres"):
        M = U(100)
        steps = [2, 5, 10, 1] if M <= 100 else [10, 100, 5, 2]
        return "number_sequences", [steps, M], number_sequences(steps, M)
    if "ordre croissant et décroissant" in low:
        return "count_on_and_back", [], count_on_and_back
    # 25
    places = {"Unités et dizaines": 99, "Unités, dizaines et centaines": 999,
              "Unités, dizaines, centaines et milliers": 9999}
    if title in places:
        return "place_value", [places[title]], place_value(places[title])
    # 26
    for p, recompose in (("Décomposer des nombres", False), ("Recomposer des nombres", True)):
        if title.startswith(p):
            rest = title[len(p):]
            M = None
            if rest == "":
                M = 99
            elif rest.startswith(" jusqu'à "):
                tail = rest[len(" jusqu'à "):]
                digits = "".join(c for c in tail if "0" <= c <= "9")
                if digits and all("0" <= c <= "9" or is_space(c) for c in tail):
                    v = digits_value(digits)
                    if v is not OVERFLOW:
                        M = min(v, 9999)
            if M is not None:
                return "decompose_numbers", [M, recompose], decompose_numbers(M, recompose)
            break
    # 27 - 31
    if title.startswith("Compter des dizaines et des unités"):
        M = U(99)
        return "decompose_numbers", [M, True], decompose_numbers(M, True)
    if title == "Tableau des nombres de 1 à 100":
        return "hundred_chart", [], hundred_chart
    if title.startswith("Droites graduées"):
        M = U(100)
        s = 100 if M >= 101 else 10
        return "number_line_reading", [M, s], number_line_reading(M, s)
    if title.startswith("Comparer des nombres"):
        M = U(100)
        return "compare_numbers", [M], compare_numbers(M)
    if starts(title, "Ordonner des nombres", "Comparer et ranger des nombres", "Comparer et ordonner des nombres"):
        M = U(100)
        return "order_numbers", [M], order_numbers(M)
    # 32 - 37
    if "pairs et impairs" in low:
        return "odd_and_even", [], odd_and_even
    if starts(title, "Compter des collections", "Apprendre à compter") or (
            title.startswith("Compter jusqu'à ") and leading_number(title[len("Compter jusqu'à "):]) is not None):
        M = min(U(10), 12)
        return "count_collection", [M], count_collection(M)
    if title == "Estimer à la dizaine la plus proche":
        return "nearest_ten", [], nearest_ten
    if title in ("Estimer le résultat d'une addition", "Estimer des sommes"):
        return "estimate_sums", [], estimate_sums
    if title in ("Estimer le résultat d'une soustraction", "Estimer des différences"):
        return "estimate_differences", [], estimate_differences
    if title == "Estimer des produits":
        return "estimate_products", [], estimate_products
    # 38
    if contains(low, "multiple de 10", "multiples de 10", "multiple de 100", "multiples de 100"):
        t = 100 if "100" in title else 10
        mixed = contains(low, "ou soustraire", "ou retrancher") or starts(title, "Additionner ou soustraire",
                                                                          "Ajouter ou retrancher")
        subtract = contains(low, "soustra", "retrancher")
        return "tens_add_subtract", [t, mixed, subtract], tens_add_subtract(t, mixed, subtract)
    # 39
    if title in ("10 de plus ou de moins", "100 de plus ou de moins"):
        t = 100 if title.startswith("100") else 10
        return "ten_more_ten_less", [t], ten_more_ten_less(t)
    # 40 - 42
    if column_addition_chain(title) or title == "Les additions posées":
        d = 3 if "trois chiffres" in title else (4 if "quatre chiffres" in title else 2)
        mode = carry_mode(title)
        return "column_addition", [d, mode], column_addition(d, mode)
    if starts(title, "Soustraction posée", "Soustractions posées", "Soustraction posées", "Soustractions posée",
              "Les soustractions posées"):
        mode = carry_mode(title)
        return "column_subtraction", [mode], column_subtraction(mode)
    if title == "Additions posées à trou":
        return "column_addition_gap", [], column_addition_gap
    # 43
    for p, subtract in (("Soustraction ", True), ("Addition ", False)):
        if title.startswith(p):
            rest = title[len(p):]
            if rest.startswith("avec un nombre "):
                rest = rest[len("avec un nombre "):]
            several = {"à un chiffre": False, "à trois chiffres": True, "à plusieurs chiffres": True}.get(rest)
            if several is not None:
                return "add_subtract_digits", [several, subtract], add_subtract_digits(several, subtract)
            break
    # 44 - 49
    if starts(title, "L'addition réitérée", "Addition réitérée"):
        M = U(25)
        return "repeated_addition", [M], repeated_addition(M)
    if title in ("Comprendre la multiplication", "Approche de la multiplication"):
        return "multiplication_meaning", [], multiplication_meaning
    if title == "Comprendre l'addition et la soustraction":
        return "add_subtract_meaning", [], add_subtract_meaning
    if title == "Comprendre l'addition":
        return "addition_meaning", [], addition_meaning
    if title == "Comprendre la soustraction":
        return "subtraction_meaning", [], subtraction_meaning
    if title.startswith("Trouver les additions correspondant à une somme"):
        M = U(10)
        return "sum_decompositions", [M], sum_decompositions(M)
    # 50 - 53
    if "à trou" in low and contains(low, "addition", "soustraction"):
        M, subtract, add = U(20), "soustraction" in low, "addition" in low
        return "missing_term", [M, subtract, add], missing_term(M, subtract, add)
    if starts(title, "Addition et soustraction", "Additions et soustractions", "Addition et soustractions",
              "Additions et soustraction"):
        M = U(20)
        return "add_and_subtract", [M], add_and_subtract(M)
    if starts(title, "Additions ", "Addition ", "Additionner jusqu'à", "Addition jusqu'à"):
        M = U(20)
        return "addition_up_to", [M], addition_up_to(M)
    if title.startswith("Soustra") and contains(title, "jusqu'à", ": nombres"):
        M = U(18)
        return "subtraction_up_to", [M], subtraction_up_to(M)
    # 54 - 56
    if title in ("Convertir des longueurs", "Convertir des longueur", "Convertir des unités de longueurs",
                 "Convertir des unités de longueur"):
        return "length_conversion", [], length_conversion
    if title in ("Convertir des masses", "Convertir des masse", "Convertir des unités de masses",
                 "Convertir des unités de masse"):
        return "mass_conversion", [], mass_conversion
    if title in ("Convertir des volumes", "Convertir des volume", "Convertir des unités de volumes",
                 "Convertir des unités de volume", "Contenances"):
        return "volume_conversion", [], volume_conversion
    # 57 - 64
    if contains(low, "unités de temps", "durées et dates") or low == "temps":
        return "fact_list", ["TIME_UNIT_FACTS"], fact_list(TIME_UNIT_FACTS)
    if "classification des triangles" in low:
        return "fact_list", ["TRIANGLE_FACTS"], fact_list(TRIANGLE_FACTS)
    if angle_outside_rectangle(low):
        return "mixed_with_facts", ["angle_kinds", "ANGLE_FACTS", 0.65], mixed_with_facts(angle_kinds, ANGLE_FACTS, 0.65)
    if low == "les droites" or "parallèles" in low:
        return "fact_list", ["PARALLEL_LINE_FACTS"], fact_list(PARALLEL_LINE_FACTS)
    if title == "Le cercle":
        return "fact_list", ["CIRCLE_FACTS"], fact_list(CIRCLE_FACTS)
    if "symétrie" in low:
        return "fact_list", ["SYMMETRY_FACTS"], fact_list(SYMMETRY_FACTS)
    if contains(low, "solide", "empreinte"):
        return "mixed_with_facts", ["solid_names", "SOLID_FACTS", 0.65], mixed_with_facts(solid_names, SOLID_FACTS, 0.65)
    if contains(low, "figures planes", "côtés et sommets"):
        return "mixed_with_facts", ["polygon_sides", "SIDE_FACTS", 0.65], mixed_with_facts(polygon_sides, SIDE_FACTS, 0.65)
    # 65 - 70
    if contains(low, "propriété de l'addition", "propriétés de l'addition", "commutativité"):
        return "addition_properties", [], addition_properties
    if contains(low, "propriété de la multiplication", "propriétés de la multiplication"):
        return "multiplication_properties", [], multiplication_properties
    if title.startswith("Trouver les soustractions correspondant à une différence"):
        M = U(10)
        return "difference_decompositions", [M], difference_decompositions(M)
    if title.startswith("Trouver les additions et soustractions correspondant à un résultat"):
        M = U(20)
        return "result_decompositions", [M], result_decompositions(M)
    if starts(title, "Soustraire un nombre à un chiffre d'un nombre à deux chiffres",
              "Soustraire des nombres à deux chiffres"):
        one, carry = "un chiffre" in title, "avec retenue" in title
        return "two_digit_subtraction", [one, carry], two_digit_subtraction(one, carry)
    if title.startswith("Additionner et soustraire"):
        M = U(20)
        return "add_and_subtract", [M], add_and_subtract(M)
    # 71 - 77
    if title.startswith("Multiplications à trou"):
        small = "5 × 5" in title
        return "multiplication_gaps", [small], multiplication_gaps(small)
    if contains(low, "groupes égaux", "partager en groupes"):
        sharing = "Partager" in title
        return "equal_groups", [sharing], equal_groups(sharing)
    if "nombres premiers et composés" in low:
        return "prime_or_composite", [], prime_or_composite
    if "valeur d'un chiffre" in low:
        return "digit_value", [], digit_value
    p = "Multiplication posée d'un nombre à "
    if title.startswith(p):
        rest = title[len(p):]
        ln = leading_number(rest)
        if ln is not None and rest[ln[1]:].startswith(" chiffres"):
            d = ln[0]
            return "column_multiplication", [d], column_multiplication(d)
    if starts(title, "Additions, soustractions, multiplications et divisions",
              "Additionner, soustraire, multiplier et diviser"):
        return "four_operations", [], four_operations
    if title.startswith("Sens de la division"):
        return "division_sense", [], division_sense
    # 78 - 86
    if title.startswith("Périmètre"):
        return "perimeter", [], perimeter
    if title == "Comparer des longueurs":
        return "compare_lengths", [], compare_lengths
    if title == "Comparer des masses":
        return "compare_masses", [], compare_masses
    if contains(low, "thermomètre", "température"):
        return ("mixed_with_facts", ["thermometer_reading", "WATER_FACTS", 0.65],
                mixed_with_facts(thermometer_reading, WATER_FACTS, 0.65))
    if contains(low, "quadrillage", "coordonnées", "repère du plan", "localiser un objet", "situer un objet"):
        return "mixed_with_facts", ["grid_position", "GRID_FACTS", 0.7], mixed_with_facts(grid_position, GRID_FACTS, 0.7)
    if "suite de dessins" in low:
        return "picture_sequences", [], picture_sequences
    if title == "Mesurer des longueurs à l'aide d'objets":
        return "fact_list", ["RULER_FACTS"], fact_list(RULER_FACTS)
    if title == "Mesurer avec une règle":
        return "mixed_with_facts", ["ruler_reading", "RULER_FACTS", 0.7], mixed_with_facts(ruler_reading, RULER_FACTS, 0.7)
    if title == "Comparer des volumes":
        return "compare_volumes", [], compare_volumes
    return None


def family_for_title(title):
    m = match(title)
    return None if m is None else Family(*m)


# --- the series loop ------------------------------------------------------------------------------

def build_series(title, seed):
    """The series of a family lesson, or None; raises Undefined where the answer is the program's."""
    rng = Rng(seed)
    family = family_for_title(title)
    if family is None:
        return None
    series = []
    for _ in range(60):
        if len(series) >= 10:
            break
        q = family.gen(rng)
        if all(x["prompt"] != q["prompt"] for x in series):
            series.append(q)
    return series


def series_text(series):
    """The text series_dump prints for one series (blank line included)."""
    if series is None:
        return "NONE\n\n"
    return "".join(question_line(q) + "\n" for q in series) + "\n"


def parse_input_line(line):
    title, _, seed = line.rpartition("\t")
    if title.startswith('"'):
        title = json.loads(title)
    return title, int(seed)


def self_check():
    """The worked examples the reading was written from."""
    r = Rng(0)
    assert [round(r.next_f64() * 2 ** 32) for _ in range(3)] == [1144304738, 1416247, 958946056]
    r = Rng(1)
    assert r.next_f64() == 0.6270739405881613
    assert randint(Rng(1), 1, 6) == 4
    assert multiple_choice_question(Rng(1), "p", "4", ["5", "6"])["choices"] == ["5", "6", "4"]
    r = Rng(1)
    assert random_index(r, 0) == 0 and r.state == 1
    r = Rng(7)
    assert randint(r, 5, 4) == 5 and r.state != 7
    j = jump_question(3, 10)["props"]
    assert (j["from"], j["to"], j["jump"]["label"], j["unknown"]) == (1, 12, "+ 7", 10)
    j = jump_question(1, 0)["props"]
    assert (j["from"], j["to"], j["jump"]["label"]) == (0, 2, "− 1")
    assert estimate("x", 10 * (tens(51) - tens(49)), 20)["choices"] == ["-20", "0", "20"]
    assert repeated_addition(5)(Rng(3))["prompt"] == "2 + 2 + 2 = ?"
    assert table_list(lowered("Les tables de multiplication de 2, 5 et 10")) == [2, 5, 10]
    assert table_list(lowered("Les tables de multiplication de 2 et 3 et 4")) == [2, 3]
    assert table_list(lowered("Les tables de multiplication de 7 (révision)")) == [7]
    assert table_list(lowered("Les tables de multiplication de ")) == [2, 3]
    assert divisor_list("2, 5 et 10") == [2, 5, 10] and divisor_list("2 ou 5") is None
    assert upto_number("Comparer des nombres jusqu'à 1 000", 100) == 1000
    assert upto_number("Comparer des nombres jusqu’à 1000", 100) == 100
    cases = {
        "Table de 7 et de 8": ("single_table", [7]), "table de 7": None,
        "Les tables de multiplication de 2, 5 et 10": ("chosen_tables", [[2, 5, 10]]),
        "Réviser les tables de multiplication de 6": ("chosen_tables", [[6]]),
        "Les tables de multiplication jusqu'à 10": ("tables_up_to", [10]),
        "Les tables de multiplication jusqu'à 10 et 12": None,
        "Diviser par 3": ("divide_by", [3]), "Diviser par 2, 5 et 10": ("divide_by_list", [[2, 5, 10]]),
        "Diviser par 2 ou 5": None, "Compter de 5 en 5": ("count_by", [5]), "Compter de 5 en 10": None,
        "Suites de nombres jusqu'à 1 000": ("number_sequences", [[10, 100, 5, 2], 1000]),
        "Suites de nombres": ("number_sequences", [[2, 5, 10, 1], 100]),
        "Décomposer des nombres jusqu'à 100 000": ("decompose_numbers", [9999, False]),
        "Recomposer des nombres": ("decompose_numbers", [99, True]),
        "Compter des dizaines et des unités jusqu'à 100 000": ("decompose_numbers", [100000, True]),
        "Compter jusqu'à 100": ("count_collection", [12]), "Compter jusqu'à cent": None,
        "Multiplier par un multiple de 10": ("multiply_by_tens", []),
        "Additions posées de nombres à trois chiffres avec retenue": ("column_addition", [3, WITH_CARRIES]),
        "Addition posée": ("column_addition", [2, None]),
        "Additions posées avec retenue en colonnes": ("addition_up_to", [20]),
        "Soustraction avec un nombre à un chiffre": ("add_subtract_digits", [False, True]),
        "Classification des triangles": ("fact_list", ["TRIANGLE_FACTS"]),
        "Les triangles": ("mixed_with_facts", ["angle_kinds", "ANGLE_FACTS", 0.65]),
    }
    for title, want in cases.items():
        m = match(title)
        assert (m and (m[0], m[1])) == want or (m is None and want is None), (title, m)


def main():
    for raw in sys.stdin.buffer.read().decode("utf-8").split("\n"):
        if not raw:
            continue
        title, seed = parse_input_line(raw)
        try:
            text = series_text(build_series(title, seed))
        except Undefined as e:
            text = "UNDEFINED " + str(e) + "\n\n"
        sys.stdout.buffer.write(text.encode("utf-8"))


if __name__ == "__main__":
    main()
