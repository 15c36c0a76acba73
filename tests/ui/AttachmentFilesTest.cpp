// The files behind the shown mail in the real window: each attachment the
// user picks is the one written, opening one never replaces the copy of the
// mail itself, and a file the window cannot copy or read is refused aloud.
#include "mailread/ReadingTexts.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "tests/support/MsgBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/WidgetTestSupport.h"
#include "ui/PageArea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>

namespace korvessa::test {
namespace {

QByteArray attachmentPart(const QByteArray& disposition, const QByteArray& bytes) {
    return "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: " + disposition +
           "\r\nContent-Transfer-Encoding: base64\r\n\r\n" + bytes.toBase64() + "\r\n";
}

class AttachmentFiles : public WindowFixture {
protected:
    void start() { startWindow({}, false, &script); }

    QListWidget& firstList() { return *window().findChild<QListWidget*>(QStringLiteral("ListView1")); }

    // The item in row `row` of the first list, selected, and `entry` of the
    // list's pop-up menu chosen.
    void chooseForRow(int row, const QString& entry) {
        window().pageArea()->setCurrentIndex(static_cast<int>(Page::FirstAttachments));
        firstList().setCurrentRow(row);
        QMenu* popup = firstList().findChild<QMenu*>();
        ASSERT_NE(popup, nullptr);
        choosePopupEntry(*popup, entry);
    }

