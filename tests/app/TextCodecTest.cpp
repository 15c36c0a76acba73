/*
 * Checks the text codec against fixed byte and text pairs. A parameterized suite decodes
 * ISO-2022-JP cases, including old escapes, half-width katakana and an unterminated line. Single
 * tests cover encoding detection over four input forms, a CP932 round trip with its losses, and
 * the JIS to Shift_JIS byte conversion.
 */
#include "app/TextCodec.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvessa;

namespace {

// One decoding case: a label for the test name and failure output, the input bytes, and the text
// they must decode to.
struct JisCase {
    const char* name;
    QByteArray jis;
    QString text;
};

class JisDecoding : public ::testing::TestWithParam<JisCase> {};

// The case's name follows each failure so a broken case can be told apart from the others in the
// output.
TEST_P(JisDecoding, DecodesToText) {
    EXPECT_EQ(decodeIso2022Jp(GetParam().jis), GetParam().text) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JisDecoding,
    ::testing::Values(
        JisCase{"ascii", "plain text", QStringLiteral("plain text")},
        JisCase{"kanji", "\x1b$B$9$_$^$;$s!#\x1b(B", QStringLiteral("すみません。")},
        JisCase{"mixed", "Re: \x1b$B%F%9%H\x1b(B ok", QStringLiteral("Re: テスト ok")},
        JisCase{"old JIS escape", "\x1b$@4A;z\x1b(J", QStringLiteral("漢字")},
        // Half-width katakana as code page 50220 writes them.
        JisCase{"katakana escape", "\x1b(I6E\x1b(B", QStringLiteral("ｶﾅ")},
        JisCase{"katakana SO/SI", "\x0e" "6E\x0f", QStringLiteral("ｶﾅ")},
        // NEC row 13, which strict ISO-2022-JP decoders reject.
        JisCase{"circled digit", "\x1b$B-!\x1b(B", QStringLiteral("①")},
        JisCase{"unterminated at line end", "\x1b$B$\"\r\nabc", QStringLiteral("あ\r\nabc")}),
    [](const auto& testInfo) {
        // Googletest accepts only letters, digits and underscores in parameter names, so every
        // other character becomes an underscore; "old JIS escape" is reported as "old_JIS_escape".
        std::string n = testInfo.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// The same text must come back from a UTF-8 body with a byte-order mark, UTF-8 without one, CP932
// bytes and UTF-16 with a mark.
TEST(TextCodec, DetectsEncodingOfUnmarkedAndMarkedText) {
    const QString text = QStringLiteral("件名 テスト");
    EXPECT_EQ(decodeDetected(utf8WithBom(text)), text);
    EXPECT_EQ(decodeDetected(text.toUtf8()), text);
    EXPECT_EQ(decodeDetected(encodeCp932(text)), text);
    // Builds the UTF-16 input by hand: the FF FE byte-order mark, then the text's code units in
    // host byte order, two bytes for each unit.
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(decodeDetected(utf16), text);
}

TEST(TextCodec, Cp932RoundTripAndLosses) {
    // The text mixes a variant kanji, a circled digit and a full-width tilde, and all of them must
    // survive encoding and then decoding.
    const QString text = QStringLiteral("髙橋①～");
    EXPECT_EQ(decodeCp932(encodeCp932(text)), text);
    // A character outside CP932 is dropped, the rest kept.
    EXPECT_EQ(decodeCp932(encodeCp932(QStringLiteral("a😀b"))), QStringLiteral("ab"));
    // Invalid bytes decode as replacement characters, not as an empty text.
    EXPECT_EQ(decodeCp932(QByteArray("ok\x81")), QStringLiteral("ok\uFFFD"));
}

// JisToSjis turns ISO-2022-JP bytes into Shift_JIS bytes, for a kanji and for a half-width
// katakana, and gives empty output for empty input.
TEST(TextCodec, JisToSjisGivesShiftJisBytes) {
    EXPECT_EQ(JisToSjis("\x1b$B$\"\x1b(B"), QByteArray("\x82\xA0"));
    EXPECT_EQ(JisToSjis("\x1b(I1\x1b(B"), QByteArray("\xB1"));
    EXPECT_EQ(JisToSjis(QByteArray()), QByteArray());
}

}  // namespace
