// Show, export, delete and save on the list's current row, and registration
// of the message on screen, run by the window's core over a real archive.
#include "archive/ArchiveMessages.h"
#include "archive/ArchiveTable.h"
#include "archive/ExportName.h"
#include "archive/MessageFetch.h"
#include "mailread/ReadingTexts.h"
#include "session/MessageCommands.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/session/MessageViewFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Fixture with one stored message in a real archive and the list already open. Tests choose the
// row a command acts on by setting currentRow.
class RowCommands : public MessageViewFixture {
protected:
    void SetUp() override {
        // A failed archive creation stops the test and shows the creation error.
        ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
        // Folder into which stored messages are fetched as files before they are read.
        workFolder = folders.workFolder();
        source = korvessa::test::writeMail(archive.folder(), QStringLiteral("abc.eml"), QStringLiteral("<m1@example.jp>"),
                                           QStringLiteral("Wed, 01 May 2024 13:45:00 +0900"), QStringLiteral("見積書"));
        // The message is stored directly with the registrar before the session is attached, so it
        // is in the list the connect below opens.
        ASSERT_FALSE(MessageRegistrar(archive.db()).registerMessage(readForRegistration(source)).failed());
        // The row provider reads currentRow each time, so tests can change it between commands.
        session.attachArchive(archive.dataModule(), [this] { return currentRow; });
        views.DBConnectExecute();
        ASSERT_TRUE(table().isOpen());
        ASSERT_TRUE(commands.isEnabled(Command::DispMsgDat));
        // Status texts from connecting are dropped, so tests check only their own.
        dialogs.statusTexts.clear();
    }

    // The list's table in the archive's data module. The tests read fields and keys by row from
    // it.
    ArchiveTable& table() { return archive.dataModule().FDTbl1(); }
    MessageCommands& rowCommands() { return session.messageCommands(); }

    TestArchive archive;
    int currentRow = 0;
    QString workFolder;
    QString source;
    // Reference into the fixture's settings, so changes made by commands show here.
    ParameterTable& parameters = settings.parameters;
};

// Showing a stored row writes its raw bytes to the work folder, reads that file, and then deletes
// it. shown.file() still names the deleted copy.
TEST_F(RowCommands, ShowFetchesTheStoredFileReadsItAndRemovesTheCopy) {
    ASSERT_TRUE(commands.execute(Command::DispMsgDat));
    const QString copy = workFolder + QStringLiteral("abc.eml");
    EXPECT_EQ(view.record.Message_Subject, QStringLiteral("見積書"));
    EXPECT_EQ(dialogs.statusTexts.first(), archivetext::Loading);
    EXPECT_TRUE(views.mode().test(MainWindowMode::ArchiveMessageShown));
    EXPECT_TRUE(commands.isEnabled(Command::MessageSave));
    // The shown message is already stored, so registering it is not offered.
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate));
    EXPECT_EQ(shown.source(), MessageSource::Archive);
    EXPECT_EQ(shown.file(), copy);
    EXPECT_EQ(shown.archiveKey()->Message_ID, QStringLiteral("<m1@example.jp>"));
    EXPECT_FALSE(QFile::exists(copy));

    // The same message again: it is on screen already.
    dialogs.statusTexts.clear();
    // Showing the same key a second time skips the fetch, so no loading status appears.
    ASSERT_TRUE(commands.execute(Command::DispMsgDat));
    EXPECT_TRUE(dialogs.statusTexts.isEmpty());
}

// Stored messages are told apart by their whole key: one without a
// Message-ID (while nothing is on screen, whose ID field is empty too) and
// one ID at a second date are messages of their own.
TEST_F(RowCommands, ShowFetchesEveryStoredMessageByItsWholeKey) {
    // Two more messages are stored: the same Message-ID at a later date, and one with an empty ID.
    MessageRegistrar registrar(archive.db());
    ASSERT_FALSE(registrar
                     .registerMessage(readForRegistration(korvessa::test::writeMail(
                         archive.folder(), QStringLiteral("again.eml"), QStringLiteral("<m1@example.jp>"),
                         QStringLiteral("Thu, 02 May 2024 09:00:00 +0900"), QStringLiteral("再送"))))
                     .failed());
    ASSERT_FALSE(registrar
                     .registerMessage(readForRegistration(korvessa::test::writeMail(
                         archive.folder(), QStringLiteral("noid.eml"), QString(),
                         QStringLiteral("Fri, 03 May 2024 08:00:00 +0900"), QStringLiteral("IDなし"))))
                     .failed());
    // The list is reopened so that it holds the three rows.
    table().close();
    ASSERT_TRUE(table().tryOpen());
    std::map<QString, int> rowOf;
    // Rows are mapped by subject because the list's row order is not assumed.
    for (int row = 0; row < 3; ++row) rowOf[table().fieldAt(row, QStringLiteral("MESSAGE_SUBJECT")).toString()] = row;
    ASSERT_EQ(rowOf.size(), 3u);

    for (const QString& subject : {QStringLiteral("IDなし"), QStringLiteral("見積書"), QStringLiteral("再送")}) {
        SCOPED_TRACE(subject.toStdString());
        // The row provider returns this value, so the show command acts on that row.
        currentRow = rowOf.at(subject);
        ASSERT_TRUE(commands.execute(Command::DispMsgDat));
        EXPECT_EQ(view.record.Message_Subject, subject);
        EXPECT_EQ(shown.source(), MessageSource::Archive);
    }
}