    // An xdg-open on PATH that keeps a copy of each file it is given and
    // notes its path.
    void useRecordingOpener() {
        const QString bin = home.path() + QStringLiteral("/bin");
        QDir().mkpath(bin + QStringLiteral("/copies"));
        writeAll(bin + QStringLiteral("/xdg-open"),
                 "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + QFile::encodeName(bin) + "/opened.log\n/bin/cp \"$1\" " +
                     QFile::encodeName(bin) + "/copies/\n");
        QFile::setPermissions(bin + QStringLiteral("/xdg-open"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path_ = std::make_unique<ScopedEnv>("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
    }
    QStringList opened() const {
        QFile log(home.path() + QStringLiteral("/bin/opened.log"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QByteArray openedCopy(const QString& name) const { return readAll(home.path() + "/bin/copies/" + name); }

    ScriptedDialogs script;
    std::unique_ptr<ScopedEnv> path_;
};

// Two attachments under one file name, and the unnamed parts a PGP/MIME mail
// lists as "ver.dat" each: every item saves its own content.
TEST_F(AttachmentFiles, EachItemOfOneNameSavesItsOwnPart) {
    const QByteArray armour = "-----BEGIN PGP MESSAGE-----\r\n\r\nhQEMA0000\r\n-----END PGP MESSAGE-----\r\n";
    struct Case {
        QString file;
        QByteArray mail;
        QStringList captions;
        QList<QByteArray> contents;
    };
    const QByteArray head = "From: a <a@example.jp>\r\nTo: b@example.jp\r\nSubject: same names\r\n"
                            "Message-ID: <same@x>\r\nDate: Wed, 01 May 2024 10:00:00 +0900\r\nMIME-Version: 1.0\r\n";
    const std::vector<Case> cases = {
        {QStringLiteral("same.eml"),
         head + "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nx\r\n" +
             attachmentPart("attachment; filename=\"report.pdf\"", "first report") +
             attachmentPart("attachment; filename=\"report.pdf\"", "second report") + "--b--\r\n",
         {QStringLiteral("report.pdf"), QStringLiteral("report.pdf")},
         {"first report", "second report"}},
        {QStringLiteral("pgpmime.eml"),
         head + "Content-Type: multipart/encrypted; protocol=\"application/pgp-encrypted\"; boundary=\"b\"\r\n\r\n"
                "--b\r\nContent-Type: application/pgp-encrypted\r\nContent-Description: PGP/MIME version "
                "identification\r\n\r\nVersion: 1\r\n\r\n--b\r\nContent-Type: application/octet-stream\r\n"
                "Content-Disposition: inline\r\n\r\n" +
             armour + "\r\n--b--\r\n",
         {QStringLiteral("ver.dat"), QStringLiteral("ver.dat")},
         {"Version: 1\r\n", armour}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString mail = home.path() + u'/' + c.file;
        writeAll(mail, c.mail);
        window().openMailFiles({mail});
        QStringList captions;
        for (int row = 0; row < firstList().count(); ++row) captions << firstList().item(row)->text();
        ASSERT_EQ(captions, c.captions);
        for (int row = c.captions.size() - 1; row >= 0; --row) {
            const QString target = home.path() + QStringLiteral("/saved-%1-%2").arg(c.file).arg(row);
            script.saveAnswers.push_back(target);
            chooseForRow(row, QStringLiteral("名前をつけて保存 (&N)"));
            EXPECT_EQ(readAll(target), c.contents[row]) << "row " << row;
        }
    }
}

// A forwarded Outlook item attached under the name of the item that carries
// it: opening the attachment leaves the copy of the shown item as it was.
TEST_F(AttachmentFiles, OpenedAttachmentLeavesTheShownItemsCopyAlone) {
    BuiltItem item;
    item.properties.unicode(mapi::kSubject, QStringLiteral("転送"));
    item.attachFile(QStringLiteral("forward.msg"), "the attached item's bytes");
    const QString file = home.path() + QStringLiteral("/forward.msg");
    item.write(file);
    useRecordingOpener();
    start();
    window().openMailFiles({file});
    const QString shownCopy = window().core().shown().file();
    ASSERT_FALSE(shownCopy.isEmpty()) << script.messages.join(u'\n').toStdString();
    ASSERT_EQ(firstList().count(), 1);

    chooseForRow(0, QStringLiteral("規定のプログラムで開く (&W)"));
    ASSERT_EQ(opened().size(), 1);
    EXPECT_EQ(QFileInfo(opened()[0]).fileName(), QStringLiteral("forward.msg"));
    EXPECT_EQ(openedCopy(QStringLiteral("forward.msg")), QByteArray("the attached item's bytes"));
    EXPECT_EQ(readAll(shownCopy), readAll(file));
    EXPECT_NE(QFileInfo(opened()[0]).absoluteFilePath(), QFileInfo(shownCopy).absoluteFilePath());
}

// An Outlook item renamed to ".eml" holds no MIME mail: the window refuses it
// as the command line does, instead of showing an empty record.
TEST_F(AttachmentFiles, OutlookItemUnderMailExtensionIsRefused) {
    const QString renamed = home.path() + QStringLiteral("/renamed.eml");
    ASSERT_TRUE(QFile::copy(testData(QStringLiteral("msg/msgreader-js/test2.msg")), renamed));
    start();
    window().openMailFiles({renamed});
    EXPECT_EQ(script.messages, QStringList{readingtext::NotAMailFile});
    EXPECT_TRUE(window().core().shown().file().isEmpty());
    EXPECT_FALSE(window().commands().isEnabled(Command::MessageSave));
}

// A mail file whose copy for reading cannot be made (here a folder stands
// where the copy goes) is refused aloud; nothing of an earlier read stays.
TEST_F(AttachmentFiles, OutlookItemWhoseCopyCannotBeMadeIsRefused) {
    const QString file = home.path() + QStringLiteral("/blocked.msg");
    ASSERT_TRUE(QFile::copy(testData(QStringLiteral("msg/msgreader-js/test2.msg")), file));
    start();
    const QString copies = window().session().folders().mailCopyFolder();
    for (const QString& blocked : {QStringLiteral("blocked.msg"), QStringLiteral("tmp_blocked.msg")}) {
        SCOPED_TRACE(blocked.toStdString());
        QDir(copies).removeRecursively();
        script.messages.clear();
        window().openMailFiles({file});
        ASSERT_EQ(firstList().count(), 1) << script.messages.join(u'\n').toStdString();

        QFile::remove(copies + blocked);
        ASSERT_TRUE(QDir().mkpath(copies + blocked));
        window().openMailFiles({file});
        EXPECT_EQ(script.messages, QStringList{readingtext::MailUnreadable});
        EXPECT_TRUE(window().core().shown().file().isEmpty());
        EXPECT_EQ(firstList().count(), 0);
        EXPECT_FALSE(window().commands().isEnabled(Command::MessageSave));
    }
}

}  // namespace
}  // namespace korvessa::test
