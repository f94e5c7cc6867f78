#!/bin/sh
# Made the icons in icons/ once from one drawn source image; the build does not run it.
# Needs ImageMagick's convert (the real one, /usr/bin/convert).
set -eu
cd "$(dirname "$0")/../icons"
CONVERT=/usr/bin/convert

# The mark: a dark rounded square with a pale open book and a gold "L".
$CONVERT -size 512x512 xc:none \
  -fill '#1f2433' -draw 'roundrectangle 16,16 495,495 96,96' \
  -fill '#e9e4d4' -draw 'polygon 96,150 248,180 248,400 96,370' \
  -fill '#e9e4d4' -draw 'polygon 264,180 416,150 416,370 264,400' \
  -stroke '#1f2433' -strokewidth 10 -draw 'line 256,180 256,400' \
  -stroke '#d4a93a' -strokewidth 30 -fill none -draw 'polyline 140,210 140,330 215,345' \
  png32:source.png

for size in 32 128 256; do
  $CONVERT source.png -resize ${size}x${size} -define png:color-type=6 "png32:${size}x${size}.png"
done
mv 256x256.png 128x128@2x.png
$CONVERT source.png -define icon:auto-resize=256,64,48,32,24,16 icon.ico

# icon.icns: the container by hand (big-endian lengths), holding 128, 256 and 512 pixel PNGs.
be32() { printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)))"; }
$CONVERT source.png -resize 128x128 png32:ic07.tmp
$CONVERT source.png -resize 256x256 png32:ic08.tmp
cp source.png ic09.tmp
total=8
for kind in ic07 ic08 ic09; do total=$((total + 8 + $(wc -c < $kind.tmp))); done
{ printf 'icns'; be32 $total
  for kind in ic07 ic08 ic09; do printf '%s' $kind; be32 $((8 + $(wc -c < $kind.tmp))); cat $kind.tmp; done
} > icon.icns
rm -f ic07.tmp ic08.tmp ic09.tmp

# The window icon: the 32 x 32 picture as raw RGBA bytes, rows from the top, as a C++ initializer.
$CONVERT source.png -resize 32x32 -depth 8 rgba:- | od -An -v -tu1 |
  awk '{ for (i = 1; i <= NF; i++) printf "%s,", $i; printf "\n" }' > ../src/lib/context/window_icon_rgba.inc
