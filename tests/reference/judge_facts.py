"""The judge's own tables: French conjugation, English verb forms, capitals and rivers, and its
own answer to every fixed fact the engine and the sample content ask. Written from knowledge of
the subjects, not from the engine's tables or the content's answers.
"""

# --- French conjugation ---------------------------------------------------------------------------------

PERSONS = ("je", "tu", "il", "nous", "vous", "ils")

# Present forms, the stems of the other simple tenses, the past participle and the auxiliary.
VERBS = {
    "chanter": dict(present="chante chantes chante chantons chantez chantent", imparfait="chant", futur="chanter",
                    simple="chantai chantas chanta chantâmes chantâtes chantèrent",
                    subj="chante chantes chante chantions chantiez chantent", pp="chanté", aux="avoir"),
    "jouer": dict(present="joue joues joue jouons jouez jouent", imparfait="jou", futur="jouer",
                  simple="jouai jouas joua jouâmes jouâtes jouèrent",
                  subj="joue joues joue jouions jouiez jouent", pp="joué", aux="avoir"),
    "regarder": dict(present="regarde regardes regarde regardons regardez regardent", imparfait="regard",
                     futur="regarder", simple="regardai regardas regarda regardâmes regardâtes regardèrent",
                     subj="regarde regardes regarde regardions regardiez regardent", pp="regardé", aux="avoir"),
    "finir": dict(present="finis finis finit finissons finissez finissent", imparfait="finiss", futur="finir",
                  simple="finis finis finit finîmes finîtes finirent",
                  subj="finisse finisses finisse finissions finissiez finissent", pp="fini", aux="avoir"),
    "grandir": dict(present="grandis grandis grandit grandissons grandissez grandissent", imparfait="grandiss",
                    futur="grandir", simple="grandis grandis grandit grandîmes grandîtes grandirent",
                    subj="grandisse grandisses grandisse grandissions grandissiez grandissent", pp="grandi",
                    aux="avoir"),
    "choisir": dict(present="choisis choisis choisit choisissons choisissez choisissent", imparfait="choisiss",
                    futur="choisir", simple="choisis choisis choisit choisîmes choisîtes choisirent",
                    subj="choisisse choisisses choisisse choisissions choisissiez choisissent", pp="choisi",
                    aux="avoir"),
    "être": dict(present="suis es est sommes êtes sont", imparfait="ét", futur="ser",
                 simple="fus fus fut fûmes fûtes furent", subj="sois sois soit soyons soyez soient", pp="été",
                 aux="avoir"),
    "avoir": dict(present="ai as a avons avez ont", imparfait="av", futur="aur",
                  simple="eus eus eut eûmes eûtes eurent", subj="aie aies ait ayons ayez aient", pp="eu",
                  aux="avoir"),
    "aller": dict(present="vais vas va allons allez vont", imparfait="all", futur="ir",
                  simple="allai allas alla allâmes allâtes allèrent", subj="aille ailles aille allions alliez aillent",
                  pp="allé", aux="être"),
    "faire": dict(present="fais fais fait faisons faites font", imparfait="fais", futur="fer",
                  simple="fis fis fit fîmes fîtes firent", subj="fasse fasses fasse fassions fassiez fassent",
                  pp="fait", aux="avoir"),
    "dire": dict(present="dis dis dit disons dites disent", imparfait="dis", futur="dir",
                 simple="dis dis dit dîmes dîtes dirent", subj="dise dises dise disions disiez disent", pp="dit",
                 aux="avoir"),
    "venir": dict(present="viens viens vient venons venez viennent", imparfait="ven", futur="viendr",
                  simple="vins vins vint vînmes vîntes vinrent",
                  subj="vienne viennes vienne venions veniez viennent", pp="venu", aux="être"),
    "prendre": dict(present="prends prends prend prenons prenez prennent", imparfait="pren", futur="prendr",
                    simple="pris pris prit prîmes prîtes prirent",
                    subj="prenne prennes prenne prenions preniez prennent", pp="pris", aux="avoir"),
    "partir": dict(present="pars pars part partons partez partent", imparfait="part", futur="partir",
                   simple="partis partis partit partîmes partîtes partirent",
                   subj="parte partes parte partions partiez partent", pp="parti", aux="être"),
    "voir": dict(present="vois vois voit voyons voyez voient", imparfait="voy", futur="verr",
                 simple="vis vis vit vîmes vîtes virent", subj="voie voies voie voyions voyiez voient", pp="vu",
                 aux="avoir"),
}

