// Reading a mail into the message view: fields, body, HTML, attachments,
// raw source, the reading flags, and the clearing of the view.
#include "mailread/FileAssociationDetails.h"
#include "mailread/ReadingTexts.h"
#include "session/AttachmentListEvents.h"
#include "tests/session/MessageViewFixture.h"

namespace korvessa::test {
namespace {

// One part of the b1 multipart: boundary line, headers given without a trailing CR LF, a blank
// line, then the body.
QByteArray part(const QByteArray& headers, const QByteArray& body) {
    return "--b1\r\n" + headers + "\r\n\r\n" + body + "\r\n";
}

// A multipart/mixed mail holding `parts`, each made by part().
QByteArray multipartMail(const QList<QByteArray>& parts) {
    // The From display name is an RFC 2047 encoded word, so the header decoding is exercised on
    // every mail made here.
    QByteArray mail =
        "From: =?UTF-8?B?5bGx55Sw?= <yamada@example.jp>\r\nTo: user@example.jp\r\nSubject: parts\r\n"
        "Message-ID: <parts@example.jp>\r\nDate: Tue, 30 Apr 2024 15:05:33 +0000\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n";
    for (const QByteArray& p : parts) mail += p;
    // The closing boundary comes after the last part. An empty list gives a multipart with no
    // parts.
    return mail + "--b1--\r\n";
}

const QByteArray kPlain = part("Content-Type: text/plain; charset=UTF-8", "本文です");
const QByteArray kHtml = part("Content-Type: text/html; charset=UTF-8", "<p>HTML本文</p>");
QByteArray attachment(const QByteArray& type, const QByteArray& fileName) {
    // The base64 body is only a few bytes, because the tests look at captions and icons, not
    // contents.
    QByteArray headers = "Content-Type: " + type + "\r\nContent-Transfer-Encoding: base64";
    // With an empty file name, no Content-Disposition is written, which gives a nameless
    // attachment.
    if (!fileName.isEmpty()) headers += "\r\nContent-Disposition: attachment; filename=\"" + fileName + "\"";
    return part(headers, "AAEC");
}

using PresentationTest = MessageViewFixture;

TEST_F(PresentationTest, JapaneseMultipartMailWithAttachment) {
    // show() reads the file and records it as the message on screen from a disk file, which
    // enables DBUpdate below.
    ASSERT_TRUE(shown.show(MessageSource::DiskFile, rubyMailSample("multi_charset/japanese_attachment.eml")));

    EXPECT_EQ(view.record.Message_ID, QStringLiteral("<57a815bf0910160539m64240421gb35ea52e101aedbc@mail.gmail.com>"));
    EXPECT_EQ(view.record.Message_Subject, QStringLiteral("testing"));
    EXPECT_EQ(view.record.Sender_Name, QStringLiteral("Mikel Lindsaar"));
    EXPECT_EQ(view.record.Sender_Address, QStringLiteral("raasdnil@gmail.com"));
    EXPECT_TRUE(view.bodyText().startsWith(QStringLiteral("testing\r\n\r\n-- \r\n"))) << view.bodyText().toStdString();
    EXPECT_EQ(view.mDatType(), MDatType::PlainText);
    ASSERT_EQ(view.firstList.items.size(), 1);
    EXPECT_EQ(view.firstList.items[0].caption, QStringLiteral("てすと.txt"));
    // The one attachment uses the first icon, and one icon was made for its extension.
    EXPECT_EQ(view.firstList.items[0].imageIndex, 0);
    EXPECT_EQ(view.firstList.images.size(), 1);
    EXPECT_FALSE(view.firstList.images[0].isNull());
    EXPECT_TRUE(views.isTabVisible(Page::FirstAttachments));
    // With attachments and no HTML part, the first attachment tab becomes the active page.
    EXPECT_EQ(views.activePage(), Page::FirstAttachments);
    EXPECT_FALSE(views.isTabVisible(Page::Html));
    // rawSource is the whole mail from its first header. bodySource starts after the top-level
    // headers, so it holds the MIME boundary but not Delivered-To.
    EXPECT_TRUE(view.rawSource.startsWith(QStringLiteral("MIME-Version: 1.0")));
    EXPECT_TRUE(view.bodySource.contains(QStringLiteral("--00032557395e3572cf04760cb060")));
    EXPECT_FALSE(view.bodySource.contains(QStringLiteral("Delivered-To:")));
    EXPECT_TRUE(commands.isEnabled(Command::DBUpdate));
    EXPECT_TRUE(commands.isEnabled(Command::OpenWith));
    EXPECT_EQ(dialogs.statusTexts.last(), QStringLiteral("メッセージを表示しました"));
    EXPECT_FALSE(html.created);

    // MessageSave is enabled first so that its disabled state afterwards is shown to come from
    // ClearMessageView.
    commands.setEnabled(Command::MessageSave, true);
    presenter.ClearMessageView();
    EXPECT_EQ(view.record, BibliographicRecord{});
    EXPECT_TRUE(view.rawSource.isEmpty());
    EXPECT_TRUE(view.bodySource.isEmpty());
    EXPECT_TRUE(view.firstList.items.isEmpty());
    EXPECT_FALSE(views.isTabVisible(Page::FirstAttachments));
    EXPECT_FALSE(commands.isEnabled(Command::MessageSave));
}

TEST_F(PresentationTest, AlternativeBodiesShowBothViewsAtTheDefaultZoom) {
    // An unusable ZOOM value falls back to 70 percent, a factor of 0.7, and the fallback is
    // written back to the setting.
    settings.parameters.setValue(QStringLiteral("ZOOM"), kDummyData);
    presenter.ReadEmlFile(testData("eml/php-mime-mail-parser/tests/mails/issue116"));
    EXPECT_EQ(view.mDatType(), MDatType::Html);
    EXPECT_EQ(view.bodyText(), QStringLiteral("toto\r\n\r\n"));
    EXPECT_TRUE(html.html.contains(QStringLiteral("<body lang=\"RU\"")));
    EXPECT_TRUE(views.isTabVisible(Page::Html));
    EXPECT_EQ(views.activePage(), Page::Html);
    // The HTML view is created over the program's own HTML view data folder.
    EXPECT_EQ(html.dataFolder, folders.htmlViewDataFolder());
    EXPECT_DOUBLE_EQ(html.zoom, 0.7);
    EXPECT_EQ(settings.parameters.value(QStringLiteral("ZOOM")), QStringLiteral("70"));
    EXPECT_TRUE(commands.isEnabled(Command::Zoom_IncMgn));
    EXPECT_TRUE(commands.isEnabled(Command::Zoom_DecMgn));

    presenter.ClearMessageView();
    EXPECT_FALSE(html.created);
    EXPECT_FALSE(views.isTabVisible(Page::Html));
    EXPECT_FALSE(commands.isEnabled(Command::Zoom_IncMgn));
    EXPECT_FALSE(commands.isEnabled(Command::Zoom_DecMgn));
}

TEST_F(PresentationTest, BodiesAndAttachmentsOfMadeMails) {
    const QByteArray pgpPlain = part("Content-Type: text/plain; charset=UTF-8",
                                     "-----BEGIN PGP MESSAGE-----\r\nhQEMA\r\n-----END PGP MESSAGE-----");
    const struct {
        const char* name;
        QByteArray mail;
        MDatType type;
        QString body;
        bool htmlShown;
        QStringList captions;
    } cases[] = {
        {"plain then html", multipartMail({kPlain, kHtml}), MDatType::Html, QStringLiteral("本文です\r\n"), true, {}},
        {"html then plain", multipartMail({kHtml, kPlain}), MDatType::PlainText, QStringLiteral("本文です\r\n"), true,
         {}},
        {"html only", multipartMail({kHtml}), MDatType::Html, {}, true, {}},
        {"nameless and extensionless attachments",
         multipartMail({kPlain, attachment("application/octet-stream", ""),
                        attachment("application/octet-stream", "README")}),
         MDatType::PlainText, QStringLiteral("本文です\r\n"), false, {QStringLiteral("ver.dat"), QStringLiteral("README")}},
        {"PGP block", multipartMail({pgpPlain}), MDatType::Pgp,
         QStringLiteral("-----BEGIN PGP MESSAGE-----\r\nhQEMA\r\n-----END PGP MESSAGE-----\r\n"), false, {}},
        // Plain text by the RFC 2045 default, so its body is stored and found.
        {"single part without Content-Type", "Subject: none\r\n\r\nbody text\r\n", MDatType::PlainText,
         QStringLiteral("body text\r\n"), false, {}},
        {"single part HTML", "Subject: h\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<b>太字</b>\r\n",
         MDatType::Html, {}, true, {}},
        {"single part plain", "Subject: p\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n一行\r\n",
         MDatType::PlainText, QStringLiteral("一行\r\n"), false, {}},
    };
    // The same file name is written again for each case, so each read replaces the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.ReadEmlFile(writeMail(QStringLiteral("made.eml"), c.mail));
        EXPECT_EQ(view.mDatType(), c.type);
        EXPECT_EQ(view.bodyText(), c.body);
        EXPECT_EQ(html.created, c.htmlShown);
        QStringList captions;
        for (const AttachmentItem& item : view.firstList.items) captions << item.caption;
        EXPECT_EQ(captions, c.captions);
        // Each listed caption has one image in these cases.
        EXPECT_EQ(view.firstList.images.size(), c.captions.size());
    }
}

TEST_F(PresentationTest, TnefFlagFollowsTheLastAttachment) {
    int extractions = 0;
    // The handler stands in for the extraction command. Each TNEF attachment read runs it once,
    // whatever its place in the mail.
    commands.setHandler(Command::DecryptTnefA1, [&] { ++extractions; });
    const QByteArray tnef = attachment("application/ms-tnef", "winmail.dat");
    const QByteArray pdf = attachment("application/pdf", "a.pdf");

    presenter.ReadEmlFile(writeMail(QStringLiteral("t1.eml"), multipartMail({kPlain, tnef, pdf})));
    EXPECT_EQ(extractions, 1);
    // The PDF after the TNEF part clears the flag again, so the flag tells only whether the last
    // attachment was TNEF.
    EXPECT_FALSE(view.TnefFlg);

    presenter.ReadEmlFile(writeMail(QStringLiteral("t2.eml"), multipartMail({kPlain, pdf, tnef})));
    EXPECT_EQ(extractions, 2);
    EXPECT_TRUE(view.TnefFlg);

    // A failed extraction ends the read where it stands.
    commands.setHandler(Command::DecryptTnefA1, [&] { view.readAborted = true; });
    dialogs.statusTexts.clear();
    presenter.ReadEmlFile(writeMail(QStringLiteral("t3.eml"), multipartMail({kPlain, tnef, pdf})));
    // Only the TNEF item was listed before the stop, DBUpdate stays off, and the final status text
    // never comes.
    EXPECT_EQ(view.firstList.items.size(), 1);
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate));
    EXPECT_FALSE(dialogs.statusTexts.contains(QStringLiteral("メッセージを表示しました")));

    presenter.ClearMessageView();
    EXPECT_FALSE(view.TnefFlg);
}

