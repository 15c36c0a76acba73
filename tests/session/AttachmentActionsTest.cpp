// Saving and opening the items of both attachment lists, with scripted
// dialogs and an xdg-open stand-in on PATH that records what it was given.
#include "session/AttachmentActions.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "mailread/ListedPart.h"
#include "session/FirstListParts.h"
#include "session/SaveDialogFilters.h"
#include "tests/session/MessageViewFixture.h"
#include "tests/support/MsgBuilder.h"

#include <QDir>
#include <QFileInfo>

namespace korvessa::test {
namespace {

// The PDF attachment's content. Saving or opening must reproduce exactly these bytes.
const QByteArray kPdfBytes = "%PDF-1.4 attachment bytes\n";

// A two-part mail whose attachment name contains a slash, so the tests can see how names are made
// usable as file names.
QByteArray mailWithAttachments() {
    return "From: a@example.jp\r\nTo: b@example.jp\r\nSubject: files\r\nMessage-ID: <files@example.jp>\r\n"
           "Date: Tue, 30 Apr 2024 15:05:33 +0000\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
           "--b1\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n本文\r\n"
           "--b1\r\nContent-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"report/2024.pdf\"\r\n\r\n" +
           kPdfBytes.toBase64() + "\r\n--b1--\r\n";
}

class AttachmentActionsTest : public MessageViewFixture {
protected:
    AttachmentActionsTest() {
        presenter.ReadEmlFile(writeMail(QStringLiteral("files.eml"), mailWithAttachments()));
        actions.setMailFile(home.path() + QStringLiteral("/files.eml"));
        useOpener(0);
    }

    // An xdg-open that records its argument and a copy of the file, then
    // ends with `exitCode`.
    void useOpener(int exitCode) {
        const QString bin = home.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        const QByteArray log = QFile::encodeName(openerLog());
        writeAll(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + log +
                                                      "\n/bin/cp \"$1\" " + log + ".copy\nexit " +
                                                      QByteArray::number(exitCode) + "\n");
        QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path_.reset();  // the previous stand-in's PATH goes first, restoring the real one
        path_ = std::make_unique<ScopedEnv>("PATH", QFile::encodeName(bin));
    }
    QString openerLog() const { return home.path() + QStringLiteral("/opened.log"); }
    // Gives an empty list when nothing was opened, since the log file does not exist yet.
    QStringList opened() const {
        QFile file(openerLog());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // The actions get the fixture's folders and dialogs plus two part sources. firstParts reads
    // the presenter's loaded mail; secondParts reads the decrypted message, which starts empty.
    SaveDialogFilters saveFilters;
    FirstListParts firstParts{presenter};
    MimeMessageReader decrypted;
    MimeListedParts secondParts{decrypted};
    AttachmentActions actions{folders, dialogs, saveFilters, firstParts, secondParts};
    std::unique_ptr<ScopedEnv> path_;
};

// A first-list save suggests the name with its slash replaced by an underscore and sets no
// filters. An empty dialog answer writes nothing.
TEST_F(AttachmentActionsTest, FirstListItemIsSavedUnderTheChosenName) {
    const QString caption = QStringLiteral("report/2024.pdf");
    dialogs.saveAnswers.push_back(QString());
    actions.SaveToDiskA1Execute(caption);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, QStringLiteral("report_2024.pdf"));
    EXPECT_TRUE(dialogs.saveRequests[0].filters.isEmpty());
    EXPECT_TRUE(saveFilters.filters.isEmpty());

    const QString target = home.path() + QStringLiteral("/chosen.pdf");
    dialogs.saveAnswers.push_back(target);
    actions.SaveToDiskA1Execute(caption);
    EXPECT_EQ(readAll(target), kPdfBytes);

    // Nothing selected: no dialog.
    actions.SaveToDiskA1Execute(QString());
    // Still two requests: the empty caption returns before any dialog is asked.
    EXPECT_EQ(dialogs.saveRequests.size(), 2u);