// A stored name with a non-mail extension is refused before any copy is written, and nothing is
// shown.
TEST_F(RowCommands, ShowRefusesAStoredFileThatIsNoMail) {
    QSqlQuery q(archive.db());
    // Every raw row is renamed, and there is only the one row.
    ASSERT_TRUE(q.exec("update Message_DatTBL set Message_FileName = 'note.TXT', Message_FileExt = '.TXT'"));
    rowCommands().DispMsgDatExecute();
    EXPECT_EQ(dialogs.messages, QStringList{readingtext::NotAMailFile});
    EXPECT_TRUE(view.record.Message_Subject.isEmpty());
    EXPECT_EQ(shown.source(), MessageSource::None);
    EXPECT_FALSE(QFile::exists(workFolder + "note.TXT"));
}

// With the raw row gone the index row still gives a key, but the fetch fails and leaves the work
// folder empty.
TEST_F(RowCommands, FetchOfAMissingRawRowFailsWithoutWriting) {
    QSqlQuery q(archive.db());
    ASSERT_TRUE(q.exec("delete from Message_DatTBL"));
    const std::optional<ArchiveKey> key = table().keyAt(0);
    ASSERT_TRUE(key);
    EXPECT_FALSE(FetchMsgDat(archive.db(), *key, workFolder, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Only the text before the first colon of WorkCopyUnwritable is compared.
    EXPECT_TRUE(dialogs.messages[0].startsWith(archivetext::WorkCopyUnwritable.section(u':', 0, 0))) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(QDir(workFolder).isEmpty());
}

TEST_F(RowCommands, FetchFromAClosedDatabaseAsksForTheDatabaseFile) {
    // The key is taken while the database is still connected, since the list is read here.
    const std::optional<ArchiveKey> key = table().keyAt(0);
    archive.dataModule().disconnect();
    // Fetching through a disconnected database fails, and the message ends with the request to set
    // the database file.
    EXPECT_FALSE(FetchMsgDat(archive.db(), *key, workFolder, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].endsWith("\r\n" + archivetext::SetDatabaseFile));
}

// Export proposes a name from the template, the subject and the date, and copies the stored bytes
// to the chosen path.
TEST_F(RowCommands, ExportProposesTheTemplateNameAndCopiesTheBytes) {
    settings.Korvessa_Path = archive.folder() + QStringLiteral("/out/");
    QDir().mkpath(settings.Korvessa_Path);
    // The chosen path has no extension, so the dialog's default one is appended.
    const QString chosen = settings.Korvessa_Path + QStringLiteral("見積書_202405011345");
    dialogs.saveAnswers = {chosen};
    ASSERT_TRUE(commands.execute(Command::ExprtMsgFile));
    EXPECT_EQ(parameters.value("ExpFileName"), kDefaultExportTemplate) << "Dummy Data replaced";
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    const FileDialogRequest& request = dialogs.saveRequests[0];
    // The default template is filled with the subject and the date written as yyyyMMddhhmm:
    // 2024-05-01 13:45 gives 202405011345.
    EXPECT_EQ(request.fileName, QStringLiteral("見積書_202405011345.eml"));
    EXPECT_EQ(request.filters, QStringList{"emlファイル (*.eml)"});
    // The dialog folder is the export path without its trailing separator. The saved path keeps
    // it, as checked below.
    EXPECT_EQ(request.folder, archive.folder() + QStringLiteral("/out"));
    EXPECT_EQ(readAll(chosen + ".eml"), readAll(source)) << "the default extension is added";
    EXPECT_EQ(dialogs.statusTexts, QStringList{archivetext::Saved});
    // The fetched work copy is removed after the export.
    EXPECT_FALSE(QFile::exists(workFolder + "abc.eml"));
    EXPECT_EQ(settings.Korvessa_Path, archive.folder() + QStringLiteral("/out/"));
}

TEST_F(RowCommands, ExportCopyFailureIsReportedAndLeavesTheTargetAlone) {
    // The target folder does not exist, so the copy fails.
    dialogs.saveAnswers = {archive.folder() + QStringLiteral("/no-such-folder/x.eml")};
    rowCommands().ExprtMsgFileExecute();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The failure is reported in a message, and the fetched copy is still removed.
    EXPECT_TRUE(dialogs.messages[0].startsWith("Error executing copyFile ")) << dialogs.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(workFolder + "abc.eml"));
}

TEST(ExportName, LongSubjectsAreCutToOneFileNameKeepingTheExtension) {
    const QDateTime date(QDate(2024, 5, 1), QTime(13, 45, 30));
    // 199 characters: 83 of three UTF-8 bytes (249), then an emoji that
    // would cross the 251 bytes left beside ".eml", then more.
    const QString subject = QString(83, QChar(0x898B)) + QStringLiteral("😀") + QString(115, QChar(0x7A4D));
    // The subject's UTF-8 bytes are cut so that they fit beside ".eml". Whole characters are kept,
    // and everything from the first one that does not fit is dropped.
    const QString name = proposedExportName("[Subject]_[DateTime]", subject, date, "abc.eml");
    EXPECT_EQ(name, QString(83, QChar(0x898B)) + ".eml");
    // 83 * 3 = 249 subject bytes plus 4 for ".eml" gives 253. Adding the 4-byte emoji would give
    // 253 subject bytes, more than the 251 allowed.
    EXPECT_EQ(name.toUtf8().size(), 253);
}

// The cases cover token substitution and unsafe characters; the stored name's last extension is
// appended.
TEST(ExportName, TemplatesAndFilters) {
    const QDateTime date(QDate(2024, 5, 1), QTime(13, 45, 30));
    const struct {
        const char* pattern;
        const char* subject;
        const char* stored;
        const char* expected;
    } names[] = {
        {"[Subject]_[DateTime]", "見積書", "abc.eml", "見積書_202405011345.eml"},
        {"[Date]-[subject]", "見積書", "abc.eml", "20240501-見積書.eml"},
        {"[datetime]", "見積書", "abc.eml", "[datetime].eml"},
        {"[SUBJECT]", "a/b: [Date] [DateTime]", "noext", "a_b: 20240501 202405011345"},
        {"[Subject]", "../../escaped", "abc.eml", ".._.._escaped.eml"},
        {"[Subject]", "見積 1/2", "abc.eml", "見積 1_2.eml"},
        {"[Subject]", "..", "noext", "__"},
        {"[Subject]_[Date]", "tab\there\r\n", "abc.eml", "tab_here___20240501.eml"},
        {"x[Subject]x[Subject]", "s", "a.b.msg", "xsxs.msg"},
    };
    for (const auto& n : names)
        EXPECT_EQ(proposedExportName(n.pattern, QString::fromUtf8(n.subject), date, n.stored), QString::fromUtf8(n.expected))
            << n.pattern;
    const struct {
        const char* ext;
        const char* filter;
        const char* defaultExtension;
    } filters[] = {{".eml", "emlファイル (*.eml)", "eml"},
                   {".MSG", "msgファイル (*.msg)", "MSG"},
                   {".txt", "textファイル (*.txt)", "txt"},
                   {"", "textファイル (*.txt)", ""}};
    for (const auto& f : filters) {
        const ExportFilter filter = exportFilterFor(f.ext);
        EXPECT_EQ(filter.filter, QString::fromUtf8(f.filter)) << f.ext;
        EXPECT_EQ(filter.defaultExtension, f.defaultExtension) << f.ext;
    }
}

// The question lists subject, date and sender. A "no" only sets a status, and a "yes" removes the
// index row and the raw row and reopens the list.
TEST_F(RowCommands, DeleteAsksThenRemovesBothRowsAndReopens) {
    const QString question = deleteQuestion("見積書", QDateTime(QDate(2024, 5, 1), QTime(13, 45)), "山田 太郎");
    EXPECT_EQ(question, QStringLiteral("【件名】：見積書\r\n【日時】：2024/05/01 13:45:00\r\n【送信者】：山田 太郎\r\n"
                                       "このメールデータを削除しますか?"));
    // The answers are no, then yes, one for each of the two delete commands.
    dialogs.yesNoAnswers = {false, true};
    ASSERT_TRUE(commands.execute(Command::DelMsgDat));
    EXPECT_EQ(dialogs.statusTexts, QStringList{archivetext::DeleteCancelled});
    EXPECT_EQ(archive.count("MAIL_VIEW"), 1);
    EXPECT_TRUE(views.mode().test(MainWindowMode::ArchiveMessageShown));

    ASSERT_TRUE(commands.execute(Command::DelMsgDat));
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[1].text, question);
    // The delete question defaults to yes.
    EXPECT_TRUE(dialogs.questions[1].defaultYes);
    EXPECT_EQ(dialogs.statusTexts.last(), archivetext::Deleted);
    EXPECT_EQ(archive.count("Message_IdxTbl"), 0);
    EXPECT_EQ(archive.count("Message_DatTBL"), 0);
    EXPECT_TRUE(table().isOpen());
    // With no rows left, every command that needs a current row is disabled.
    for (Command c : {Command::DBSelect, Command::DispMsgDat, Command::DelMsgDat, Command::ExprtMsgFile,
                      Command::SetListFontSize})
        EXPECT_FALSE(commands.isEnabled(c)) << "the list is empty now";
}

