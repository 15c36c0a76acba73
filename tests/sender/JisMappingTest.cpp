/*
 * Checks that MapForJis replaces only the characters in its tables, each with one fixed
 * counterpart, and drops unpaired surrogates. It also checks the UTF-16 to UCS-4 conversions and
 * their terminating-zero rule. Each row names its case for the test name and failure messages.
 */
#include "sender/JisMapping.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

struct MapCase {
    const char* name;
    QString input;
    QString expected;
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

class MapForJisTest : public testing::TestWithParam<MapCase> {};

TEST_P(MapForJisTest, ReplacesOnlyTheListedCharacters) {
    EXPECT_EQ(MapForJis(GetParam().input), GetParam().expected);
}

// Builds a string from raw UTF-16 code units, so the rows can hold lone surrogates that no valid
// literal could.
QString units(std::initializer_list<char16_t> list) {
    QString s;
    for (const char16_t u : list) s += QChar(u);
    return s;
}

// The mapping runs once: "targets_not_mapped_again" shows that a replacement character is never
// mapped a second time. "𠮟" is a surrogate pair that becomes one BMP unit, while other
// supplementary characters and emoji pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapForJisTest,
    testing::Values(
        MapCase{"bmp_table", units({0x2014, 0x203E, 0x2225, 0xFF0D, 0xFF5E, 0xFFE0, 0xFFE1, 0xFFE2}),
                units({0x2015, 0xFFE3, 0x2016, 0x2212, 0x301C, 0x00A2, 0x00A3, 0x00AC})},
        MapCase{"kanji_table", QStringLiteral("剝塡頰𠮟"), QStringLiteral("剥填頬叱")},
        MapCase{"tilde_in_text", QStringLiteral("1～2"), QStringLiteral("1〜2")},
        MapCase{"supplementary_pair_becomes_one_unit", QStringLiteral("𠮟責"), QStringLiteral("叱責")},
        MapCase{"unpaired_high_dropped", QStringLiteral("a") + units({0xD842}) + QStringLiteral("b"),
                QStringLiteral("ab")},
        MapCase{"unpaired_low_dropped", QStringLiteral("a") + units({0xDFB7}) + QStringLiteral("b"),
                QStringLiteral("ab")},
        MapCase{"high_at_end_dropped", QStringLiteral("ab") + units({0xD842}), QStringLiteral("ab")},
        MapCase{"other_supplementary_unchanged", QStringLiteral("𠮷野家😀"), QStringLiteral("𠮷野家😀")},
        MapCase{"plain_text_unchanged", QStringLiteral("髙橋 ①ｱ abc\r\n"), QStringLiteral("髙橋 ①ｱ abc\r\n")},
        MapCase{"empty", QString(), QString()},
        MapCase{"targets_not_mapped_again", units({0x2015, 0x301C, 0x2212}), units({0x2015, 0x301C, 0x2212})}),
    [](const testing::TestParamInfo<MapCase>& row) { return std::string(row.param.name); });

// Utf16ToUcs4 decodes surrogate pairs and appends a zero, so an empty string gives one zero.
// Ucs4ToUtf16 drops only a final zero; a zero anywhere else stays as a character.
TEST(Ucs4, ConversionKeepsTheTerminatorRule) {
    const std::vector<char32_t> codePoints = Utf16ToUcs4(QStringLiteral("a𠮟"));
    EXPECT_EQ(codePoints, (std::vector<char32_t>{U'a', U'\U00020B9F', 0}));
    EXPECT_EQ(Ucs4ToUtf16(codePoints), QStringLiteral("a𠮟"));
    // Only a final zero is a terminator; one inside is a character.
    EXPECT_EQ(Ucs4ToUtf16({U'a', 0, U'b'}), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    EXPECT_EQ(Utf16ToUcs4(QString()), (std::vector<char32_t>{0}));
}

}  // namespace
}  // namespace korvessa
