#!/bin/bash
# Makes Images/filbert.ttf: Dancing Script Bold from Debian's fonts-dancingscript, whose outlines
# are cubic (CFF), converted by FontForge to the quadratic TrueType outlines that a .ttf file
# name promises. Needs the Debian packages fonts-dancingscript and fontforge.
# Usage: make_fonts.sh [FOLDER]   (FOLDER defaults to "Images")
set -euo pipefail
folder=${1:-Images}
source=/usr/share/fonts/opentype/dancingscript/DancingScript-Bold.otf
[ -r "$source" ] || { echo "make_fonts.sh needs fonts-dancingscript ($source)" >&2; exit 1; }
command -v fontforge >/dev/null || { echo "make_fonts.sh needs fontforge" >&2; exit 1; }
# A fixed time stamp in the font's tables: two runs give the same bytes.
SOURCE_DATE_EPOCH=1704067200 fontforge -quiet -lang=ff \
    -c 'Open($1); SetFontOrder(2); Generate($2)' "$source" "$folder/filbert.ttf" 2>/dev/null
echo "$folder/filbert.ttf"