    // An item whose part is gone is reported, not passed over.
    dialogs.saveAnswers.push_back(home.path() + QStringLiteral("/none.bin"));
    actions.SaveToDiskA1Execute(QStringLiteral("missing.bin"));
    EXPECT_EQ(dialogs.messages.last(), attachmenttext::SaveDataMissing);
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/none.bin")));
}

// Items read with ReadMsgFile list their attachments in the first list too, and saving or opening
// gives their data unchanged. The list then follows whichever mail was read last.
TEST_F(AttachmentActionsTest, OutlookItemAttachmentsAreSavedAndOpenedByteForByte) {
    const QString sample = folders.workFolder() + QStringLiteral("test2.msg");
    ASSERT_TRUE(QFile::copy(testData(QStringLiteral("msg/msgreader-js/test2.msg")), sample));
    ASSERT_TRUE(presenter.ReadMsgFile(sample));
    actions.setMailFile(sample);
    ASSERT_EQ(view.firstList.items.size(), 1);
    EXPECT_EQ(view.firstList.items[0].caption, QStringLiteral("A.txt"));
    const QString chosen = home.path() + QStringLiteral("/A.txt");
    dialogs.saveAnswers.push_back(chosen);
    actions.SaveToDiskA1Execute(QStringLiteral("A.txt"));
    EXPECT_EQ(readAll(chosen), QByteArray("attach test"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A built item: binary data, and an attachment listed with nothing behind it.
    QByteArray binary;
    // Multiplying by 7 and wrapping into char gives data that is not text.
    for (int i = 0; i < 5000; ++i) binary.append(char(i * 7));
    BuiltItem item;
    item.properties.unicode(mapi::kSubject, QStringLiteral("files"));
    item.attachFile(QStringLiteral("図面.pdf"), binary);
    const QString built = folders.workFolder() + QStringLiteral("built.msg");
    item.write(built);
    ASSERT_TRUE(presenter.ReadMsgFile(built));
    actions.setMailFile(built);
    const QString saved = home.path() + QStringLiteral("/saved.pdf");
    dialogs.saveAnswers.push_back(saved);
    // With Page::FirstAttachments, SavetoDiskExecute uses the first caption; the second one is
    // empty here.
    actions.SavetoDiskExecute(Page::FirstAttachments, QStringLiteral("図面.pdf"), QString());
    EXPECT_EQ(readAll(saved), binary);
    // Opening writes the attachment into the work folder under its own name and hands that path to
    // the opener.
    actions.OpenWithExecute(Page::FirstAttachments, QStringLiteral("図面.pdf"), QString(), false);
    ASSERT_EQ(opened().size(), 1);
    EXPECT_EQ(opened()[0], folders.workFolder() + QStringLiteral("図面.pdf"));
    EXPECT_EQ(readAll(openerLog() + QStringLiteral(".copy")), binary);

    dialogs.saveAnswers.push_back(home.path() + QStringLiteral("/none.bin"));
    actions.SaveToDiskA1Execute(QStringLiteral("missing.bin"));
    EXPECT_EQ(dialogs.messages.last(), attachmenttext::SaveDataMissing);
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/none.bin")));

    // An Outlook item's ".asc" attachment is not saved from the list.
    actions.SaveToDiskA1Execute(QStringLiteral("key.asc"));
    EXPECT_EQ(dialogs.messages.last(), attachmenttext::AscNotSupported);

    // After a MIME mail the list is the mail's parts again.
    presenter.ReadEmlFile(writeMail(QStringLiteral("files.eml"), mailWithAttachments()));
    dialogs.saveAnswers.push_back(home.path() + QStringLiteral("/again.pdf"));
    actions.SaveToDiskA1Execute(QStringLiteral("report/2024.pdf"));
    EXPECT_EQ(readAll(home.path() + QStringLiteral("/again.pdf")), kPdfBytes);
}

// A message/rfc822 part is listed under its filename and saved as the inner mail's own headers and
// body.
TEST_F(AttachmentActionsTest, ForwardedMailIsSavedAsAMailFile) {
    const QByteArray mail =
        "From: a@example.jp\r\nSubject: fwd\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
        "--b1\r\nContent-Type: text/plain\r\n\r\nsee below\r\n"
        "--b1\r\nContent-Type: message/rfc822\r\nContent-Disposition: attachment; filename=\"inner.eml\"\r\n\r\n"
        "From: b@example.jp\r\nSubject: inner mail\r\n\r\ninner body\r\n"
        "--b1--\r\n";
    presenter.ReadEmlFile(writeMail(QStringLiteral("fwd.eml"), mail));
    ASSERT_EQ(view.firstList.items.size(), 1);
    EXPECT_EQ(view.firstList.items[0].caption, QStringLiteral("inner.eml"));
    const QString target = home.path() + QStringLiteral("/inner.eml");
    dialogs.saveAnswers.push_back(target);
    actions.SaveToDiskA1Execute(QStringLiteral("inner.eml"));
    const QByteArray saved = readAll(target);
    EXPECT_TRUE(saved.contains("Subject: inner mail")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("inner body")) << saved.toStdString();
}

// The commands act only on the two attachment pages. On any other page they do nothing, even with
// both captions given.
TEST_F(AttachmentActionsTest, CommandsActOnTheListOfTheSelectedTab) {
    const QString caption = QStringLiteral("report/2024.pdf");
    for (Page other : {Page::Html, Page::Bibliographic, Page::Data}) {
        actions.SavetoDiskExecute(other, caption, caption);
        actions.OpenWithExecute(other, caption, caption, false);
    }
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_TRUE(opened().isEmpty());

    dialogs.saveAnswers.push_back(home.path() + QStringLiteral("/a.pdf"));
    actions.SavetoDiskExecute(Page::FirstAttachments, caption, QString());
    EXPECT_EQ(readAll(home.path() + QStringLiteral("/a.pdf")), kPdfBytes);
    actions.OpenWithExecute(Page::FirstAttachments, caption, QString(), false);
    EXPECT_EQ(opened().size(), 1);

    // Second-list files can come from the TNEF folder, so b.txt is written there directly.
    QDir().mkpath(folders.tnefFolder());
    writeAll(folders.tnefFolder() + QStringLiteral("b.txt"), "b");
    dialogs.saveAnswers.push_back(home.path() + QStringLiteral("/b.txt"));
    actions.SavetoDiskExecute(Page::SecondAttachments, caption, QStringLiteral("b.txt"));
    EXPECT_EQ(readAll(home.path() + QStringLiteral("/b.txt")), QByteArray("b"));
    // With true, the opener is given the file in the TNEF folder itself. A later test shows false
    // opening a copy in the work folder instead.
    actions.OpenWithExecute(Page::SecondAttachments, caption, QStringLiteral("b.txt"), true);
    EXPECT_EQ(opened().last(), folders.tnefFolder() + QStringLiteral("b.txt"));
}

// The mail file ends in ".MSG" and the caption in ".ASC", both in capitals, so both checks ignore
// case. The refusal comes before any save dialog.
TEST_F(AttachmentActionsTest, OutlookItemsRefuseAscSaves) {
    actions.setMailFile(home.path() + QStringLiteral("/item.MSG"));
    actions.SaveToDiskA1Execute(QStringLiteral("key.ASC"));
    EXPECT_EQ(dialogs.messages, QStringList{attachmenttext::AscNotSupported});
    EXPECT_TRUE(dialogs.saveRequests.empty());
}

// Opening a first-list item writes its data into the work folder under the name with the slash
// replaced, hands that path to the opener, and keeps it as executeFile.
TEST_F(AttachmentActionsTest, FirstListItemIsOpenedFromTheWorkFolder) {
    actions.OpenWithA1Execute(QStringLiteral("report/2024.pdf"));
    const QString written = folders.workFolder() + QStringLiteral("report_2024.pdf");
    EXPECT_EQ(opened(), QStringList{written});
    EXPECT_EQ(readAll(openerLog() + QStringLiteral(".copy")), kPdfBytes);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(actions.executeFile(), written);

    // Emptying the lists removes the opened copy.
    actions.removeExecuteFile();
    EXPECT_FALSE(QFileInfo::exists(written));
}

// The version-identification part and captions ending in .asc, .gpg or .pgp, in any case, are
// refused with NoProgram by the first-list open. The second-list open also adds one message, and
// neither command reaches the opener.
TEST_F(AttachmentActionsTest, EncryptedAndVersionItemsAreNotOpened) {
    for (const QString& caption : {QStringLiteral("PGP_MIME version identification.dat"), QStringLiteral("x.asc"),
                                   QStringLiteral("y.GPG"), QStringLiteral("z.Pgp")}) {
        dialogs.messages.clear();
        actions.OpenWithA1Execute(caption);
        EXPECT_EQ(dialogs.messages, QStringList{attachmenttext::NoProgram}) << caption.toStdString();
        actions.OpenWithA2Execute(caption, false);
        EXPECT_EQ(dialogs.messages.size(), 2) << caption.toStdString();
    }
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(AttachmentActionsTest, OpenerFailureIsReported) {
    useOpener(3);
    actions.OpenWithA1Execute(QStringLiteral("report/2024.pdf"));
    EXPECT_EQ(opened().size(), 1);
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("プログラムが起動できませんでした")});
}

// The second list finds a caption either among the decrypted mail's parts or as a file in the TNEF
// folder. A caption found in neither gives SaveDataMissing.
TEST_F(AttachmentActionsTest, SecondListItemsComeFromTheDecryptedMailOrTheTnefFolder) {
    // A part of the decrypted mail.
    ASSERT_TRUE(decrypted.loadBytes(mailWithAttachments()));
    const QString target = home.path() + QStringLiteral("/second.pdf");
    dialogs.saveAnswers.push_back(target);
    actions.SaveToDiskA2Execute(QStringLiteral("report/2024.pdf"));
    // Unlike the first list, the second list's dialog suggests the caption as it stands, slash
    // included, and sets three save filters.
    EXPECT_EQ(dialogs.saveRequests.back().fileName, QStringLiteral("report/2024.pdf"));
    EXPECT_EQ(readAll(target), kPdfBytes);
    EXPECT_EQ(saveFilters.filters,
              (QStringList{QStringLiteral("Mail Box ファイル(*.mbox)"), QStringLiteral("Inport用 テキストファイル(*.txt)"),
                           QStringLiteral("リッチテキスト ファイル(*.rtf)")}));

    // A file unpacked from a TNEF attachment, saved over a file the user
    // chose to replace.
    QDir().mkpath(folders.tnefFolder());
    writeAll(folders.tnefFolder() + QStringLiteral("unpacked.txt"), "unpacked");
    writeAll(target, "old");
    dialogs.saveAnswers.push_back(target);
    actions.SaveToDiskA2Execute(QStringLiteral("unpacked.txt"));
    EXPECT_EQ(readAll(target), QByteArray("unpacked"));

    dialogs.saveAnswers.push_back(target);
    actions.SaveToDiskA2Execute(QStringLiteral("nowhere.txt"));
    EXPECT_EQ(dialogs.messages.last(), attachmenttext::SaveDataMissing);

    // Opened where it lies.
    actions.OpenWithA2Execute(QStringLiteral("unpacked.txt"), true);
    EXPECT_EQ(opened(), QStringList{folders.tnefFolder() + QStringLiteral("unpacked.txt")});
    // A decrypted-mail part is opened from a copy written into the work folder under the name with
    // the slash replaced, as first-list items are.
    actions.OpenWithA2Execute(QStringLiteral("report/2024.pdf"), false);
    EXPECT_EQ(opened().last(), folders.workFolder() + QStringLiteral("report_2024.pdf"));
    EXPECT_EQ(readAll(openerLog() + QStringLiteral(".copy")), kPdfBytes);
}

}  // namespace
}  // namespace korvessa::test