IMPARFAIT_ENDINGS = ("ais", "ais", "ait", "ions", "iez", "aient")
FUTUR_ENDINGS = ("ai", "as", "a", "ons", "ez", "ont")


def simple_forms(verb, tense):
    v = VERBS[verb]
    if tense == "present":
        return v["present"].split()
    if tense == "imparfait":
        return [v["imparfait"] + e for e in IMPARFAIT_ENDINGS]
    if tense == "futur":
        return [v["futur"] + e for e in FUTUR_ENDINGS]
    if tense == "conditionnel":
        return [v["futur"] + e for e in IMPARFAIT_ENDINGS]
    if tense == "passe_simple":
        return v["simple"].split()
    if tense == "subjonctif":
        return v["subj"].split()
    raise KeyError(tense)


COMPOUND = {"passe_compose": "present", "plus_que_parfait": "imparfait", "passe_anterieur": "passe_simple",
            "futur_anterieur": "futur"}


def right_forms(verb, tense, person):
    """Every form that is right for the person (the participle agrees in gender with être)."""
    if tense in COMPOUND:
        v = VERBS[verb]
        aux = simple_forms(v["aux"], COMPOUND[tense])[person]
        pp = v["pp"]
        if v["aux"] == "être":
            endings = ("", "e") if person < 3 else ("s", "es")
            return {aux + " " + pp + e for e in endings}
        return {aux + " " + pp}
    return {simple_forms(verb, tense)[person]}


# The tense a prompt's label names.
TENSE_LABELS = {
    "au présent": "present", "à l'imparfait": "imparfait", "au futur": "futur", "au futur simple": "futur",
    "au conditionnel": "conditionnel", "au passé simple": "passe_simple", "au subjonctif présent": "subjonctif",
    "au passé composé": "passe_compose", "au plus-que-parfait": "plus_que_parfait",
    "au passé antérieur": "passe_anterieur", "au futur antérieur": "futur_anterieur",
}

# The tenses a lesson title names, for the check that a drill asks what its title says.
TITLE_TENSES = (
    ("passé antérieur", "passe_anterieur"), ("futur antérieur", "futur_anterieur"),
    ("subjonctif présent", "subjonctif"), ("futur simple", "futur"),
    ("plus-que-parfait", "plus_que_parfait"), ("passé composé", "passe_compose"), ("passé simple", "passe_simple"),
    ("imparfait", "imparfait"), ("conditionnel", "conditionnel"), ("subjonctif", "subjonctif"),
    ("futur", "futur"), ("présent", "present"), ("temps composés", "compound"),
)


# --- English -----------------------------------------------------------------------------------------------

PRETERITES = {
    "go": "went", "see": "saw", "eat": "ate", "drink": "drank", "take": "took", "make": "made", "come": "came",
    "get": "got", "give": "gave", "say": "said", "write": "wrote", "buy": "bought", "think": "thought",
    "find": "found", "know": "knew", "speak": "spoke", "do": "did", "have": "had", "read": "read", "sing": "sang",
}
FRENCH_OF = {
    "go": "aller", "see": "voir", "eat": "manger", "drink": "boire", "take": "prendre", "make": "fabriquer",
    "come": "venir", "get": "obtenir", "give": "donner", "say": "dire", "write": "écrire", "buy": "acheter",
    "think": "penser", "find": "trouver", "know": "savoir", "speak": "parler", "do": "faire", "have": "avoir",
    "read": "lire", "sing": "chanter",
}


def third_person(base):
    if base == "have":
        return "has"
    if base.endswith(("s", "sh", "ch", "x", "z", "o")):
        return base + "es"
    if base.endswith("y") and base[-2:-1] not in "aeiou":
        return base[:-1] + "ies"
    return base + "s"


# --- geography ---------------------------------------------------------------------------------------------

