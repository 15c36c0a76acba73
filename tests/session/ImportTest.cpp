// The import loop: the open command, files handed over by the desktop, and
// drops, with their questions, counts and registrations into a real archive.
#include "mailread/DropCopy.h"
#include "mailread/ReadingTexts.h"
#include "mailread/msg/MsgError.h"
#include "session/MailImport.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/session/MessageViewFixture.h"

#include <QBuffer>
#include <QDir>
#include <QSqlQuery>

namespace korvessa::test {
namespace {

// Fixture that reads mails into the session and registers them in a real archive. Every test here
// drives the import through the fixture's fake dialogs, whose queued answers are consumed in order
// and whose questions, messages and status texts are recorded for checking.
class ImportTest : public MessageViewFixture {
protected:
    // The row provider always returns 0, so any list command acts on the first row. The member
    // archive is already constructed when this body runs, because members are initialised before
    // the constructor body.
    ImportTest() { session.attachArchive(archive.dataModule(), [] { return 0; }); }

    // A mail with the headers registration keys on; each a minute later
    // than the one before.
    QByteArray mailText(const QString& subject) {
        // The counter is raised first, so the first mail gets Message-ID <1@import> and minute 11,
        // and the third gets <3@import> and 10:13. Rising dates keep registered(), which sorts by
        // Message_Date, in the order the mails were made.
        ++made;
        return "Subject: " + subject.toUtf8() + "\r\nMessage-ID: <" + QByteArray::number(made) +
               "@import>\r\nDate: Wed, 01 May 2024 10:" + QByteArray::number(10 + made) +
               ":00 +0900\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nbody\r\n";
    }
    // The file name is the subject plus the suffix, so the questions show names such as "one.eml".
    // The path written by the fixture is returned.
    QString mail(const QString& subject, const QString& suffix = QStringLiteral(".eml")) {
        return writeMail(subject + suffix, mailText(subject));
    }
    // The subjects stored in the archive, oldest first.
    QStringList registered() {
        // A failed query is reported by the EXPECT but still yields an empty list, so the
        // comparison that follows fails with a readable diff.
        QSqlQuery q(archive.db());
        EXPECT_TRUE(q.exec(QStringLiteral("select Message_Subject from Message_IdxTbl order by Message_Date")));
        QStringList subjects;
        while (q.next()) subjects << q.value(0).toString();
        return subjects;
    }

    // The real archive that registrations go into and that registered() reads back.
    TestArchive archive;
    // Sequence number shared by every mailText call in one test. It makes Message-IDs distinct and
    // dates increasing.
    int made = 0;
};

// Answering yes to the single batch question registers every chosen file without asking about each
// one, and leaves the last file on screen.
TEST_F(ImportTest, BatchAnswerYesRegistersAllThree) {
    const QStringList files{mail(QStringLiteral("one")), mail(QStringLiteral("two")), mail(QStringLiteral("three"))};
    // The second value is the filter index chosen in the dialog. The single-file test shows it
    // being saved to the settings.
    dialogs.openAnswers.push_back({files, 1});
    dialogs.yesNoAnswers = {true};
    import.MessageOpenExecute();

    EXPECT_EQ(registered(), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    // Only the batch question is asked. No question is asked per file.
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text,
              QStringLiteral("メールデータを確認せずに一括処理しますか? \r\n[はい]:一括処理\r\n[いいえ]：確認処理"));
    EXPECT_FALSE(dialogs.questions[0].defaultYes);
    EXPECT_EQ(view.record.Message_Subject, QStringLiteral("three"));
    EXPECT_EQ(shown.file(), files[2]);
    EXPECT_EQ(shown.source(), MessageSource::DiskFile);
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate)) << "the file on screen is stored";
}

