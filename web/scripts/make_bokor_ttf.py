#!/usr/bin/python3
"""Makes public/fonts/Bokor-Regular.ttf from the Bokor npm package (run once, by hand).

The package ships the face as two WOFF subsets; the Khmer one holds all but two glyphs of the
Latin one, so those two are carried over and the result is written as plain TrueType.
Needs Debian's python3-fonttools. Usage: python3 scripts/make_bokor_ttf.py (inside web/).
"""
from pathlib import Path
from fontTools.ttLib import TTFont

files = Path("node_modules/@fontsource/bokor/files")
font = TTFont(files / "bokor-khmer-400-normal.woff")
latin = TTFont(files / "bokor-latin-400-normal.woff")

order = font.getGlyphOrder()
latin_cmap = latin.getBestCmap()
for code, name in sorted(latin_cmap.items()):
    if name in order:
        continue
    order.append(name)
    font["glyf"].glyphs[name] = latin["glyf"][name]
    font["hmtx"].metrics[name] = latin["hmtx"].metrics[name]
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[code] = name
font.setGlyphOrder(order)
font["glyf"].glyphOrder = order
font["maxp"].numGlyphs = len(order)
font.flavor = None
font.save("public/fonts/Bokor-Regular.ttf")
print(len(order), "glyphs")
