#!/usr/bin/python3
"""Writes resources/fonts/xingfan-ui.ttf: the glyphs of WenQuanYi Micro Hei that the program's own
texts use (printable ASCII and every other character of the sources under src/), under a family
name of its own.

The windows draw their texts with it, so that the whole CJK face (5 MB, read a page here and a
page there for each glyph) is only opened for a character outside it, such as a file's name.
Run it again after a text with a new character is added (Debian: python3-fonttools,
fonts-wqy-microhei); a test names any text of the windows the face does not cover.
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = pathlib.Path("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
TARGET = ROOT / "resources" / "fonts" / "xingfan-ui.ttf"
FAMILY = "Xingfan UI"


def characters():
    wanted = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix in (".cpp", ".h"):
            wanted |= {c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F}
    return "".join(sorted(wanted))


def main():
    font = TTCollection(str(SOURCE)).fonts[0]
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = True
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters())
    subsetter.subset(font)
    names = font["name"]
    for record in list(names.names):
        if record.nameID in (1, 16):
            names.setName(FAMILY, record.nameID, record.platformID, record.platEncID, record.langID)
        elif record.nameID in (3, 4, 18):
            names.setName(FAMILY + " Regular", record.nameID, record.platformID,
                          record.platEncID, record.langID)
        elif record.nameID == 6:
            names.setName(FAMILY.replace(" ", "") + "-Regular", record.nameID, record.platformID,
                          record.platEncID, record.langID)
    font.save(str(TARGET))
    print(f"{TARGET}: {TARGET.stat().st_size} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
