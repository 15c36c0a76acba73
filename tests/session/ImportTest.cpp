// The import loop: the open command, files handed over by the desktop, and
// drops, with their questions, counts and registrations.
#include "mailread/DropCopy.h"
#include "mailread/MailImport.h"
#include "tests/mailread/MessageViewFixture.h"

#include <QBuffer>

namespace korvessa::test {
namespace {

// Remembers which mail was on screen when each question was asked.
class WatchingDialogs : public ScriptedDialogs {
public:
    explicit WatchingDialogs(const MessageView& view) : view_(view) {}
    QStringList shownAtQuestion;
    bool askYesNo(const QString& text, bool defaultYes) override {
        shownAtQuestion << view_.record.Message_Subject;
        return ScriptedDialogs::askYesNo(text, defaultYes);
    }

private:
    const MessageView& view_;
};

class ImportTest : public MessageViewFixture {
protected:
    ImportTest() {
        // Registration as the archive does it: the shown record is stored
        // and the command disables itself.
        commands.setHandler(Command::DBUpdate, [this] {
            registered << view.record.Message_Subject;
            commands.setEnabled(Command::DBUpdate, false);
        });
    }

    QString mail(const QString& subject, const QString& suffix = QStringLiteral(".eml")) {
        return writeMail(subject + suffix, "Subject: " + subject.toUtf8() +
                                               "\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nbody\r\n");
    }

