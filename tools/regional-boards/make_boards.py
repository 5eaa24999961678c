#!/usr/bin/env python3
"""Writes the regional board tables under assets/RegionalBoards/.

Each board names the 40 squares of the offline ring (Go first). The square
kinds follow the offline board configuration; a name longer than fits one
line of a tile gets a "\\n" at the space nearest its middle. Run from the
repository's root; the output is checked in.
"""
import json
import os

RING = json.load(open("assets/LandoraBoardConfig/OfflineLandoraBoardConfig.json"))["Tiles"]
KIND = {"Go": "Go", "FreeParking": "FreeParking", "VisitingJail": "VisitingJail", "Property": "Property",
        "Station": "Property", "Utility": "Property", "Tax": "Tax", "CommunityChest": "CommunityChest",
        "Chance": "Chance", "GoToJail": "GoToJail", "SuperTax": "SuperTax"}

# Per board: the fixed squares (go, chest, tax, chance, jail, parking, to jail, super tax), the 22 streets
# in ring order, the four stations and the two utilities (electric, water).
BOARDS = {
    "RegionalBoard.America": (
        ["Go", "Community Chest", "Income Tax", "Chance", "Jail", "Free Parking", "Go To Jail", "Luxury Tax"],
        ["Maple Avenue", "Cedar Lane", "Harbor Street", "Bluebell Road", "Lakeview Drive", "Rosewood Place",
         "Orchard Way", "Juniper Court", "Amber Road", "Copper Hill", "Tangerine Row", "Redstone Plaza",
         "Cardinal Street", "Ember Square", "Goldfield Avenue", "Sunflower Lane", "Honey Creek Road",
         "Pinecrest Avenue", "Meadow Park", "Evergreen Heights", "Landora Heights", "Sapphire Promenade"],
        ["Keston Railroad", "Marwick Railroad", "Fendle Railroad", "Quarne Line"],
        ["Electric Company", "Water Works"]),
    "RegionalBoard.GreatBritain": (
        ["GO", "Community Chest", "Income Tax", "Chance", "Jail", "Free Parking", "Go To Jail", "Super Tax"],
        ["Ashby Road", "Kettle Lane", "Wrenfield Street", "Hollowmere Road", "Bramble Row", "Thistle Mews",
         "Larkspur Close", "Foxglove Gardens", "Marigold Terrace", "Saffron Walk", "Copperbeech Road",
         "Redbrook Square", "Poppy Parade", "Rowan Street", "Buttercup Lane", "Goldcrest Avenue", "Honeywell Row",
         "Oakhurst Green", "Fernleigh Park", "Willowbank", "Landora Crescent", "Sapphire Quay"],
        ["Keston Station", "Marwick Station", "Fendle Station", "Quarne Line"],
        ["Electric Company", "Water Works"]),
    "RegionalBoard.France": (
        ["Départ", "Caisse de communauté", "Impôts", "Chance", "Prison", "Parc gratuit", "Allez en prison",
         "Taxe de luxe"],
        ["Rue des Tilleuls", "Impasse du Moulin", "Quai des Mouettes", "Rue de l'Étang", "Allée des Saules",
         "Place des Roses", "Rue des Lilas", "Cours des Glycines", "Rue des Abricots", "Avenue du Couchant",
         "Chemin des Vignes", "Place Cerise", "Rue du Coquelicot", "Boulevard Grenat", "Rue du Soleil",
         "Avenue des Tournesols", "Place des Genêts", "Parc des Chênes", "Rue des Fougères", "Allée du Bocage",
         "Avenue de Landora", "Quai Saphir"],
        ["Gare de Keston", "Gare de Marwick", "Gare de Fendle", "Ligne de Quarne"],
        ["Compagnie d'électricité", "Compagnie des eaux"]),
    "RegionalBoard.Germany": (
        ["Los", "Gemeinschaftsfeld", "Einkommensteuer", "Ereignisfeld", "Gefängnis", "Frei Parken",
         "Gehe ins Gefängnis", "Zusatzsteuer"],
        ["Lindenweg", "Mühlgasse", "Seestraße", "Weidenallee", "Möwenufer", "Rosenplatz", "Fliederweg",
         "Glyzinienhof", "Aprikosengasse", "Abendrotstraße", "Weinbergweg", "Kirschplatz", "Mohnstraße",
         "Granatallee", "Sonnenstraße", "Sonnenblumenweg", "Ginsterplatz", "Eichenpark", "Farnweg", "Buchenhain",
         "Landora-Allee", "Saphirkai"],
        ["Bahnhof Keston", "Bahnhof Marwick", "Bahnhof Fendle", "Quarne-Linie"],
        ["Elektrizitätswerk", "Wasserwerk"]),
    "RegionalBoard.Italy": (
        ["Via!", "Probabilità", "Tassa sul reddito", "Imprevisti", "Prigione", "Posteggio gratuito",
         "In prigione!", "Tassa di lusso"],
        ["Via dei Tigli", "Vicolo del Mulino", "Lungolago Gabbiani", "Via dei Salici", "Via dello Stagno",
         "Piazza delle Rose", "Via dei Lillà", "Corso Glicine", "Via delle Albicocche", "Viale del Tramonto",
         "Strada delle Vigne", "Piazza Ciliegia", "Via dei Papaveri", "Viale Granato", "Via del Sole",
         "Viale dei Girasoli", "Piazza Ginestre", "Parco delle Querce", "Via delle Felci", "Viale dei Faggi",
         "Viale Landora", "Molo Zaffiro"],
        ["Stazione Keston", "Stazione Marwick", "Stazione Fendle", "Linea Quarne"],
        ["Società Elettrica", "Società Acqua Potabile"]),
    "RegionalBoard.Spain": (
        ["Salida", "Caja de comunidad", "Impuesto sobre la renta", "Suerte", "Cárcel", "Parking gratuito",
         "Vaya a la cárcel", "Impuesto de lujo"],
        ["Calle de los Tilos", "Callejón del Molino", "Paseo de las Gaviotas", "Calle de los Sauces",
         "Calle del Estanque", "Plaza de las Rosas", "Calle de las Lilas", "Paseo Glicinias",
         "Calle Albaricoque", "Avenida del Ocaso", "Camino de las Viñas", "Plaza de la Cereza",
         "Calle Amapolas", "Avenida Granate", "Calle del Sol", "Avenida Girasoles", "Plaza de la Retama",
         "Parque de los Robles", "Calle Helechos", "Paseo de las Hayas", "Avenida Landora", "Muelle Zafiro"],
        ["Estación de Keston", "Estación de Marwick", "Estación de Fendle", "Línea de Quarne"],
        ["Compañía Eléctrica", "Compañía de Aguas"]),
}