// After "no" to the batch question, each file is shown and then asked about. The count in angle
// brackets is the number of files left, including the one being asked about: 3, 2, 1.
TEST_F(ImportTest, EachFileAskedWhileShownWithCountsThreeTwoOne) {
    const QStringList files{mail(QStringLiteral("one")), mail(QStringLiteral("two")), mail(QStringLiteral("three"))};
    dialogs.openAnswers.push_back({files, 1});
    // The answers are: batch no, "one" yes, "two" no, "three" yes.
    dialogs.yesNoAnswers = {false, true, false, true};
    import.MessageOpenExecute();

    // Four questions: the batch question plus one per file.
    ASSERT_EQ(dialogs.questions.size(), 4u);
    EXPECT_EQ(dialogs.questions[1].text,
              QStringLiteral("【ファイル名】<3>\r\none.eml\r\nこのメールデータをDB登録しますか?"));
    EXPECT_TRUE(dialogs.questions[1].defaultYes);
    EXPECT_TRUE(dialogs.questions[2].text.startsWith(QStringLiteral("【ファイル名】<2>\r\ntwo.eml\r\n")));
    EXPECT_TRUE(dialogs.questions[3].text.startsWith(QStringLiteral("【ファイル名】<1>\r\nthree.eml\r\n")));
    // The subject on screen is recorded at each question. The batch question already sees "one",
    // so the first file is shown before anything is asked.
    EXPECT_EQ(dialogs.shownAtQuestion,
              (QStringList{QStringLiteral("one"), QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    // Only the files answered yes are stored, in date order.
    EXPECT_EQ(registered(), (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
}

// A folder dropped on the window: its mail files and mbox files at any
// depth, and nothing else, go through the same questions as files chosen in
// the open dialog; each message of an mbox is asked about on its own.
TEST_F(ImportTest, DroppedFolderGoesThroughTheConfirmationFlow) {
    // The folder lives under the fixture's home folder, which the fixture provides for each test.
    const QString folder = home.path() + QStringLiteral("/dropped");
    QDir().mkpath(folder + QStringLiteral("/sub"));
    writeAll(folder + QStringLiteral("/a-one.eml"), mailText(QStringLiteral("one")));
    writeAll(folder + QStringLiteral("/sub/b-two.EML"), mailText(QStringLiteral("two")));
    // A non-mail file inside a dropped folder is skipped without a message. The empty message list
    // checked below confirms this.
    writeAll(folder + QStringLiteral("/sub/notes.txt"), "no mail");
    // Made in this order, so "three" and "four" get minutes 13 and 14, after "one" and "two".
    const QByteArray three = mailText(QStringLiteral("three")), four = mailText(QStringLiteral("four"));
    // Each message of the mbox starts with its own "From " line.
    writeAll(folder + QStringLiteral("/sub/c.mbox"),
             "From a@x Wed May  1 10:00:00 2024\n" + three + "\nFrom a@x Wed May  1 10:01:00 2024\n" + four);
    // The answers are: batch no, one yes, two no, three yes, four yes.
    dialogs.yesNoAnswers = {false, true, false, true, true};
    import.DropFolders({folder});

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    // The five questions are the batch question plus one for each of the four messages found: two
    // single files and two mbox messages.
    ASSERT_EQ(dialogs.questions.size(), 5u);
    EXPECT_TRUE(dialogs.questions[1].text.startsWith(QStringLiteral("【ファイル名】<4>\r\na-one.eml\r\n")));
    EXPECT_TRUE(dialogs.questions[2].text.startsWith(QStringLiteral("【ファイル名】<3>\r\nb-two.EML\r\n")));
    // Each mbox message is asked about under the mbox's base name plus a six-digit sequence number
    // and ".eml". The count keeps falling across the file boundary.
    EXPECT_TRUE(dialogs.questions[3].text.startsWith(QStringLiteral("【ファイル名】<2>\r\nc-000001.eml\r\n")));
    EXPECT_TRUE(dialogs.questions[4].text.startsWith(QStringLiteral("【ファイル名】<1>\r\nc-000002.eml\r\n")));
    EXPECT_EQ(dialogs.shownAtQuestion, (QStringList{QStringLiteral("one"), QStringLiteral("one"), QStringLiteral("two"),
                                                    QStringLiteral("three"), QStringLiteral("four")}));
    EXPECT_EQ(registered(), (QStringList{QStringLiteral("one"), QStringLiteral("three"), QStringLiteral("four")}));

    // Only the questions are cleared. The messages list was shown empty above, so the next check
    // sees just the new message.
    dialogs.questions.clear();
    import.DropFolders({home.path() + QStringLiteral("/dropped/sub/notes.txt")});
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("メールファイルではありません")});
    EXPECT_TRUE(dialogs.questions.empty());
}

// Two mbox files of one name, as two clients' "Inbox" exports without an
// extension: every message of both is stored, none in place of another.
TEST_F(ImportTest, DroppedMboxFilesOfOneNameEachKeepTheirMessages) {
    // Two folders each hold an extensionless file named "Inbox" with two messages. The counter
    // orders them first-1, first-2, second-1, second-2.
    QStringList mboxes;
    for (const QString& client : {QStringLiteral("first"), QStringLiteral("second")}) {
        QDir().mkpath(home.path() + u'/' + client);
        mboxes << home.path() + u'/' + client + QStringLiteral("/Inbox");
        const QByteArray first = mailText(client + QStringLiteral("-1"));
        const QByteArray second = mailText(client + QStringLiteral("-2"));
        writeAll(mboxes.last(),
                 "From a@x Wed May  1 10:00:00 2024\n" + first + "\nFrom a@x Wed May  1 10:01:00 2024\n" + second);
    }
    // One yes answer suffices because the batch question covers all four messages.
    dialogs.yesNoAnswers = {true};
    import.DropFolders(mboxes);

    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.questions.size(), 1u);
    // All four are stored. The split copies of the two equally named mboxes do not overwrite one
    // another.
    EXPECT_EQ(registered(), (QStringList{QStringLiteral("first-1"), QStringLiteral("first-2"),
                                         QStringLiteral("second-1"), QStringLiteral("second-2")}));
}

// The refused .txt does not count. The mail after it is asked about alone with count 1, and no
// batch question comes first.
TEST_F(ImportTest, RefusedTextFileThenMailAsksOnceWithCountOne) {
    // Filter index 0 is chosen here. The files are a .txt and an .eml.
    dialogs.openAnswers.push_back({{mail(QStringLiteral("notes"), QStringLiteral(".txt")), mail(QStringLiteral("real"))}, 0});
    dialogs.yesNoAnswers = {true};
    import.MessageOpenExecute();

    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("メールファイルではありません")});
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].text.startsWith(QStringLiteral("【ファイル名】<1>\r\nreal.eml\r\n")));
    EXPECT_EQ(registered(), QStringList{QStringLiteral("real")});
}