TEST_F(PresentationTest, ZoomFromSettingsAndCommands) {
    settings.parameters.setValue(QStringLiteral("ZOOM"), QStringLiteral("120"));
    presenter.ReadEmlFile(writeMail(QStringLiteral("h.eml"), multipartMail({kHtml})));
    // ZOOM 120 gives a factor of 1.2 when the HTML view is made.
    EXPECT_DOUBLE_EQ(html.zoom, 1.2);
    views.setActivePage(Page::Bibliographic);
    // Zooming in multiplies by 1.1, giving 1.32, and brings the HTML tab to the front. Zooming out
    // then multiplies by 0.9, giving 1.188.
    presenter.Zoom_IncMgnExecute();
    EXPECT_DOUBLE_EQ(html.zoom, 1.2 * 1.1);
    EXPECT_EQ(views.activePage(), Page::Html);
    presenter.Zoom_DecMgnExecute();
    EXPECT_DOUBLE_EQ(html.zoom, 1.2 * 1.1 * 0.9);
    // The zoom commands change only the view; the stored ZOOM setting keeps 120.
    EXPECT_EQ(settings.parameters.value(QStringLiteral("ZOOM")), QStringLiteral("120"));
}

TEST_F(PresentationTest, StoredMessageDoesNotOfferRegistration) {
    const QString opened = writeMail(QStringLiteral("d.eml"), multipartMail({kPlain}));
    ASSERT_TRUE(shown.show(MessageSource::DiskFile, opened));
    EXPECT_TRUE(commands.isEnabled(Command::DBUpdate));
    EXPECT_EQ(shown.file(), opened);

    const QString fetched = writeMail(QStringLiteral("p.eml"), multipartMail({kHtml}));
    const ArchiveKey key{QStringLiteral("<parts@example.jp>"), QDateTime(QDate(2024, 5, 1), QTime(0, 5, 33))};
    // A message shown from the archive keeps its key but cannot be registered again, so DBUpdate
    // is off and executing it returns false.
    ASSERT_TRUE(shown.show(MessageSource::Archive, fetched, key));
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate));
    EXPECT_FALSE(commands.execute(Command::DBUpdate));
    EXPECT_EQ(shown.file(), fetched);
    EXPECT_EQ(shown.archiveKey()->Message_ID, key.Message_ID);

    // A file the program does not read leaves nothing on screen to register.
    EXPECT_FALSE(shown.show(MessageSource::DiskFile, writeMail(QStringLiteral("n.txt"), "text")));
    EXPECT_EQ(dialogs.messages, QStringList{readingtext::NotAMailFile});
    EXPECT_EQ(shown.source(), MessageSource::None);
    EXPECT_TRUE(shown.file().isEmpty());
}