FIXED = {"Go": 0, "CommunityChest": 1, "Tax": 2, "Chance": 3, "VisitingJail": 4, "FreeParking": 5,
         "GoToJail": 6, "SuperTax": 7}

# Region, language (empty: any), board, city, localisation.
CODES = [
    ("US", "", "RegionalBoard.America", "Landora City", "en-US"),
    ("CA", "", "RegionalBoard.America", "Landora City", "en-US"),
    ("GB", "", "RegionalBoard.GreatBritain", "Landora Town", "en-GB"),
    ("IE", "", "RegionalBoard.GreatBritain", "Landora Town", "en-GB"),
    ("FR", "", "RegionalBoard.France", "Landora-sur-Mer", "fr"),
    ("BE", "FR", "RegionalBoard.France", "Landora-sur-Mer", "fr"),
    ("CH", "FR", "RegionalBoard.France", "Landora-sur-Mer", "fr"),
    ("CA", "FR", "RegionalBoard.France", "Landora-sur-Mer", "fr"),
    ("DE", "", "RegionalBoard.Germany", "Landorstadt", "de"),
    ("AT", "", "RegionalBoard.Germany", "Landorstadt", "de"),
    ("CH", "DE", "RegionalBoard.Germany", "Landorstadt", "de"),
    ("IT", "", "RegionalBoard.Italy", "Landoria", "it"),
    ("CH", "IT", "RegionalBoard.Italy", "Landoria", "it"),
    ("ES", "", "RegionalBoard.Spain", "Landora del Mar", "es"),
    ("MX", "", "RegionalBoard.Spain", "Landora del Mar", "es"),
]


def broken(name):
    if len(name) <= 10 or " " not in name:
        return name
    mid = len(name) / 2
    cut = min((i for i, c in enumerate(name) if c == " "), key=lambda i: abs(i - mid))
    return name[:cut] + "\\n" + name[cut + 1:]


def board(fixed, streets, stations, utilities):
    streets, stations = list(streets), list(stations)
    squares, card = [], 0
    for i, tile in enumerate(RING):
        t = tile["Type"]
        if t == "Property":
            name = streets.pop(0)
        elif t == "Station":
            name = stations.pop(0)
        elif t == "Utility":
            name = utilities[0 if tile["Id"] == "13" else 1]
        else:
            name = fixed[FIXED[t]]
        card_id = 0
        if t in ("Property", "Station", "Utility"):
            card += 1
            card_id = card
        squares.append({"m_Name": broken(name), "m_NameFormattedForUi": name, "m_Id": i + 1,
                        "m_Type": KIND[t], "m_PropertyCardId": card_id})
    assert not streets and not stations and len(squares) == 40
    return {"m_Purchased": False, "m_BoardTiles": squares}


os.makedirs("assets/RegionalBoards/defs", exist_ok=True)
os.makedirs("assets/RegionalBoards/Theme000", exist_ok=True)
for name, parts in BOARDS.items():
    with open(f"assets/RegionalBoards/defs/{name}.json", "w", encoding="utf-8") as f:
        json.dump(board(*parts), f, ensure_ascii=False, indent=1)
        f.write("\n")
with open("assets/RegionalBoards/Theme000/RegionalBoardCodes.csv", "w", encoding="utf-8") as f:
    f.write("Region,Language,Board,City,Localization\n")
    for row in CODES:
        f.write(",".join(row) + "\n")