// A single chosen file is only shown, not asked about or stored. The dialog is opened with the
// saved folder and filter, and both are then saved from the answer.
TEST_F(ImportTest, SingleFileIsOnlyShownAndTheDialogIsRemembered) {
    settings.MLRead_Path = QStringLiteral("/old");
    settings.MLFilterIdx = 4;
    const QString file = mail(QStringLiteral("single"));
    dialogs.openAnswers.push_back({{file}, 1});
    import.MessageOpenExecute();

    ASSERT_EQ(dialogs.openRequests.size(), 1u);
    const FileDialogRequest& request = dialogs.openRequests[0];
    // The open dialog allows several files to be selected.
    EXPECT_TRUE(request.multiple);
    EXPECT_EQ(request.folder, QStringLiteral("/old"));
    EXPECT_EQ(request.filterIndex, 4);
    // The filter list is joined with '|' so that order and text are compared in one check.
    EXPECT_EQ(request.filters.join(u'|'),
              QStringLiteral("テキストファイル (*.txt)|E-Mailファイル(*.eml)|Outlook-Msgファイル(*.msg)|"
                             "ASCファイル(*.asc)|DATファイル(*.dat)|全てのファイル(*.*)"));
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_TRUE(registered().isEmpty());
    // The shown file is not stored, so registering it by hand and saving it are both offered.
    EXPECT_TRUE(commands.isEnabled(Command::DBUpdate));
    EXPECT_TRUE(commands.isEnabled(Command::MessageSave));
    EXPECT_EQ(settings.MLFilterIdx, 1);
    // The folder of the chosen file replaces the saved one. The fixture writes mails into home.
    EXPECT_EQ(settings.MLRead_Path, home.path());
}

