#!/usr/bin/env bash
# Makes public/favicon.ico (run once, by hand, inside web/): a dark emblem with the product name
# on a transparent ground, as one 256 x 256 RGBA PNG inside an icon container.
set -euo pipefail
png=$(mktemp --suffix=.png)
trap 'rm -f "$png"' EXIT
/usr/bin/convert -size 256x256 xc:none \
  -fill '#172554' -stroke '#450a0a' -strokewidth 10 -draw 'circle 128,128 128,8' \
  -stroke none -fill white -font DejaVu-Sans-Bold -gravity center \
  -pointsize 44 -annotate +0-30 'Lorvan' -pointsize 27 -annotate +0+26 'Dictionary' \
  -define png:color-type=6 -define png:bit-depth=8 -interlace none -strip "PNG32:$png"
/usr/bin/python3 - "$png" public/favicon.ico <<'PY'
import struct, sys
png = open(sys.argv[1], "rb").read()
# ICONDIR (reserved, type 1 = icon, one image), then one ICONDIRENTRY: 0 means 256 px.
header = struct.pack("<HHH", 0, 1, 1)
entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(png), 6 + 16)
open(sys.argv[2], "wb").write(header + entry + png)
PY
