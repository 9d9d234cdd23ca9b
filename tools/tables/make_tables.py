#!/usr/bin/env python3
"""Writes the packaged bug master and records tables.

    python3 tools/tables/make_tables.py            # rewrites assets/Data/TAKRO_MASTER.csv and
                                                   # assets/_Ranking/JISSEKI_DATA.tsv

The output is committed; the build never runs this script. The same input always gives the same
tables (fixed seed), so a change here shows up as a readable diff of the tables.

The bug master has 307 rows: beetles "btl" 1-111, butterflies "btf" 1-98, stag beetles "kwg" 1-98.
307 is what the last "bugs owned" record asks for, so every row must be obtainable:
  * rarities 1-7 come from captures (enemy pools admit up to rarity 7 at ranks 5 and 6),
  * rarities 4-9 from the egg draw,
  * rarity 10 only from the bosses, so the rarity-10 rows are exactly five boss rows.
Rank 3 at stages 11-15 admits only rarity 4 and below, map 3 only 3 and below, map 4 rarities 4-6 and
map 5 rarity 7 and up: every one of those gets plenty of rows.
"""

import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

COLUMNS = [
    "TYPE_ID", "TYPE_NAME", "TYPE_NAME_EN", "TAKRO_TYPE", "IMG_PATH", "RARE", "BTL_TYPE",
    "BASE_STMN", "BASE_OFFE", "BASE_RECV", "ADD_STMN", "ADD_OFFE", "ADD_RECV",
    "LEVELUP_BASE", "MAX_LEVEL", "BUY_COIN", "MS_SKIL", "DROP_SKIL", "DROP_SKIL_RATE",
    "GET_BASE_EXP", "DR_R", "DR_O", "DR_D",
]

BEETLES = [
    ("カブトムシ", "Japanese Rhinoceros Beetle"),
    ("ヘラクレスオオカブト", "Hercules Beetle"),
    ("コーカサスオオカブト", "Caucasus Beetle"),
    ("アトラスオオカブト", "Atlas Beetle"),
    ("ゴホンヅノカブト", "Five-horned Rhinoceros Beetle"),
    ("ネプチューンオオカブト", "Neptune Beetle"),
    ("サタンオオカブト", "Satan Beetle"),
    ("ゾウカブト", "Elephant Beetle"),
    ("アクテオンゾウカブト", "Actaeon Beetle"),
    ("ゴライアスオオツノハナムグリ", "Goliath Beetle"),
    ("カナブン", "Green Chafer"),
    ("ハナムグリ", "Flower Chafer"),
    ("コガネムシ", "Shining Leaf Chafer"),
    ("タマムシ", "Jewel Beetle"),
    ("ナナホシテントウ", "Seven-spot Ladybird"),
    ("ナミテントウ", "Asian Lady Beetle"),
    ("ゴマダラカミキリ", "White-spotted Longicorn"),
    ("ルリボシカミキリ", "Blue Rosalia Longhorn"),
    ("ゲンジボタル", "Genji Firefly"),
    ("マイマイカブリ", "Snail-eating Ground Beetle"),
    ("ゲンゴロウ", "Diving Beetle"),
    ("ガムシ", "Water Scavenger Beetle"),
    ("センチコガネ", "Dor Beetle"),
    ("スカラベ", "Sacred Scarab"),
    ("オトシブミ", "Leaf-rolling Weevil"),
    ("オオゾウムシ", "Giant Weevil"),
    ("ナミハンミョウ", "Tiger Beetle"),
    ("コメツキムシ", "Click Beetle"),
    ("モンシデムシ", "Burying Beetle"),
    ("ヒメカブト", "Small Rhinoceros Beetle"),
    ("サイカブト", "Coconut Rhinoceros Beetle"),
    ("マルスゾウカブト", "Mars Elephant Beetle"),
    ("ケンタウルスオオカブト", "Centaurus Beetle"),
    ("グラントシロカブト", "Grant's Hercules Beetle"),
    ("ミヤマカミキリ", "Great Capricorn Beetle"),
    ("シロスジカミキリ", "White-striped Longhorn"),
    ("ニジゴミムシダマシ", "Rainbow Darkling Beetle"),
    ("アオオサムシ", "Green Ground Beetle"),
    ("オオセンチコガネ", "Great Dor Beetle"),
    ("ヘイケボタル", "Heike Firefly"),
    ("ミイデラゴミムシ", "Bombardier Beetle"),
]