    WatchingDialogs asker{view};
    MailImport import{views, presenter, view, settings, folders, asker};
    QStringList registered;
};

TEST_F(ImportTest, BatchAnswerYesRegistersAllThree) {
    const QStringList files{mail(QStringLiteral("one")), mail(QStringLiteral("two")), mail(QStringLiteral("three"))};
    asker.openAnswers.push_back({files, 1});
    asker.yesNoAnswers = {true};
    import.MessageOpenExecute();

    EXPECT_EQ(registered, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].text,
              QStringLiteral("メールデータを確認せずに一括処理しますか? \r\n[はい]:一括処理\r\n[いいえ]：確認処理"));
    EXPECT_FALSE(asker.questions[0].defaultYes);
    EXPECT_EQ(view.record.Message_Subject, QStringLiteral("three"));
    EXPECT_EQ(import.MessageFile(), files[2]);
    EXPECT_TRUE(import.awk_MessageFile().isEmpty());
}

TEST_F(ImportTest, EachFileAskedWhileShownWithCountsThreeTwoOne) {
    const QStringList files{mail(QStringLiteral("one")), mail(QStringLiteral("two")), mail(QStringLiteral("three"))};
    asker.openAnswers.push_back({files, 1});
    asker.yesNoAnswers = {false, true, false, true};
    import.MessageOpenExecute();

    ASSERT_EQ(asker.questions.size(), 4u);
    EXPECT_EQ(asker.questions[1].text,
              QStringLiteral("【ファイル名】<3>\r\none.eml\r\nこのメールデータをDB登録しますか?"));
    EXPECT_TRUE(asker.questions[1].defaultYes);
    EXPECT_TRUE(asker.questions[2].text.startsWith(QStringLiteral("【ファイル名】<2>\r\ntwo.eml\r\n")));
    EXPECT_TRUE(asker.questions[3].text.startsWith(QStringLiteral("【ファイル名】<1>\r\nthree.eml\r\n")));
    EXPECT_EQ(asker.shownAtQuestion,
              (QStringList{QStringLiteral("one"), QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    EXPECT_EQ(registered, (QStringList{QStringLiteral("one"), QStringLiteral("three")}));
}

TEST_F(ImportTest, RefusedTextFileThenMailAsksOnceWithCountOne) {
    asker.openAnswers.push_back({{mail(QStringLiteral("notes"), QStringLiteral(".txt")), mail(QStringLiteral("real"))}, 0});
    asker.yesNoAnswers = {true};
    import.MessageOpenExecute();

    EXPECT_EQ(asker.messages, QStringList{QStringLiteral("メールファイルではありません")});
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_TRUE(asker.questions[0].text.startsWith(QStringLiteral("【ファイル名】<1>\r\nreal.eml\r\n")));
    EXPECT_EQ(registered, QStringList{QStringLiteral("real")});
}

TEST_F(ImportTest, SingleFileIsOnlyShownAndTheDialogIsRemembered) {
    settings.MLRead_Path = QStringLiteral("/old");
    settings.MLFilterIdx = 4;
    const QString file = mail(QStringLiteral("single"));
    asker.openAnswers.push_back({{file}, 1});
    import.MessageOpenExecute();

    ASSERT_EQ(asker.openRequests.size(), 1u);
    const FileDialogRequest& request = asker.openRequests[0];
    EXPECT_TRUE(request.multiple);
    EXPECT_EQ(request.folder, QStringLiteral("/old"));
    EXPECT_EQ(request.filterIndex, 4);
    EXPECT_EQ(request.filters.join(u'|'),
              QStringLiteral("テキストファイル (*.txt)|E-Mailファイル(*.eml)|Outlook-Msgファイル(*.msg)|"
                             "ASCファイル(*.asc)|DATファイル(*.dat)|全てのファイル(*.*)"));
    EXPECT_TRUE(asker.questions.empty());
    EXPECT_TRUE(registered.isEmpty());
    EXPECT_TRUE(commands.isEnabled(Command::DBUpdate));
    EXPECT_TRUE(commands.isEnabled(Command::MessageSave));
    EXPECT_EQ(settings.MLFilterIdx, 1);
    EXPECT_EQ(settings.MLRead_Path, home.path());
}

TEST_F(ImportTest, CancelledDialogLeavesTheViewClearedAndTheListClosed) {
    views.DBBackupExecute();
    asker.openAnswers.push_back({});
    import.MessageOpenExecute();
    EXPECT_FALSE(commands.isChecked(Command::DBBackup));

    presenter.ReadEmlFile(mail(QStringLiteral("before")));
    views.DBConnectExecute();
    ASSERT_TRUE(list.opened);
    asker.openAnswers.push_back({});
    asker.statusTexts.clear();
    import.MessageOpenExecute();
    EXPECT_TRUE(view.record.Message_Subject.isEmpty());
    EXPECT_FALSE(list.opened);
    EXPECT_FALSE(views.mode().test(MainWindowMode::ArchiveOpen));
    EXPECT_EQ(asker.statusTexts.value(0), QString());
    EXPECT_TRUE(registered.isEmpty());
}

TEST_F(ImportTest, OutlookItemIsCopiedToTheWorkFolderThenRefused) {
    const QString item = writeMail(QStringLiteral("item.msg"), "not really an Outlook item");
    import.openFiles({item});
    EXPECT_EQ(asker.messages, QStringList{kMsgNotReadable});
    EXPECT_EQ(import.awk_MessageFile(), folders.workFolder() + QStringLiteral("item.msg"));
    EXPECT_EQ(readAll(import.awk_MessageFile()), QByteArray("not really an Outlook item"));
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate));

    QStringList readItems;
    import.setMsgReader([&](const QString& path) { readItems << path; });
    import.openFiles({item});
    EXPECT_EQ(readItems, QStringList{import.awk_MessageFile()});
    EXPECT_TRUE(commands.isEnabled(Command::DBUpdate));
}

TEST_F(ImportTest, DroppedItemsGoThroughTheWorkFolder) {
    QBuffer first, broken, second;
    const QByteArray one = "Subject: d1\r\nContent-Type: text/plain\r\n\r\nx\r\n";
    const QByteArray two = "Subject: d2\r\nContent-Type: text/plain\r\n\r\ny\r\n";
    first.setData(one);
    second.setData(two);
    for (QBuffer* b : {&first, &second}) b->open(QIODevice::ReadOnly);
    asker.yesNoAnswers = {false, true, true};
    import.DropEmptyTarget1Drop({{QStringLiteral("../../d1.eml"), &first, one.size()},
                                 {QStringLiteral("gone.eml"), nullptr, 0},
                                 {QStringLiteral("d2.EML"), &second, two.size()}});

    EXPECT_EQ(asker.messages, QStringList{kDropUnreadable});
    EXPECT_EQ(readAll(folders.workFolder() + QStringLiteral("d1.eml")), one);
    EXPECT_EQ(import.awk_MessageFile(), folders.workFolder() + QStringLiteral("d2.EML"));
    ASSERT_EQ(asker.questions.size(), 3u);
    EXPECT_TRUE(asker.questions[1].text.startsWith(QStringLiteral("【ファイル名】<3>\r\nd1.eml\r\n")));
    EXPECT_TRUE(asker.questions[2].text.startsWith(QStringLiteral("【ファイル名】<1>\r\nd2.EML\r\n")));
    EXPECT_EQ(registered, (QStringList{QStringLiteral("d1"), QStringLiteral("d2")}));
    EXPECT_TRUE(views.bodyViewVisible());
    EXPECT_TRUE(import.MessageFile().isEmpty());
}

TEST_F(ImportTest, DropStopsAtTheFirstItemThatIsNoMail) {
    QBuffer text, mailItem;
    text.setData("plain");
    mailItem.setData("Subject: later\r\n\r\nz\r\n");
    for (QBuffer* b : {&text, &mailItem}) b->open(QIODevice::ReadOnly);
    import.DropEmptyTarget1Drop({{QStringLiteral("a.txt"), &text, 5}, {QStringLiteral("b.eml"), &mailItem, 20}});
    EXPECT_EQ(asker.messages, QStringList{QStringLiteral("メールファイルではありません")});
    EXPECT_TRUE(asker.questions.empty());
    EXPECT_FALSE(QFile::exists(folders.workFolder() + QStringLiteral("b.eml")));
    EXPECT_TRUE(view.record.Message_Subject.isEmpty());
}

// Counts the chunks written, and lets reads return less than asked.
class CountingDevice : public QBuffer {
public:
    QList<qint64> writes;
    qint64 readLimit = 1 << 30;

protected:
    qint64 writeData(const char* data, qint64 len) override {
        writes << len;
        return QBuffer::writeData(data, len);
    }
    qint64 readData(char* data, qint64 maxlen) override { return QBuffer::readData(data, std::min(maxlen, readLimit)); }
};

TEST(DropCopy, ChunksOfAtMost131072Bytes) {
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
        for (qsizetype i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
        in.setData(data);
        in.readLimit = c.readLimit;
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        const qint64 copied = copyInChunks(in, out, c.announced);
        EXPECT_EQ(out.writes, c.writes) << c.size << " " << c.announced;
        EXPECT_EQ(copied, std::min(c.size, c.announced));
        EXPECT_EQ(out.data(), data.left(static_cast<qsizetype>(copied)));
    }
}

}  // namespace
}  // namespace korvessa::test