// A missing raw row does not stop the delete. The index row is still removed and the status
// reports it.
TEST_F(RowCommands, DeleteOfARowWithoutStoredFileStillRemovesTheIndexRow) {
    QSqlQuery q(archive.db());
    ASSERT_TRUE(q.exec("delete from Message_DatTBL"));
    dialogs.yesNoAnswers = {true};
    rowCommands().DelMsgDatExecute();
    EXPECT_EQ(dialogs.statusTexts.last(), archivetext::Deleted);
    EXPECT_EQ(archive.count("MAIL_VIEW"), 0);
}

// When the second delete fails, both rows are kept and the error is shown with the delete-failed
// text.
TEST_F(RowCommands, DeleteThatTheArchiveRefusesHalfwayKeepsBothRows) {
    // The raw row goes first; the index row's delete is then refused.
    QSqlQuery q(archive.db());
    // The trigger raises this exception whenever an index row is about to be deleted.
    ASSERT_TRUE(q.exec("create exception KEEP_INDEX 'index rows are kept'"));
    ASSERT_TRUE(q.exec("create trigger KEEP_INDEX_ROWS for Message_IdxTbl before delete as "
                       "begin exception KEEP_INDEX; end"));
    dialogs.yesNoAnswers = {true};
    rowCommands().DelMsgDatExecute();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("index rows are kept")) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].endsWith("\r\n" + archivetext::DeleteFailed));
    EXPECT_EQ(archive.count("Message_IdxTbl"), 1);
    EXPECT_EQ(archive.count("Message_DatTBL"), 1) << "the raw row's delete was undone with the unit";
    // The list is still open and usable after the failure.
    EXPECT_TRUE(table().isOpen());
    EXPECT_TRUE(commands.isEnabled(Command::DispMsgDat));
}