BUTTERFLIES = [
    ("モンシロチョウ", "Cabbage White"),
    ("アゲハ", "Asian Swallowtail"),
    ("キアゲハ", "Old World Swallowtail"),
    ("クロアゲハ", "Spangle"),
    ("カラスアゲハ", "Chinese Peacock"),
    ("ミヤマカラスアゲハ", "Alpine Black Swallowtail"),
    ("アオスジアゲハ", "Common Bluebottle"),
    ("ジャコウアゲハ", "Chinese Windmill"),
    ("オオムラサキ", "Great Purple Emperor"),
    ("アサギマダラ", "Chestnut Tiger"),
    ("オオゴマダラ", "Paper Kite"),
    ("モンキチョウ", "Pale Clouded Yellow"),
    ("キチョウ", "Common Grass Yellow"),
    ("ツマキチョウ", "Yellow Tip"),
    ("ツマグロヒョウモン", "Indian Fritillary"),
    ("ミドリシジミ", "Green Hairstreak"),
    ("ルリシジミ", "Holly Blue"),
    ("ヤマトシジミ", "Pale Grass Blue"),
    ("ベニシジミ", "Small Copper"),
    ("ルリタテハ", "Blue Admiral"),
    ("アカタテハ", "Indian Red Admiral"),
    ("ヒメアカタテハ", "Painted Lady"),
    ("キタテハ", "Asian Comma"),
    ("クジャクチョウ", "Peacock Butterfly"),
    ("イシガケチョウ", "Common Map"),
    ("コムラサキ", "Lesser Purple Emperor"),
    ("ゴマダラチョウ", "Circe"),
    ("スミナガシ", "Constable"),
    ("ギフチョウ", "Gifu Butterfly"),
    ("ウスバシロチョウ", "Glacial Apollo"),
    ("オオルリアゲハ", "Ulysses Butterfly"),
    ("モルフォチョウ", "Blue Morpho"),
    ("トリバネアゲハ", "Birdwing"),
    ("アレキサンドラトリバネアゲハ", "Queen Alexandra's Birdwing"),
    ("オオカバマダラ", "Monarch"),
    ("ベニモンアゲハ", "Common Rose"),
    ("シロオビアゲハ", "Common Mormon"),
    ("ナガサキアゲハ", "Great Mormon"),
    ("ジャノメチョウ", "Dryad"),
    ("コノハチョウ", "Orange Oakleaf"),
    ("イチモンジチョウ", "White Admiral"),
    ("コミスジ", "Common Sailer"),
    ("クロコノマチョウ", "Dark Evening Brown"),
]

STAGS = [
    ("ノコギリクワガタ", "Saw-toothed Stag Beetle"),
    ("ミヤマクワガタ", "Miyama Stag Beetle"),
    ("オオクワガタ", "Japanese Giant Stag Beetle"),
    ("コクワガタ", "Small Stag Beetle"),
    ("ヒラタクワガタ", "Flat Stag Beetle"),
    ("スジクワガタ", "Striped Stag Beetle"),
    ("ネブトクワガタ", "Thick-jawed Stag Beetle"),
    ("アカアシクワガタ", "Red-legged Stag Beetle"),
    ("ヒメオオクワガタ", "Lesser Giant Stag Beetle"),
    ("マルバネクワガタ", "Round-winged Stag Beetle"),
    ("ツノヒョウタンクワガタ", "Horned Gourd Stag Beetle"),
    ("オニクワガタ", "Ogre Stag Beetle"),
    ("チビクワガタ", "Dwarf Stag Beetle"),
    ("ニジイロクワガタ", "Rainbow Stag Beetle"),
    ("ギラファノコギリクワガタ", "Giraffe Stag Beetle"),
    ("パラワンオオヒラタクワガタ", "Palawan Stag Beetle"),
    ("タランドゥスオオツヤクワガタ", "Tarandus Stag Beetle"),
    ("メタリフェルホソアカクワガタ", "Metallifer Stag Beetle"),
    ("エラフスホソアカクワガタ", "Elaphus Stag Beetle"),
    ("ヨーロッパミヤマクワガタ", "European Stag Beetle"),
    ("アンタエウスオオクワガタ", "Antaeus Stag Beetle"),
    ("グラントオオクワガタ", "Grant's Stag Beetle"),
    ("オウゴンオニクワガタ", "Golden Ogre Stag Beetle"),
    ("フタマタクワガタ", "Forked Stag Beetle"),
    ("ツヤクワガタ", "Glossy Stag Beetle"),
    ("ホソアカクワガタ", "Slender Red Stag Beetle"),
    ("セアカフタマタクワガタ", "Red-backed Forked Stag Beetle"),
    ("ミミクワガタ", "Eared Stag Beetle"),
    ("ルリクワガタ", "Azure Stag Beetle"),
    ("キンイロクワガタ", "Gold Lamprima"),
    ("ツヤハダクワガタ", "Smooth Stag Beetle"),
    ("サビクワガタ", "Rusty Stag Beetle"),
    ("マメクワガタ", "Bean Stag Beetle"),
    ("シカクワガタ", "Deer Stag Beetle"),
    ("ヘラヅノツヤクワガタ", "Spade-horned Stag Beetle"),
]

