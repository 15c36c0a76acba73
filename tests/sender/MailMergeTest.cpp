/*
 * Checks mergeMessage, which turns one address-list entry and a template into a record of address,
 * name, charset, filled body and a skipped flag. It also covers ownAddressOf, charsetForChoice and
 * isTemplateEmpty. The table keeps the template, sender name, own address and default charset
 * fixed and varies only the entry.
 */
#include "sender/AddressEntry.h"
#include "sender/MailMerge.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

TEST(MailMerge, EachEntryGetsItsAddressNameCharsetAndMappedBody) {
    const QString templateText = QStringLiteral("[$ToName]様\n価格 1～2 剝離 [$FrmName] <[$FrmAddress]>");
    // Surrounding blanks, the display name and the >U symbol are all removed; only the bare
    // address is kept.
    const QString own = ownAddressOf(QStringLiteral(" \"差出 人\" <me@x.jp>>U "));
    ASSERT_EQ(own, QStringLiteral("me@x.jp"));
    struct Case {
        QString entry;
        QString address, name, charset, body;
        bool skipped;
    };
    // With no symbol, the default charset is used, and >u switches to UTF-8. An entry with no name
    // puts its address in place of [$ToName]. A symbol after a blank leaves no address, so that
    // entry is skipped with an empty body while still carrying a name and charset. The empty entry
    // is skipped too.
    const Case cases[] = {
        {QStringLiteral("\"山田太郎様\" <taro@x.jp>"), QStringLiteral("taro@x.jp"), QStringLiteral("山田太郎様"),
         kCharsetIso2022Jp, QStringLiteral("山田太郎様\n価格 1〜2 剥離 送信者 <me@x.jp>"), false},
        {QStringLiteral(" hanako@x.jp>u "), QStringLiteral("hanako@x.jp"), QString(), kCharsetUtf8,
         QStringLiteral("hanako@x.jp様\n価格 1〜2 剥離 送信者 <me@x.jp>"), false},
        {QStringLiteral("\"花子\" <h@x.jp> >J"), QString(), QStringLiteral("花子<h@x.jp>"), kCharsetIso2022Jp, QString(),
         true},
        {QString(), QString(), QString(), kCharsetIso2022Jp, QString(), true},
    };
    for (const Case& c : cases) {
        const MergedMessage m = mergeMessage(c.entry, templateText, QStringLiteral("送信者"), own, kCharsetIso2022Jp);
        EXPECT_EQ(m.entry, c.entry);
        EXPECT_EQ(m.address, c.address) << c.entry.toStdString();
        EXPECT_EQ(m.name, c.name) << c.entry.toStdString();
        EXPECT_EQ(m.charset, c.charset) << c.entry.toStdString();
        EXPECT_EQ(m.body, c.body) << c.entry.toStdString();
        EXPECT_EQ(m.skipped, c.skipped) << c.entry.toStdString();
    }
}

TEST(MailMerge, EncodingChoiceAndEmptyTemplate) {
    // Choice 0 maps to ISO-2022-JP and choice 1 to UTF-8.
    EXPECT_EQ(charsetForChoice(0), kCharsetIso2022Jp);
    EXPECT_EQ(charsetForChoice(1), kCharsetUtf8);
    // Blanks, tabs, CR and LF alone count as empty; a single dot already counts as content.
    EXPECT_TRUE(isTemplateEmpty(QStringLiteral(" \r\n\t\n")));
    EXPECT_FALSE(isTemplateEmpty(QStringLiteral("\n.\n")));
}

}  // namespace
}  // namespace korvessa
