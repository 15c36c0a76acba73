// The sender view's headless rules: the attachment list, the fields, the
// width rules of its command rows.
#include "app/Settings.h"
#include "sender/SenderFields.h"
#include "sender/SenderLayout.h"
#include "sender/delivery/SendAttachments.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

// Three files are added and two share a name: item 0 holds both of that name's paths, newest
// first, and files() sends that newest path for both of the name's lines, as entries 0 and 2 show.
TEST(SendAttachments, SameNamesSendTheNewestFileAndRemoveTheNewestLine) {
    SendAttachments list;
    list.add(QStringLiteral("/a/見積書.pdf"));
    list.add(QStringLiteral("/b/memo.txt"));
    list.add(QStringLiteral("/c/見積書.pdf"));
    const QVector<SendAttachmentItem> items = list.items();
    ASSERT_EQ(items.size(), 3);  // two icons of one name
    EXPECT_EQ(items[0].fileName, QStringLiteral("見積書.pdf"));
    EXPECT_EQ(items[0].contentType, QStringLiteral("application/pdf"));
    EXPECT_EQ(items[0].paths, QStringList({QStringLiteral("/c/見積書.pdf"), QStringLiteral("/a/見積書.pdf")}));
    const QVector<AttachmentFile> files = list.files();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].path, QStringLiteral("/c/見積書.pdf"));
    EXPECT_EQ(files[2].path, QStringLiteral("/c/見積書.pdf"));  // both send the newest

    // Removing by name drops one of the two lines of that name. The line left behind now sends the
    // older path, and the unrelated file comes ahead of it.
    list.remove({QStringLiteral("見積書.pdf")});
    const QVector<AttachmentFile> left = list.files();
    ASSERT_EQ(left.size(), 2);
    EXPECT_EQ(left[0].path, QStringLiteral("/b/memo.txt"));
    EXPECT_EQ(left[1].path, QStringLiteral("/a/見積書.pdf"));
}

TEST(SenderFields, BlankTextKeepsTheFieldAndTheAccountSwitchesTheMailer) {
    QString host = QStringLiteral("mail.example.com");
    // A value of only spaces leaves the field as it was. Any other value replaces it exactly as
    // typed, spaces included.
    takeOverUnlessBlank(host, QStringLiteral("  "));
    EXPECT_EQ(host, QStringLiteral("mail.example.com"));
    takeOverUnlessBlank(host, QStringLiteral(" smtp.example.com "));
    EXPECT_EQ(host, QStringLiteral(" smtp.example.com "));  // untrimmed, as typed

    Settings settings;
    // With kMailerOutlook chosen and an account name stored, an empty account field switches the
    // mailer to kMailerThunderbird. The stored account name is left untouched.
    settings.MailerIndx = kMailerOutlook;
    settings.ExchangerAccountStr = QStringLiteral("Office");
    EXPECT_EQ(accountFieldChanged(settings, QString()), kMailerThunderbird);
    EXPECT_EQ(settings.ExchangerAccountStr, QStringLiteral("Office"));

    // With kMailerOutlook and an empty account argument, the account field is enabled and two
    // messages come back in order: the address one, then the missing-account one. With
    // kMailerThunderbird the field is disabled.
    const MailerChoice outlook = mailerChosen(kMailerOutlook, QStringLiteral("me@example.com"), QString());
    EXPECT_TRUE(outlook.accountEnabled);
    EXPECT_EQ(outlook.messages, QStringList({kOutlookAddressMessage, kAccountMissingMessage}));
    EXPECT_FALSE(mailerChosen(kMailerThunderbird, QString(), QString()).accountEnabled);
}

TEST(SenderLayout, CommandsHideBelowTheirWidths) {
    using Six = std::array<bool, 6>;
    // At scale 1.0: a width of 560 shows all six address commands, 500 hides the first two and 299
    // hides them all. At scale 1.5 a width of 800 still hides the first one, so the scale raises
    // the widths each command needs.
    EXPECT_EQ(addressCommandsShown(560, 1.0), (Six{true, true, true, true, true, true}));
    EXPECT_EQ(addressCommandsShown(500, 1.0), (Six{false, false, true, true, true, true}));
    EXPECT_EQ(addressCommandsShown(299, 1.0), (Six{}));
    EXPECT_EQ(addressCommandsShown(800, 1.5), (Six{false, true, true, true, true, true}));
    // At scale 1.0 the add command needs a width of at least 190. At 189 it hides while remove
    // stays shown.
    EXPECT_TRUE(attachmentCommandsShown(190, 1.0).add);
    EXPECT_FALSE(attachmentCommandsShown(189, 1.0).add);
    EXPECT_TRUE(attachmentCommandsShown(189, 1.0).remove);
    using Three = std::array<bool, 3>;
    // The third argument is the current visibility. At 230 with nothing given, the first command
    // stays hidden. At 150 the given state comes back unchanged. At 139 all three hide, whatever
    // was shown before.
    EXPECT_EQ(templateCommandsShown(230, 1.0, {}), (Three{false, true, true}));
    EXPECT_EQ(templateCommandsShown(150, 1.0, {true, false, true}), (Three{true, false, true}));  // kept
    EXPECT_EQ(templateCommandsShown(139, 1.0, {true, true, true}), (Three{}));
    EXPECT_EQ(templateHeaderHeight(1.25), 122);
}

}  // namespace
}  // namespace korvessa