# Island and colour forms, the way new forms of known species are named.
FORMS = [
    ("アマミ", "Amami"), ("ヤエヤマ", "Yaeyama"), ("ツシマ", "Tsushima"), ("リュウキュウ", "Ryukyu"),
    ("タイワン", "Taiwan"), ("オキナワ", "Okinawa"), ("クロツヤ", "Glossy Black"), ("ベニ", "Crimson"),
    ("ミドリ", "Emerald"), ("ギンイロ", "Silver"),
]

# Boss rows of the enemy waves: a famous species each, and their rarity. The five rarity-10 rows can
# only be had by capturing these bosses.
BOSSES = {
    "btl86": ("ヘラクレスオオカブト", 10), "btl75": ("コーカサスオオカブト", 10),
    "btl65": ("アトラスオオカブト", 10), "btl80": ("サタンオオカブト", 9), "btl30": ("ネプチューンオオカブト", 7),
    "btl57": ("アクテオンゾウカブト", 5), "btl9": ("ゴライアスオオツノハナムグリ", 5),
    "btf81": ("アレキサンドラトリバネアゲハ", 8), "btf35": ("オオムラサキ", 10), "btf58": ("モルフォチョウ", 5),
    "btf80": ("オオカバマダラ", 7), "btf47": ("オオルリアゲハ", 6),
    "kwg59": ("ギラファノコギリクワガタ", 6), "kwg85": ("タランドゥスオオツヤクワガタ", 10),
    "kwg4": ("ノコギリクワガタ", 4), "kwg70": ("パラワンオオヒラタクワガタ", 8),
    "kwg67": ("アンタエウスオオクワガタ", 9), "kwg40": ("オウゴンオニクワガタ", 6),
}
STARTER = "btl111"

# Rows per rarity 1..10 over the whole table (307 rows).
RARITY_COUNTS = {1: 25, 2: 35, 3: 40, 4: 45, 5: 45, 6: 40, 7: 30, 8: 22, 9: 20, 10: 5}

FAMILIES = [
    # prefix, count, species, TAKRO_TYPE, the fighting type the family leans to
    ("btl", 111, BEETLES, "1", "1"),
    ("btf", 98, BUTTERFLIES, "2", "3"),
    ("kwg", 98, STAGS, "3", "2"),
]


def names_for(prefix, count, species):
    """Names by image number: bosses and the starter first, then the remaining species, then forms."""
    by_jp = dict(species)
    names = {}
    used = set()
    if prefix == STARTER[:3]:
        names[int(STARTER[3:])] = (species[0][0], species[0][1])
        used.add(species[0][0])
    for img, (jp, _) in BOSSES.items():
        if img.startswith(prefix):
            names[int(img[3:])] = (jp, by_jp[jp])
            used.add(jp)
    pool = [s for s in species if s[0] not in used]
    for form_jp, form_en in FORMS:
        for jp, en in species:
            pool.append((form_jp + jp, form_en + " " + en))
    it = iter(pool)
    for n in range(1, count + 1):
        if n not in names:
            names[n] = next(it)
    assert len({v[0] for v in names.values()}) == count, prefix + ": names repeat"
    return names


