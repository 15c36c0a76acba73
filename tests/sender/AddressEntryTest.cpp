/*
 * Checks how ParseAddressEntry splits one address-list line into an address, a display name and a
 * charset, and how splitCommaText breaks a line into tokens. Each table row holds an entry and the
 * three fields it must yield, with an empty charset meaning no symbol picked one. A failing row is
 * reported by its name, through PrintTo in messages and through the name generator in the test
 * name.
 */
#include "sender/AddressEntry.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

// One table row; name becomes the test name through the generator below, so it may hold only
// letters, digits and underscores.
struct EntryCase {
    const char* name;
    const char16_t* entry;
    const char16_t* address;
    const char16_t* displayName;
    const char16_t* charset;
};

void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseAddressEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(ParseAddressEntryTest, SplitsAddressNameAndCharset) {
    const EntryCase& c = GetParam();
    // QString::fromUtf16 reads each char16_t literal up to its terminating zero, so the empty rows
    // give empty strings.
    const AddressEntry parsed = ParseAddressEntry(QString::fromUtf16(c.entry));
    EXPECT_EQ(parsed.address, QString::fromUtf16(c.address));
    EXPECT_EQ(parsed.displayName, QString::fromUtf16(c.displayName));
    EXPECT_EQ(parsed.charset, QString::fromUtf16(c.charset));
}

// The rows fix the edge rules. A >J or >U symbol counts only when glued to the last token, so
// "symbol_after_blank_is_last_token" yields no address and folds the rest into the name. In
// "u_wins_and_only_u_removed", >U beats >J and only >U is stripped, which leaves "J" on the
// address. Without a closing quote, everything lands in the address with the angle brackets
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Entries, ParseAddressEntryTest,
    testing::Values(
        EntryCase{"quoted_name_with_blank", u"\"山田 太郎\" <taro@example.jp>", u"taro@example.jp", u"山田 太郎", u""},
        EntryCase{"unquoted_name_parts_joined", u"山田 太郎 <taro@example.jp>", u"taro@example.jp", u"山田太郎", u""},
        EntryCase{"comma_inside_quotes_stays", u"\"Yamada, Taro\" <taro@example.jp>", u"taro@example.jp",
                  u"Yamada, Taro", u""},
        EntryCase{"apostrophe_removed_from_name", u"\"O'Brien\" <ob@example.com>", u"ob@example.com", u"OBrien", u""},
        EntryCase{"doubled_quote_inside", u"\"say \"\"hi\"\"\" <a@b.jp>", u"a@b.jp", u"say \"hi\"", u""},
        EntryCase{"lower_case_j_symbol", u"\"花子\" <hanako@example.jp>>j", u"hanako@example.jp", u"花子", u"ISO-2022-JP"},
        EntryCase{"upper_case_u_symbol", u"<a@example.com>>U", u"a@example.com", u"", u"UTF-8"},
        EntryCase{"bare_address_with_symbol", u"a@example.com>J", u"a@example.com", u"", u"ISO-2022-JP"},
        EntryCase{"symbol_after_blank_is_last_token", u"\"花子\" <hanako@example.jp> >J", u"", u"花子<hanako@example.jp>",
                  u"ISO-2022-JP"},
        EntryCase{"u_wins_and_only_u_removed", u"<a@example.com>>U>J", u"a@example.comJ", u"", u"UTF-8"},
        EntryCase{"special_characters_removed", u"(a);b:c\\d/e[f]@x.jp", u"abcdef@x.jp", u"", u""},
        EntryCase{"trailing_comma_gives_empty_address", u"\"Taro\" <t@x.jp>,", u"", u"Taro<t@x.jp>", u""},
        EntryCase{"bare_address", u"plain@example.jp", u"plain@example.jp", u"", u""},
        EntryCase{"quote_without_end_runs_to_the_end", u"\"open name <o@x.jp>", u"open name o@x.jp", u"", u""},
        EntryCase{"blank_entry", u"   ", u"", u"", u""},
        EntryCase{"empty_entry", u"", u"", u"", u""},
        EntryCase{"text_glued_after_closing_quote", u"\"Taro\"<t@x.jp>", u"t@x.jp", u"Taro", u""}),
    [](const testing::TestParamInfo<EntryCase>& row) { return std::string(row.param.name); });

// Blanks and commas both separate tokens, but only two adjacent commas make an empty token: "a, b
// ,,c" gives a, b, empty, c. Quoted text keeps its commas and blanks, a trailing comma adds one
// empty token, and text after a NUL is ignored.
TEST(SplitCommaText, BlanksAndCommasSeparateAndEmptyTokensKeepTheirPlace) {
    EXPECT_EQ(splitCommaText(QStringLiteral("a, b ,,c")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}));
    EXPECT_EQ(splitCommaText(QStringLiteral("\"pdf, 1.pdf\",\"/tmp/x y/pdf, 1.pdf\"")),
              (QStringList{QStringLiteral("pdf, 1.pdf"), QStringLiteral("/tmp/x y/pdf, 1.pdf")}));
    EXPECT_EQ(splitCommaText(QStringLiteral("a,")), (QStringList{QStringLiteral("a"), QString()}));
    // A NUL ends the text.
    EXPECT_EQ(splitCommaText(QStringLiteral("a b") + QChar(0) + QStringLiteral("c")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

}  // namespace
}  // namespace korvessa
