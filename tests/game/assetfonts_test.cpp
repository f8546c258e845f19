// The two fonts of the Images folder as files: TrueType outlines, as their .ttf names say, and
// for the converted script font a name of its own, since its licence reserves the original's.
#include "support.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <string>

namespace {
struct FontFile {
    const char* name;
    const char* file;
    const char* family;
};

const FontFile fontFiles[] = {
    {"sans", "Images/arial.ttf", "Liberation Sans"},
    {"script", "Images/filbert.ttf", "Filbert Script"},
};

// Whether the face holds the table.
bool hasTable(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

class AssetFont : public ::testing::TestWithParam<FontFile> {
  protected:
    void SetUp() override {
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        ASSERT_EQ(FT_New_Face(library, sourcePath(GetParam().file).c_str(), 0, &face), 0);
    }
    void TearDown() override {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

void PrintTo(const FontFile& font, std::ostream* out) {
    *out << font.file;
}
} // namespace

TEST_P(AssetFont, HoldsTrueTypeOutlines) {
    EXPECT_TRUE(hasTable(face, TTAG_glyf)) << "no glyf table";
    EXPECT_TRUE(hasTable(face, TTAG_loca)) << "no loca table";
    EXPECT_FALSE(hasTable(face, TTAG_CFF)) << "CFF outlines";
}

TEST_P(AssetFont, CarriesItsOwnFamilyName) {
    ASSERT_NE(face->family_name, nullptr);
    EXPECT_EQ(std::string(face->family_name), GetParam().family);
}

TEST_P(AssetFont, HasEveryLetterTheGameDrawsWithIt) {
    // The set-up lines and the results: letters, digits, blanks, = and /.
    for (unsigned char c : std::string("Nombre de cases XY = vies Temps secondes Bouton gauche "
                                       "droit Bonnes pelles / Bombes en jeu 0123456789"))
        EXPECT_NE(FT_Get_Char_Index(face, c), 0u) << "no glyph for " << c;
}

INSTANTIATE_TEST_SUITE_P(Fonts, AssetFont, ::testing::ValuesIn(fontFiles),
                         [](const ::testing::TestParamInfo<FontFile>& info) {
                             return std::string(info.param.name);
                         });
