#!/bin/bash
# Makes Images/filbert.ttf: Dancing Script Bold from Debian's fonts-dancingscript, whose outlines
# are cubic (CFF), converted by FontForge to the quadratic TrueType outlines that a .ttf file
# name promises. Under the SIL Open Font License a converted font is a Modified Version, which
# may not carry the Reserved Font Name "Dancing Script": it is named Filbert Script, its
# copyright, trademark and licence entries kept as they are. Needs the Debian packages
# fonts-dancingscript and fontforge.
# Usage: make_fonts.sh [FOLDER]   (FOLDER defaults to "Images")
set -euo pipefail
folder=${1:-Images}
source=/usr/share/fonts/opentype/dancingscript/DancingScript-Bold.otf
[ -r "$source" ] || { echo "make_fonts.sh needs fonts-dancingscript ($source)" >&2; exit 1; }
command -v fontforge >/dev/null || { echo "make_fonts.sh needs fontforge" >&2; exit 1; }
# A fixed time stamp in the font's tables: two runs give the same bytes.
SOURCE_DATE_EPOCH=1704067200 fontforge -quiet -lang=ff -c '
    Open($1)
    SetFontOrder(2)
    SetFontNames("FilbertScript-Bold", "Filbert Script", "Filbert Script Bold")
    SetTTFName(0x409, 1, "Filbert Script")
    SetTTFName(0x409, 2, "Bold")
    SetTTFName(0x409, 3, "Filbert Script Bold: derived from Dancing Script Bold")
    SetTTFName(0x409, 4, "Filbert Script Bold")
    SetTTFName(0x409, 6, "FilbertScript-Bold")
    SetTTFName(0x409, 16, "")
    SetTTFName(0x409, 17, "")
    Generate($2)' "$source" "$folder/filbert.ttf" 2>/dev/null
echo "$folder/filbert.ttf"