TEST(FileAssociationDetails, OneIconPerExtensionInOrder) {
    TFileAssociationDetails details(96);
    // Extensions are stored upper-cased with their dot, one per file in order, duplicates
    // included. README has no extension and a blank extension adds nothing, which leaves three
    // entries.
    for (const char* name : {"a.pdf", "b.txt", "c.PDF", "README"}) details.AddFile(QString::fromLatin1(name));
    details.AddExtension(QStringLiteral("   "));
    EXPECT_EQ(details.extensions(), (QStringList{QStringLiteral(".PDF"), QStringLiteral(".TXT"), QStringLiteral(".PDF")}));
    details.GetFileIconsAndDescriptions();
    ASSERT_EQ(details.images().size(), 3);
    // The icon names for the two PDF entries match, and the TXT entry has a different one.
    EXPECT_EQ(details.imageNames()[0], details.imageNames()[2]);
    EXPECT_NE(details.imageNames()[0], details.imageNames()[1]);
    for (const QIcon& icon : details.images()) EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(TFileAssociationDetails::iconNameForExtension(QStringLiteral(".zzqq")),
              QStringLiteral("application-x-generic"));
    details.Clear();
    EXPECT_TRUE(details.extensions().isEmpty());
    // Clear empties the extension list but keeps the icons already made.
    EXPECT_EQ(details.images().size(), 3);
}