def bug_rows():
    rng = random.Random(20270101)
    images = [(p, n) for p, count, _, _, _ in FAMILIES for n in range(1, count + 1)]
    fixed = {STARTER: 1}
    fixed.update({img: rare for img, (_, rare) in BOSSES.items()})
    left = dict(RARITY_COUNTS)
    for rare in fixed.values():
        left[rare] -= 1
    pool = [r for r, c in sorted(left.items()) for _ in range(c)]
    assert all(c >= 0 for c in left.values()) and len(pool) == len(images) - len(fixed)
    rng.shuffle(pool)
    rarity = {}
    for p, n in images:
        img = f"{p}{n}"
        rarity[img] = fixed[img] if img in fixed else pool.pop()

    rows = []
    type_id = 0
    for prefix, count, species, takro_type, lean in FAMILIES:
        names = names_for(prefix, count, species)
        for n in range(1, count + 1):
            img = f"{prefix}{n}"
            r = rarity[img]
            type_id += 1
            # Mostly the family's type, the rest spread over all four (1 and 4 are both Rock).
            btl_type = lean if rng.random() < 0.6 else rng.choice(["1", "2", "3", "4"])
            if img == STARTER:
                btl_type = "1"
            f = rng.uniform(0.9, 1.1)
            if r == 10:
                f = rng.uniform(1.1, 1.2)  # the strongest bosses
            g = rng.uniform(0.9, 1.1)
            # Scissors hit harder and break sooner, Paper lasts longer, the second Rock is heavy.
            atk_k, life_k = {"1": (1.0, 1.0), "2": (1.15, 0.85), "3": (0.85, 1.15), "4": (0.95, 1.1)}[btl_type]
            base_offe = round((12 + 8 * r) * f * atk_k)
            base_stmn = int(round((90 + 45 * r) * g * life_k / 5.0) * 5)
            add_offe = round((1.0 + 1.3 * r) * f * atk_k, 1)
            add_stmn = round((8 + 9 * r) * g * life_k, 1)
            base_recv = 5 + 2 * r
            add_recv = "%.2f" % (0.25 * rng.randint(1, 2 + r // 2))
            jp, en = names[n]
            rows.append([
                str(type_id), jp, en, takro_type, f"Bugs/{img}.png", str(r), btl_type,
                str(base_stmn), str(base_offe), str(base_recv), fmt(add_stmn), fmt(add_offe), add_recv,
                str(10 * r), "99", str(100 * r * r), "0", "0", "0",
                str(5 * r), str(40 - 3 * r), str(12 - r), str(1 + r // 4),
            ])
    return rows


def fmt(x):
    s = f"{x:.1f}"
    return s[:-2] if s.endswith(".0") else s


RECORDS = [
    # TYPE (the group of the records check), NUMB, TITLE, CONT; the texts match the message table's
    # "JISTT" and "JISCT" entries, which the screens show.
    (1, 1, "コインコレクター", "バトルでコインを合計10,000枚かせいだ"),
    (1, 2, "コインマスター", "バトルでコインを合計100,000枚かせいだ"),
    (1, 3, "コイン長者", "バトルでコインを合計1,000,000枚かせいだ"),
    (2, 4, "はじめてのタマゴ", "はじめてタマゴをひいた"),
    (2, 5, "タマゴ好き", "タマゴを10回ひいた"),
    (2, 6, "タマゴ博士", "タマゴを100回ひいた"),
    (3, 7, "はじめての勝利", "はじめてバトルに勝った"),
    (3, 8, "バトル名人", "バトルに50回勝った"),
    (3, 9, "バトルチャンピオン", "バトルに100回勝った"),
    (4, 10, "森エリア制覇", "森エリアの15ステージをすべてクリアした"),
    (4, 11, "草原エリア制覇", "草原エリアの15ステージをすべてクリアした"),
    (4, 12, "火山エリア制覇", "火山エリアの15ステージをすべてクリアした"),
    (4, 13, "チャレンジ①エリア制覇", "チャレンジ①エリアの15ステージをすべてクリアした"),
    (4, 14, "チャレンジ②エリア制覇", "チャレンジ②エリアの15ステージをすべてクリアした"),
    (4, 15, "チャレンジ③エリア制覇", "チャレンジ③エリアの15ステージをすべてクリアした"),
    (5, 16, "虫あつめ見習い", "虫を10種類あつめた"),
    (5, 17, "虫あつめ名人", "虫を100種類あつめた"),
    (5, 18, "虫あつめ達人", "虫を200種類あつめた"),
    (5, 19, "図鑑コンプリート", "307種類すべての虫をあつめた"),
    (6, 20, "育て上手", "虫をレベル10まで育てた"),
    (6, 21, "育て名人", "虫をレベル30まで育てた"),
    (6, 22, "育ての達人", "虫をレベル50まで育てた"),
]


def write(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for line in lines:
            f.write(line + "\n")


def main():
    rows = bug_rows()
    assert len(rows) == 307
    for row in rows:
        assert len(row) == len(COLUMNS) and not any("," in c for c in row), row
    write(os.path.join(ROOT, "assets", "Data", "TAKRO_MASTER.csv"),
          [",".join(COLUMNS)] + [",".join(r) for r in rows])
    write(os.path.join(ROOT, "assets", "_Ranking", "JISSEKI_DATA.tsv"),
          ["TYPE\tNUMB\tTITLE\tCONT"] + ["\t".join(map(str, r)) for r in RECORDS])


if __name__ == "__main__":
    main()