CAPITALS = {
    "de la France": "Paris", "de l'Allemagne": "Berlin", "de l'Espagne": "Madrid", "de l'Italie": "Rome",
    "du Portugal": "Lisbonne", "de la Belgique": "Bruxelles", "des Pays-Bas": "Amsterdam", "du Royaume-Uni": "Londres",
    "de la Grèce": "Athènes", "de la Pologne": "Varsovie", "de la Suède": "Stockholm", "du Maroc": "Rabat",
    "du Sénégal": "Dakar", "de l'Égypte": "Le Caire", "du Kenya": "Nairobi", "du Nigeria": "Abuja", "du Mali": "Bamako",
    "de l'Afrique du Sud": "Pretoria", "de l'Algérie": "Alger", "de la Chine": "Pékin", "du Japon": "Tokyo",
    "de l'Inde": "New Delhi", "du Viêt Nam": "Hanoï", "de la Corée du Sud": "Séoul", "de la Thaïlande": "Bangkok",
    "de l'Iran": "Téhéran", "des États-Unis": "Washington", "du Canada": "Ottawa", "du Mexique": "Mexico",
    "du Brésil": "Brasília", "de l'Argentine": "Buenos Aires", "du Pérou": "Lima", "du Chili": "Santiago",
    "de l'Australie": "Canberra", "de la Nouvelle-Zélande": "Wellington", "des Fidji": "Suva",
}

# key: (name, name after "au bord", sea it flows into, towns on its banks)
RIVERS = {
    "loire": ("la Loire", "de la Loire", "l'océan Atlantique",
              {"Orléans", "Tours", "Nantes", "Blois", "Saumur", "Nevers", "Roanne", "Amboise"}),
    "seine": ("la Seine", "de la Seine", "la Manche", {"Paris", "Rouen", "Troyes", "Le Havre", "Melun"}),
    "garonne": ("la Garonne", "de la Garonne", "l'océan Atlantique", {"Toulouse", "Bordeaux", "Agen"}),
    "rhone": ("le Rhône", "du Rhône", "la mer Méditerranée", {"Lyon", "Avignon", "Valence", "Arles", "Genève"}),
    "rhin": ("le Rhin", "du Rhin", "la mer du Nord", {"Strasbourg", "Bâle", "Cologne", "Bonn", "Düsseldorf"}),
}


# --- fixed facts -----------------------------------------------------------------------------------------

VOWELS = set("aeiouyâàéèêëîïôùûü")