TEST(FileAssociationDetails, IconSizeByPixelsPerInch) {
    // Below 144 the size is 24, from 144 to 191 it is 32, and at 192 it is 48.
    for (auto [dpi, size] : {std::pair{96, 24}, {120, 24}, {144, 32}, {191, 32}, {192, 48}})
        EXPECT_EQ(TFileAssociationDetails(dpi).iconSize(), size) << dpi;
}

TEST(AttachmentListEvents, SelectionDecidesOpenAndDecrypt) {
    const struct {
        const char* caption;
        bool openWith, decrypt;
    } cases[] = {
        {"report.pdf", true, false}, {"key.asc", false, true},     {"msg.encrypted.txt", false, true},
        {"data.gpg", false, true},   {"x.PGP", false, true},       {"winmail.dat", false, false},
    };
    CommandRegistry commands;
    ScriptedDialogs dialogs;
    AttachmentListEvents events(commands, dialogs);
    for (const auto& c : cases) {
        const QString caption = QString::fromLatin1(c.caption);
        events.ListView1SelectItem(caption);
        EXPECT_TRUE(commands.isEnabled(Command::SavetoDisk)) << c.caption;
        EXPECT_EQ(commands.isEnabled(Command::OpenWith), c.openWith) << c.caption;
        EXPECT_EQ(commands.isEnabled(Command::DecryptGpg), c.decrypt) << c.caption;
        EXPECT_EQ(commands.isEnabled(Command::SaveToDiskDGpg), c.decrypt) << c.caption;
        EXPECT_EQ(dialogs.statusTexts.last(), caption);
    }
    // Leaving the first list with true keeps the commands. Leaving it with false turns off all
    // four.
    events.ListView1MouseLeave(true);
    EXPECT_TRUE(commands.isEnabled(Command::SavetoDisk));
    events.ListView1MouseLeave(false);
    for (Command c : {Command::SavetoDisk, Command::OpenWith, Command::DecryptGpg, Command::SaveToDiskDGpg})
        EXPECT_FALSE(commands.isEnabled(c));

    // In the second list, .DAT and .asc items cannot be opened. OpenWith follows OpenWithA2, and
    // saving stays on for every item.
    for (auto [caption, open] : {std::pair{"a.DAT", false}, {"b.docx", true}, {"c.asc", false}}) {
        events.ListView2SelectItem(QString::fromLatin1(caption));
        EXPECT_TRUE(commands.isEnabled(Command::SaveToDiskA2));
        EXPECT_EQ(commands.isEnabled(Command::OpenWithA2), open) << caption;
        EXPECT_EQ(commands.isEnabled(Command::OpenWith), open) << caption;
    }
    events.ListView2MouseLeave(false);
    EXPECT_FALSE(commands.isEnabled(Command::SaveToDiskA2));

    int opened = 0, decrypted = 0;
    commands.setHandler(Command::OpenWithA1, [&] { ++opened; });
    commands.setHandler(Command::DecryptGpgA1, [&] { ++decrypted; });
    // An empty caption runs nothing. A PDF runs the open command and an .asc file runs the decrypt
    // command, once each.
    events.ListView1DblClick(QString());
    events.ListView1DblClick(QStringLiteral("a.pdf"));
    events.ListView1DblClick(QStringLiteral("b.asc"));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(decrypted, 1);
}

}  // namespace
}  // namespace korvessa::test