// When an archived message is shown, Save runs the export with its proposed template name.
TEST_F(RowCommands, SaveBecomesExportOnceAnArchivedMessageWasShown) {
    views.mode().set(MainWindowMode::ArchiveMessageShown);
    commands.setEnabled(Command::MessageSave, true);
    // An empty answer is a cancelled dialog, so nothing is written.
    dialogs.saveAnswers = {QString()};  // cancelled
    ASSERT_TRUE(commands.execute(Command::MessageSave));
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, QStringLiteral("見積書_202405011345.eml"));
}

// Save first proposes and copies the file that was read last. When that file is gone, the view's
// raw text is written instead.
TEST_F(RowCommands, SaveCopiesTheFileReadLastOrWritesTheRawText) {
    const QString opened = archive.folder() + "/opened.eml";
    QFile::copy(source, opened);
    import.openFiles({opened});
    const QString out = archive.folder() + QStringLiteral("/saved/");
    QDir().mkpath(out);
    dialogs.saveAnswers = {out + "copy.eml", out + "raw.txt"};
    ASSERT_TRUE(commands.execute(Command::MessageSave));
    // The proposed name is the opened file's own name.
    EXPECT_EQ(dialogs.saveRequests[0].fileName, "opened.eml");
    EXPECT_EQ(readAll(out + "copy.eml"), readAll(source));
    // The chosen folder, with its trailing separator, becomes the saved path.
    EXPECT_EQ(settings.Korvessa_Path, out);

    // The file read is gone: the raw text the view holds is written instead.
    QFile::remove(opened);
    ASSERT_TRUE(commands.execute(Command::MessageSave));
    // The raw text keeps the header lines as read, with CRLF line ends.
    EXPECT_TRUE(readAll(out + "raw.txt").contains("Subject: 見積書\r\n"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// A mail opened from disk is on screen; then a different, stored message is
// shown from the list. Registering now must not store the opened file under
// the stored message's key.
TEST_F(RowCommands, StoredMessageShownFromTheListIsNeverRegisteredOverWithAnotherFile) {
    // A second mail with its own Message-ID is opened from disk, so it is offered for
    // registration.
    const QString other = korvessa::test::writeMail(home.path(), QStringLiteral("other.eml"), QStringLiteral("<m2@example.jp>"),
                                                    QStringLiteral("Thu, 02 May 2024 09:00:00 +0900"), QStringLiteral("別件"));
    import.openFiles({other});
    EXPECT_TRUE(commands.isEnabled(Command::DBUpdate));
    EXPECT_EQ(shown.file(), other);

    views.DBConnectExecute();
    ASSERT_TRUE(views.archiveOpen());
    EXPECT_EQ(view.record.Message_Subject, QStringLiteral("別件")) << "opening the list keeps the mail on screen";
    // The double click acts on row 0, the stored message, and replaces the opened mail on screen.
    rowCommands().DBGrid1DblClick();
    EXPECT_EQ(view.record.Message_Subject, QStringLiteral("見積書"));
    EXPECT_EQ(shown.source(), MessageSource::Archive);
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate));
    // The disabled command is not run through the command table.
    EXPECT_FALSE(commands.execute(Command::DBUpdate));
    // Calling the handler directly must not register either.
    rowCommands().DBUpdateExecute();

    // Still one index row, and the stored bytes and subject are those of the original file.
    EXPECT_EQ(archive.count("Message_IdxTbl"), 1);
    EXPECT_EQ(archive.storedBytes(QStringLiteral("<m1@example.jp>")), readAll(source));
    EXPECT_EQ(table().fieldAt(0, QStringLiteral("MESSAGE_SUBJECT")).toString(), QStringLiteral("見積書"));
    EXPECT_FALSE(dialogs.statusTexts.contains(archivetext::Registered));
}

// Every way a message reaches the screen, in turn: what is shown, where it
// came from, and whether "DB更新" offers it.
TEST_F(RowCommands, EveryPathThatShowsAMessageGoesThroughTheMessageOnScreen) {
    const QString opened = korvessa::test::writeMail(home.path(), QStringLiteral("opened.eml"), QStringLiteral("<m3@example.jp>"),
                                                     QStringLiteral("Fri, 03 May 2024 09:00:00 +0900"), QStringLiteral("開いた"));
    // Each step has a label for failures, an action, the expected subject and source, and whether
    // DBUpdate should then be enabled.
    struct Step {
        const char* path;
        std::function<void()> act;
        const char* subject;
        MessageSource source;
        bool offered;
    };
    // The buffer holds the opened file's bytes, so the drop shows the same mail.
    QBuffer dropped;
    dropped.setData(readAll(opened));
    dropped.open(QIODevice::ReadOnly);
    // The steps run in order on shared state. Each list step opens the list itself before acting.
    const Step steps[] = {
        {"open dialog", [&] { dialogs.openAnswers.push_back({{opened}, 1}); commands.execute(Command::MessageOpen); },
         "開いた", MessageSource::DiskFile, true},
        {"list double click", [&] { views.DBConnectExecute(); rowCommands().DBGrid1DblClick(); }, "見積書",
         MessageSource::Archive, false},
        {"command line or second start", [&] { import.openFiles({opened}); }, "開いた", MessageSource::DiskFile, true},
        {"pop-up show", [&] { views.DBConnectExecute(); commands.execute(Command::DispMsgDat); }, "見積書",
         MessageSource::Archive, false},
        {"drop", [&] { import.DropEmptyTarget1Drop({{QStringLiteral("dropped.eml"), &dropped, dropped.size()}}); },
         "開いた", MessageSource::Drop, true},
    };
    // Each step is checked right after it runs, and every check is labelled with the step's path.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(view.record.Message_Subject, QString::fromUtf8(step.subject)) << step.path;
        EXPECT_EQ(shown.source(), step.source) << step.path;
        EXPECT_EQ(commands.isEnabled(Command::DBUpdate), step.offered) << step.path;
    }
    // The dropped copy is what registration stores.
    ASSERT_TRUE(commands.execute(Command::DBUpdate));
    EXPECT_EQ(archive.storedBytes(QStringLiteral("<m3@example.jp>")), readAll(opened));
    // The shown file is the drop's copy in the mail copy folder, not the original on disk.
    EXPECT_EQ(shown.file(), folders.mailCopyFolder() + QStringLiteral("dropped.eml"));
    // Once the message is stored, registration is no longer offered.
    EXPECT_FALSE(commands.isEnabled(Command::DBUpdate));
}

}  // namespace