// Cancelling the open dialog clears the view, closes the list and clears the backup toggle,
// whatever was on screen before.
TEST_F(ImportTest, CancelledDialogLeavesTheViewClearedAndTheListClosed) {
    // This toggles DBBackup on, so the check after the cancel shows that the cancel turned it off.
    views.DBBackupExecute();
    // An empty answer stands for a cancelled dialog.
    dialogs.openAnswers.push_back({});
    import.MessageOpenExecute();
    EXPECT_FALSE(commands.isChecked(Command::DBBackup));

    // A mail is put on screen and the list opened first, so the cancel has something to clear.
    presenter.ReadEmlFile(mail(QStringLiteral("before")));
    views.DBConnectExecute();
    ASSERT_TRUE(views.archiveOpen());
    dialogs.openAnswers.push_back({});
    dialogs.statusTexts.clear();
    import.MessageOpenExecute();
    EXPECT_TRUE(view.record.Message_Subject.isEmpty());
    EXPECT_FALSE(views.archiveOpen());
    EXPECT_FALSE(views.mode().test(MainWindowMode::ArchiveOpen));
    // The first status text after the cancel is empty, which blanks the status line.
    EXPECT_EQ(dialogs.statusTexts.value(0), QString());
    EXPECT_TRUE(registered().isEmpty());
}

// A .msg item is first copied into the mail copy folder, and the copy, not the original, is handed
// to the item reader.
TEST_F(ImportTest, OutlookItemIsCopiedToTheWorkFolderThenRead) {
    const QString item = writeMail(QStringLiteral("item.msg"), "not really an Outlook item");
    // The copy folder path is joined with no separator, so mailCopyFolder() ends with one.
    const QString copy = folders.mailCopyFolder() + QStringLiteral("item.msg");
    import.openFiles({item});
    // The reader says why the copy is no item, and nothing can be registered.
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The built-in reader rejects the bytes. Its message starts with the reader's own "not an
    // item" text.
    EXPECT_TRUE(dialogs.messages[0].startsWith(QString::fromUtf8(msgtext::kNotAnItem))) << dialogs.messages[0].toStdString();
    // The copy is byte for byte the original, even though reading it failed.
    EXPECT_EQ(readAll(copy), QByteArray("not really an Outlook item"));
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate));

    QStringList readItems;
    // A stub reader records each path and reports success, so the rest of the open path runs.
    shown.setMsgReader([&](const QString& path) {
        readItems << path;
        return true;
    });
    import.openFiles({item});
    // The reader received the work copy's path, and that copy is what is shown and offered for
    // registration.
    EXPECT_EQ(readItems, QStringList{copy});
    EXPECT_EQ(shown.file(), copy);
    EXPECT_TRUE(commands.isEnabled(Command::DBUpdate));
}

// Each dropped item carries a name, a device and an announced size. A null device stands for an
// item whose data cannot be read.
TEST_F(ImportTest, DroppedItemsGoThroughTheWorkFolder) {
    QBuffer first, broken, second;
    const QByteArray one = mailText(QStringLiteral("d1"));
    const QByteArray two = mailText(QStringLiteral("d2"));
    first.setData(one);
    second.setData(two);
    for (QBuffer* b : {&first, &second}) b->open(QIODevice::ReadOnly);
    // The answers are: batch no, d1 yes, d2 yes. The broken item gets no question.
    dialogs.yesNoAnswers = {false, true, true};
    import.DropEmptyTarget1Drop({{QStringLiteral("../../d1.eml"), &first, one.size()},
                                 {QStringLiteral("gone.eml"), nullptr, 0},
                                 {QStringLiteral("d2.EML"), &second, two.size()}});

    // The unreadable item gives one message, and the drop continues with the next item.
    EXPECT_EQ(dialogs.messages, QStringList{readingtext::MailUnreadable});
    // The directory parts of "../../d1.eml" are dropped, so the copy lands in the copy folder
    // under its base name.
    EXPECT_EQ(readAll(folders.mailCopyFolder() + QStringLiteral("d1.eml")), one);
    EXPECT_EQ(shown.file(), folders.mailCopyFolder() + QStringLiteral("d2.EML"));
    ASSERT_EQ(dialogs.questions.size(), 3u);
    // The broken item still counts in the total: d1 is asked with 3 and d2 with 1.
    EXPECT_TRUE(dialogs.questions[1].text.startsWith(QStringLiteral("【ファイル名】<3>\r\nd1.eml\r\n")));
    EXPECT_TRUE(dialogs.questions[2].text.startsWith(QStringLiteral("【ファイル名】<1>\r\nd2.EML\r\n")));
    EXPECT_EQ(registered(), (QStringList{QStringLiteral("d1"), QStringLiteral("d2")}));
    EXPECT_TRUE(views.bodyViewVisible());
    EXPECT_EQ(shown.source(), MessageSource::Drop);
}