# prompt -> the right answer; or (right answer, choices also true but less precise); or a test of a choice.
FACTS = {
    # time units
    "1 heure = ? minutes": "60", "1 minute = ? secondes": "60", "1 jour = ? heures": "24",
    "1 semaine = ? jours": "7", "1 année = ? mois": "12", "Une demi-heure = ? minutes": "30",
    "Un quart d'heure = ? minutes": "15", "2 heures = ? minutes": "120", "60 secondes = ? minute(s)": "1",
    "1 h 30 = ? minutes": "90",
    # triangles
    "Un triangle avec trois côtés égaux est…": ("équilatéral", {"isocèle"}),
    "Un triangle avec deux côtés égaux est…": "isocèle",
    "Un triangle avec un angle droit est un triangle…": "rectangle",
    "Combien d'angles a un triangle ?": "3", "Combien de côtés a un triangle ?": "3",
    "Combien de sommets a un triangle ?": "3", "Un triangle équilatéral a tous ses côtés…": "égaux",
    "Un triangle isocèle a au moins deux côtés…": "égaux", "Un triangle rectangle a un angle…": "droit",
    "Combien d'angles droits peut avoir un triangle rectangle ?": "1",
    # angles
    "Un angle plus petit qu'un angle droit est…": "aigu", "Un angle plus grand qu'un angle droit est…": "obtus",
    "L'angle des coins d'une feuille de papier est…": "droit", "Un angle plat vaut combien d'angles droits ?": "2",
    "Pour vérifier un angle droit, on utilise…": "l'équerre", "Les aiguilles à 3 h 00 forment un angle…": "droit",
    "Les aiguilles à 6 h 00 forment un angle…": "plat", "L'angle droit est marqué par un petit…": "carré",
    "Un quart de tour, c'est un angle…": "droit", "L'angle très pointu du sommet d'un toit est…": "aigu",
    # lines
    "Deux droites qui ne se croisent jamais sont…": "parallèles",
    "Deux droites qui se croisent en angle droit sont…": ("perpendiculaires", {"sécantes"}),
    "Deux droites qui se croisent sont…": "sécantes", "Les rails d'un train tout droit sont…": "parallèles",
    "Pour tracer une droite bien nette, on utilise…": "la règle", "Un segment, c'est un morceau…": "de droite",
    "Deux droites perpendiculaires forment combien d'angles droits ?": "4",
    "Une droite a-t-elle un début et une fin ?": "non, elle est infinie",
    "Un carrefour où deux rues se coupent est un exemple de droites…": "sécantes",
    "Le symbole // entre deux droites signifie qu'elles sont…": "parallèles",
    # circle
    "Le point au milieu du cercle s'appelle le…": "centre", "Pour tracer un cercle, on utilise…": "le compas",
    "La distance du centre au bord s'appelle le…": "rayon", "Le diamètre vaut combien de rayons ?": "2",
    "Un diamètre passe par…": "le centre", "L'aiguille du compas se plante sur…": "le centre",
    "Combien de côtés droits a un cercle ?": "0", "Combien de centres a un cercle ?": "1",
    "Le tour d'un cercle s'appelle…": "la circonférence",
    "Tous les points d'un cercle sont à… du centre.": "la même distance",
    # symmetry
    "La lettre A a-t-elle un axe de symétrie ?": "oui", "La lettre F a-t-elle un axe de symétrie ?": "non",
    "Combien d'axes de symétrie a un carré ?": "4",
    "Un papillon aux ailes identiques a un axe de symétrie…": "vertical",
    "Pour vérifier une symétrie, on peut… la feuille.": "plier",
    "Combien d'axes de symétrie a un cercle ?": "une infinité", "La lettre H a-t-elle un axe de symétrie ?": "oui",
    "La lettre R a-t-elle un axe de symétrie ?": "non",
    "Combien d'axes de symétrie a un rectangle non carré ?": "2",
    "Un triangle équilatéral a combien d'axes de symétrie ?": "3",
    # solids
    "Combien de faces a un cube ?": "6", "Combien de sommets a un cube ?": "8", "Combien d'arêtes a un cube ?": "12",
    "Les faces d'un cube sont des…": ("carrés", {"rectangles"}), "Un ballon a la forme d'une…": "boule",
    "Une boîte de céréales a la forme d'un…": "pavé droit", "Une boîte de conserve a la forme d'un…": "cylindre",
    "Un cornet de glace a la forme d'un…": "cône", "Un dé à jouer a la forme d'un…": ("cube", {"pavé droit"}),
    "L'empreinte d'un cylindre posé sur sa base est un…": "cercle",
    "L'empreinte d'un cube posé sur une face est un…": "carré",
    "La pyramide a une pointe qu'on appelle un…": "sommet",
    # sides
    "Combien de côtés a un carré ?": "4", "Combien de sommets a un carré ?": "4",
    "Combien de côtés a un rectangle ?": "4", "Quelle figure n'a aucun sommet ?": "le cercle",
    "Un carré a quatre côtés…": "tous égaux", "Combien de côtés a un pentagone ?": "5",
    "Combien de côtés a un hexagone ?": "6", "Un rectangle a ses côtés opposés…": "égaux",
    # water and temperature
    "À 0 °C, l'eau…": "gèle", "À 100 °C, l'eau…": "bout", "La température du corps est d'environ…": "37 °C",
    "Dans la maison, il fait environ…": "20 °C", "Plus froid : 3 °C ou −2 °C ?": "−2 °C",
    "Quand il gèle dehors, le thermomètre montre…": "moins de 0 °C",
    "Le liquide du thermomètre monte quand il fait…": "plus chaud",
    "L'appareil qui mesure la température s'appelle…": "le thermomètre",
    "L'unité de la température, c'est le…": "degré Celsius", "En hiver dehors, il peut faire…": "−5 °C",
    # grids and positions
    "Sur un quadrillage, la case B3 est colonne B et…": "ligne 3",
    "Les colonnes d'un quadrillage sont souvent repérées par…": "des lettres",
    "Les lignes d'un quadrillage sont souvent repérées par…": "des nombres",
    "Le jeu qui se joue avec des cases comme A5, B2…": "la bataille navale",
    "Le contraire de « au-dessus », c'est…": "en dessous", "Le contraire de « devant », c'est…": "derrière",
    "Le livre est posé … la table.": "sur", "Pour donner l'adresse d'une case, il faut… informations.": "deux",
    "Sur un quadrillage, à droite de A2, on trouve…": "B2", "Un nœud d'un quadrillage, c'est…": "un croisement",
    # rulers
    "Pour mesurer avec la règle, on place l'objet face au…": "0", "1 cm = ? mm": "10",
    "Ta règle d'école mesure environ…": "20 cm", "Une porte mesure environ…": "2 m",
    "Une fourmi mesure environ…": "5 mm", "Pour mesurer la classe, la meilleure unité est…": "le mètre",
    "Avec des crayons identiques, la longueur d'une table se compte en…": "crayons",
    "Deux mesures ne se comparent que si elles ont…": "la même unité", "1 m = ? cm": "100",
    "L'unité principale de longueur, c'est…": "le mètre",

    # ---- the sample content's question banks
    "Combien de pièces de 1 € faut-il pour faire 5 € ?": "5", "Un billet de 10 € vaut combien de billets de 5 € ?": "2",
    "Combien font 2 € + 2 € + 1 € ?": "5 €", "Quelle somme est la plus grande ?": "12 €",
    "J'ai 10 €, j'achète un livre à 6 €. Combien me reste-t-il ?": "4 €", "Combien de centimes font 1 € ?": "100",
    "Dans « le vélo rouge », quel est le déterminant ?": "le", "Dans « une petite fille », quel est le nom ?": "fille",
    "Quel mot est un nom ?": "jardin", "Quel déterminant va avec « arbres » ?": "les",
    "Quel déterminant va avec « maison » ?": "la", "Quel mot est un déterminant ?": "des",
    "Quel groupe est au pluriel ?": "les chiens", "Quel est le pluriel de « un cheval » ?": "des chevaux",
    "Quel est le pluriel de « un oiseau » ?": "des oiseaux", "Quel groupe est au singulier ?": "la fleur",
    "Quel est le pluriel de « le nez » ?": "les nez", "Quelle lettre ajoute-t-on souvent au pluriel ?": "s",
    "Comment s'écrit « trois cent quarante-deux » ?": "342", "Quel est le chiffre des centaines de 586 ?": "5",
    "Quel est le chiffre des dizaines de 709 ?": "0", "Quel nombre vient juste après 599 ?": "600",
    "Quel est le plus grand nombre ?": lambda c, cs: c == max(cs, key=lambda x: int(x.replace(" ", ""))),
    "Combien de dizaines y a-t-il dans 100 ?": "10", "Comment s'écrit 450 en lettres ?": "quatre cent cinquante",
    "Dans un diagramme en barres, la barre la plus haute montre…": "la plus grande valeur",
    "Un tableau est fait de lignes et de…": "colonnes",
    "Pour lire une valeur dans un tableau, on croise une ligne et…": "une colonne",
    "Que montre l'axe horizontal d'un graphique du temps ?": "Les jours",
    "Le titre d'un graphique sert à…": "dire ce qu'il montre",
    "Quel signe termine une question ?": "?", "Quel signe termine une phrase qui exprime la surprise ?": "!",
    "Combien de phrases y a-t-il : « Il pleut. Je reste à la maison. » ?": "2",
    "Quelle est une phrase interrogative ?": "Viens-tu ?", "Quelle est une phrase négative ?": "Je ne joue pas.",
    "Le point final marque…": "la fin de la phrase", "Dans « Le chien aboie », quel est le verbe ?": "aboie",
    "Dans « Les enfants jouent », quel est le sujet ?": "Les enfants",
    "Dans « Tom mange une pomme », quel est le sujet ?": "Tom", "Dans « Nous chantons », quel est le verbe ?": "chantons",
    "Quel pronom peut remplacer « Marie et Léa » ?": "elles", "Le verbe change quand on change…": "le temps",
    "Quelle est la classe du mot « rapidement » ?": "adverbe", "Quelle est la classe du mot « joyeux » ?": "adjectif",
    "Quelle est la classe du mot « sous » ?": "préposition", "Quelle est la classe du mot « elles » ?": "pronom",
    "Quelle est la classe du mot « bibliothèque » ?": "nom",
    "Quelle est la classe du mot « mais » ?": "conjonction de coordination",
    "Dans « Léo lit un livre », « un livre » est…": "un COD", "Dans « Nous partons demain », « demain » indique…": "le temps",
    "Dans « Il joue dans la cour », « dans la cour » indique…": "le lieu",
    "Un complément circonstanciel peut souvent être…": "déplacé ou supprimé",
    "Dans « Elle parle à son frère », « à son frère » est…": "un COI",
    "Comment s'écrit « douze mille cinq cents » ?": "12 500", "Quel est le chiffre des milliers de 45 812 ?": "5",
    "Quel nombre est le plus grand ?": lambda c, cs: c == max(cs, key=lambda x: float(x.replace(" ", "").replace(",", "."))),
    "Combien de centaines y a-t-il dans 3 000 ?": "30", "Quel nombre vient juste après 9 999 ?": "10 000",
    "Comment lit-on 206 040 ?": "deux cent six mille quarante", "Quel nombre est égal à 3,5 ?": "3,50",
    "Quel est le chiffre des dixièmes de 12,7 ?": "7",
    "Comment s'écrit « quatre unités et six dixièmes » ?": "4,6", "Combien de dixièmes font une unité ?": "10",
    "Quel nombre est entre 1,2 et 1,3 ?": "1,25", "Comment lit-on 3/4 ?": "trois quarts",
    "Comment s'écrit « deux cinquièmes » ?": "2/5", "Dans 5/8, combien de parts a-t-on coloriées ?": "5",
    "Quelle fraction est égale à un demi ?": "1/2", "Le dénominateur de 7/10 est…": "10",
    "L'aire d'un rectangle se calcule par…": "longueur × largeur", "Dans quelle unité peut-on donner une aire ?": "cm²",
    "Un rectangle de 5 cm sur 2 cm a une aire de…": "10 cm²", "Un carré de côté 3 cm a une aire de…": "9 cm²",
    "Combien de côtés a un quadrilatère ?": "4",
    "Quel quadrilatère a quatre angles droits et quatre côtés égaux ?": "Le carré",
    "Un losange a toujours…": "quatre côtés égaux", "Les côtés opposés d'un rectangle sont…": "égaux",
    "Quel climat a des étés chauds et secs ?": "Le climat méditerranéen",
    "Quel climat est doux et humide, près de l'Atlantique ?": "Le climat océanique",
    "Où trouve-t-on le climat montagnard ?": "Dans les Alpes", "Quel est le plus long fleuve de France ?": "La Loire",
    "Un fleuve se jette dans…": "la mer ou l'océan", "Le climat continental a des hivers…": "froids",
    "Combien la France métropolitaine compte-t-elle de régions ?": "13", "Quelle est la capitale de la France ?": "Paris",
    "Dans quelle région se trouve Rennes ?": "Bretagne", "Dans quelle région se trouve Lyon ?": "Auvergne-Rhône-Alpes",
    "Quelle île est une région française ?": "La Corse", "Quelle est la ville principale de la région Occitanie ?": "Toulouse",
    "Comment appelle-t-on un paysage de grandes villes ?": "Un paysage urbain", "Le littoral, c'est…": "le bord de mer",
    "Un paysage rural est surtout fait de…": "champs et villages", "Quel massif est le plus haut de France ?": "Les Alpes",
    "Le bocage est un paysage de champs entourés de…": "haies",
    "Quelle fraction est égale à 0,7 ?": "7/10", "Comment s'écrit 35/100 en nombre décimal ?": "0,35",
    "Quelle fraction est égale à 1,2 ?": "12/10", "Combien de centièmes y a-t-il dans un dixième ?": "10",
    "Quel nombre est égal à 4/100 ?": "0,04", "3 cahiers coûtent 6 €. Combien coûtent 6 cahiers ?": "12 €",
    "Une voiture fait 100 km en 1 heure. Combien en 3 heures ?": "300 km",
    "Pour 4 personnes, il faut 200 g de farine. Pour 2 personnes ?": "100 g",
    "5 stylos coûtent 10 €. Combien coûte 1 stylo ?": "2 €",
    "Un tableau de proportionnalité passe d'une ligne à l'autre en…": "multipliant par un même nombre",
    "Le volume d'un pavé droit se calcule par…": "longueur × largeur × hauteur",
    "Un pavé de 2 cm × 3 cm × 4 cm a un volume de…": "24 cm³", "Combien de faces a un pavé droit ?": "6",
    "Un cube d'arête 3 cm a un volume de…": "27 cm³", "1 litre est égal à…": "1 dm³",
    "Le périmètre d'un cercle s'appelle aussi…": "la circonférence", "Le diamètre est égal à…": "deux fois le rayon",
    "Quelle formule donne le périmètre d'un cercle ?": "2 × π × rayon",
    "Complète : Il … parti à l'école.": "est", "Complète : Tom … Léa jouent.": "et", "Complète : Ils … faim.": "ont",
    "Complète : … va au cinéma ce soir.": "On", "Complète : Elle va … la plage.": "à",
    "Complète : Il … un vélo neuf.": "a", "Complète : … livres sont sur la table.": "Ces",
    "Quelle est la monnaie de la France ?": "L'euro", "Où siège le Parlement européen ?": "À Strasbourg",
    "Combien d'étoiles compte le drapeau européen ?": "12",
    "Quel pays a quitté l'Union européenne en 2020 ?": "Le Royaume-Uni",
    "Quel pays est membre de l'Union européenne ?": "L'Italie",
    "Dans « une maison en bois », « en bois » est…": "un complément du nom",
    "Dans « un ciel très bleu », quel mot est un adjectif ?": "bleu",
    "Dans « l'homme qui rit », « qui rit » est…": "une proposition relative",
    "Quelle expansion du nom est un adjectif ?": "immense",
    "Un groupe nominal minimal contient…": "un déterminant et un nom",
    "Qui a écrit « Perceval ou le Conte du Graal » ?": "Chrétien de Troyes",
    "Comment s'appelle le roi des chevaliers de la Table ronde ?": "Arthur",
    "Quel est le nom de l'épée du roi Arthur ?": "Excalibur", "Qu'est-ce qu'une quête ?": "Une recherche difficile",
    "Le chevalier prête serment à…": "son seigneur", "Qu'est-ce qu'une métropole ?": "Une grande ville qui attire",
    "Comment appelle-t-on les communes autour d'une ville-centre ?": "La banlieue",
    "Quelle est l'une des plus grandes métropoles du monde ?": "Tokyo",
    "Les personnes qui font chaque jour le trajet entre domicile et travail sont des…": "navetteurs",
    "Un quartier d'affaires regroupe surtout…": "des bureaux",
    "Quelle part de l'eau sur Terre est de l'eau douce ?": "Environ 3 %",
    "Quelle activité consomme le plus d'eau douce dans le monde ?": "L'agriculture",
    "Un barrage sert notamment à…": "stocker l'eau", "Transformer l'eau de mer en eau douce s'appelle…": "le dessalement",
    "Une région où l'eau manque est en situation de…": "stress hydrique",
    "Comment dit-on « rouge » en anglais ?": "red", "Comment dit-on « jaune » en anglais ?": "yellow",
    "Comment dit-on « douze » en anglais ?": "twelve", "Que veut dire « fifteen » ?": "quinze",
    "Comment dit-on « violet » en anglais ?": "purple", "Que veut dire « thirty » ?": "trente",
    "À quelle température l'eau pure gèle-t-elle ?": "0 °C",
    "À quelle température l'eau pure bout-elle au niveau de la mer ?": "100 °C",
    "Le passage de l'état liquide à l'état gazeux s'appelle…": "la vaporisation",
    "Le passage de l'état solide à l'état liquide s'appelle…": "la fusion", "La glace est de l'eau à l'état…": "solide",
    "La vapeur d'eau est…": "invisible",
    "Le sel qui disparaît dans l'eau s'y est…": "dissous", "Un mélange d'eau et d'huile est…": "hétérogène",
    "Pour séparer le sable de l'eau, on peut utiliser…": "la filtration", "L'eau salée est un mélange…": "homogène",
    "Dans l'eau sucrée, le sucre est…": "le soluté", "Dans l'eau salée, l'eau est…": "le solvant",
    "Quand l'eau ne peut plus dissoudre de sel, la solution est…": "saturée",
    "Laquelle de ces sources d'énergie est renouvelable ?": "le vent",
    "Laquelle de ces sources d'énergie n'est pas renouvelable ?": "le gaz naturel",
    "Une éolienne transforme l'énergie du vent en énergie…": "électrique",
    "Dans une pile, l'énergie est stockée sous forme…": "chimique",
    "Le charbon, le pétrole et le gaz naturel sont des énergies…": "fossiles",
    "Un barrage hydroélectrique utilise l'énergie…": "de l'eau", "Combien font 3 et encore 2 ?": "5", "Quel nombre vient juste après 7 ?": "8",
    "Quel nombre vient juste avant 4 ?": "3", "Combien de doigts as-tu sur une main ?": "5",
    "Quel est le plus petit nombre ?": lambda c, cs: c == min(cs, key=lambda x: int(x)),
    "Comment s'écrit « huit » en chiffres ?": "8", "Combien font 10 moins 1 ?": "9",
    "Le chat est sous la table. Où est la table ?": "Au-dessus du chat",
    "Avec quelle main écris-tu si tu es droitier ?": "La main droite",
    "Quel mot dit le contraire de « devant » ?": "Derrière", "Quel mot dit le contraire de « dedans » ?": "Dehors",
    "Quel mot dit le contraire de « près » ?": "Loin", "Le soleil est-il en haut ou en bas du ciel à midi ?": "En haut",
    "Quelle lettre est une voyelle ?": lambda c, cs: c in VOWELS,
    "Combien y a-t-il de voyelles dans « moto » ?": "2", "Par quelle voyelle commence « âne » ?": "a",
    "Par quelle voyelle commence « île » ?": "i", "Par quelle voyelle commence « ours » ?": "o",
    "Quelle lettre n'est pas une voyelle ?": lambda c, cs: c not in VOWELS,
    "Quel mot contient le son [ou] ?": lambda c, cs: "ou" in c,
    "Quel mot contient le son [on] ?": lambda c, cs: "on" in c or "om" in c,
    "Dans « poule », quel son entends-tu ?": "[ou]", "Dans « pont », quel son entends-tu ?": "[on]",
    "Par quoi commence une phrase ?": "Une majuscule", "Par quoi finit une phrase ?": "Un point",
    "Quel mot s'écrit toujours avec une majuscule ?": "Paris", "Quelle phrase est bien écrite ?": "Le chat dort.",
    "Un prénom commence par…": "une majuscule",
    "Quel ensemble désigne les entiers naturels ?": "ℕ", "−3 appartient à…": "ℤ", "1/3 est un nombre…": "rationnel",
    "√2 est un nombre…": "irrationnel", "Quel intervalle contient 0 ?": "[−1 ; 1]",
    "Quelle est l'unité de la masse dans le système international ?": "le kilogramme",
    "Quelle est l'unité de la longueur ?": "le mètre", "Quelle est l'unité du temps ?": "la seconde",
    "Quelle est l'unité de la température absolue ?": "le kelvin",
    "Quelle est l'unité de la quantité de matière ?": "la mole",
    "Quelle part du rayonnement solaire la Terre réfléchit-elle environ ?": "30 %",
    "L'effet de serre est dû surtout à…": "la vapeur d'eau et au CO₂",
    "L'albédo d'une surface enneigée est…": "élevé", "Le Soleil produit son énergie par…": "fusion nucléaire",
    "Quelle source d'énergie est renouvelable ?": "Le vent",
    "Quel gaz est le principal responsable du réchauffement d'origine humaine ?": "Le dioxyde de carbone",
    "Une éolienne convertit l'énergie du vent en énergie…": "électrique",
    "Le stockage de l'électricité peut se faire dans…": "des batteries",
    "Une demi-heure, c'est…": "30 min",
    "Combien de faces a le patron d'un cube ?": "6", "Le patron d'un cube est formé de…": "6 carrés",
    "Le patron d'un pavé droit est formé de…": "6 rectangles",
    "Le patron d'un cylindre est formé de deux disques et d'un…": "rectangle",
    "Le patron d'un cône est formé d'un disque et d'…": "un secteur de disque",
    "Le patron d'une pyramide à base carrée est formé d'un carré et de…": "4 triangles",
    "Combien de faces a une pyramide à base carrée ?": "5", "Quel solide n'a pas de patron ?": "la boule",
    "En pliant un patron, on obtient…": "un solide", "Combien d'arêtes a un pavé droit ?": "12",
    "Combien de sommets a un pavé droit ?": "8",
}