// A non-mail item ends the whole drop. Items after it are neither copied, shown nor asked about.
TEST_F(ImportTest, DropStopsAtTheFirstItemThatIsNoMail) {
    QBuffer text, mailItem;
    text.setData("plain");
    mailItem.setData("Subject: later\r\n\r\nz\r\n");
    for (QBuffer* b : {&text, &mailItem}) b->open(QIODevice::ReadOnly);
    import.DropEmptyTarget1Drop({{QStringLiteral("a.txt"), &text, 5}, {QStringLiteral("b.eml"), &mailItem, 20}});
    EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("メールファイルではありません")});
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_FALSE(QFile::exists(folders.mailCopyFolder() + QStringLiteral("b.eml")));
    EXPECT_TRUE(view.record.Message_Subject.isEmpty());
}

// Counts the chunks written, and lets reads return less than asked.
class CountingDevice : public QBuffer {
public:
    // Length of each writeData call, in order. These are the chunk sizes the copy produced.
    QList<qint64> writes;
    // Upper bound on bytes returned by one read. It defaults to 2^30, which none of the cases here
    // reach.
    qint64 readLimit = 1 << 30;

protected:
    // Each call is recorded before QBuffer stores the data, so writes holds the length of every
    // call the copy made.
    qint64 writeData(const char* data, qint64 len) override {
        writes << len;
        return QBuffer::writeData(data, len);
    }
    // Short reads are simulated by passing on at most readLimit bytes per call.
    qint64 readData(char* data, qint64 maxlen) override { return QBuffer::readData(data, std::min(maxlen, readLimit)); }
};

TEST(DropCopy, ChunksOfAtMost131072Bytes) {
    // Each case gives the source size, the count passed as announced, the read cap, and the
    // expected sizes of the writes.
    const struct {
        qint64 size, announced, readLimit;
        QList<qint64> writes;
    } cases[] = {
        {131072, 131072, 1 << 30, {131072}},
        {131073, 131073, 1 << 30, {131072, 1}},
        {300000, 300000, 50000, {131072, 131072, 37856}},  // short reads fill a chunk first
        {1000, 5000, 1 << 30, {1000}},                       // the stream ends early
        {5000, 1000, 1 << 30, {1000}},                       // only the announced bytes
        {0, 0, 1 << 30, {}},
    };
    for (const auto& c : cases) {
        CountingDevice in, out;
        QByteArray data(static_cast<qsizetype>(c.size), '\0');
        // A repeating byte pattern, so bytes copied to the wrong offset would show in the data
        // comparison.
        for (qsizetype i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
        in.setData(data);
        in.readLimit = c.readLimit;
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        // Copies at most announced bytes and returns how many were actually written.
        const qint64 copied = copyInChunks(in, out, c.announced);
        EXPECT_EQ(out.writes, c.writes) << c.size << " " << c.announced;
        // The copy stops at whichever comes first, the end of the stream or the announced size:
        // min(1000, 5000) and min(5000, 1000) both give 1000.
        EXPECT_EQ(copied, std::min(c.size, c.announced));
        // The output holds exactly the first copied bytes of the source, in order.
        EXPECT_EQ(out.data(), data.left(static_cast<qsizetype>(copied)));
    }
}

}  // namespace
}  // namespace korvessa::test
