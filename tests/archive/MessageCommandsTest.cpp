// Show, export, delete and save on the list's current row.
#include "archive/ArchiveMessages.h"
#include "archive/ArchiveTable.h"
#include "archive/ExportName.h"
#include "archive/MessageCommands.h"
#include "archive/MessageFetch.h"
#include "tests/archive/ArchiveTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace korvessa;
using namespace korvessa::test;

namespace {

// Fixture: one mail, abc.eml, subject 見積書, dated 2024-05-01 13:45 +0900, is registered. The table
// is open, the mail_dat work folder exists and list commands are enabled.
class RowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(archive.ready()) << archive.creationError().toStdString();
        workFolder = archive.folder() + QStringLiteral("/mail_dat");
        QDir().mkpath(workFolder);
        source = writeMail(archive.folder(), QStringLiteral("abc.eml"), QStringLiteral("<m1@example.jp>"),
                           QStringLiteral("Wed, 01 May 2024 13:45:00 +0900"), QStringLiteral("見積書"));
        ASSERT_FALSE(MessageRegistrar(archive.db()).registerMessage(readForRegistration(source)).failed());
        ASSERT_TRUE(table().tryOpen());
        state.listCommandsEnabled = true;
    }

    ArchiveTable& table() { return archive.dataModule().FDTbl1(); }
    // The current row is always row 0 of the shared table, the only registered message.
    CurrentRow row() { return {table(), 0}; }

    // The .eml reader records the path and the file's first five bytes, the .msg reader records
    // its path, and the third callback returns shownId, the id treated as already on screen.
    MessageReaders readers() {
        return {[this](const QString& path) { readEml << path << QString::fromUtf8(readAll(path).left(5)); },
                [this](const QString& path) { readMsg << path; }, [this] { return shownId; }};
    }

    TestArchive archive;
    ScriptedDialogs dialogs;
    ArchiveCommandState state;
    ParameterTable parameters;
    QString workFolder;
    QString source;
    QStringList readEml;
    QStringList readMsg;
    QString shownId;
};

// Show copies the stored file into the work folder under its stored name, reads it, sets the shown
// and save flags, remembers the copy's path, and then deletes the copy.
TEST_F(RowCommands, ShowFetchesTheStoredFileReadsItAndRemovesTheCopy) {
    DispMsgDatExecute(archive.db(), row(), workFolder, readers(), state, dialogs);
    const QString copy = workFolder + QStringLiteral("/abc.eml");
    // "From:" proves the copy held the mail bytes when read, since the file no longer exists
    // afterwards.
    EXPECT_EQ(readEml, (QStringList{copy, "From:"}));
    EXPECT_EQ(dialogs.statusTexts, QStringList{archivetext::Loading});
    EXPECT_TRUE(state.ArchiveMessageShown);
    EXPECT_TRUE(state.MessageSaveEnabled);
    EXPECT_EQ(state.awk_MessageFile, copy);
    EXPECT_FALSE(QFile::exists(copy));

    // The same message again: it is on screen already.
    shownId = QStringLiteral("<m1@example.jp>");
    DispMsgDatExecute(archive.db(), row(), workFolder, readers(), state, dialogs);
    EXPECT_EQ(readEml.size(), 2);
}

// A stored name ending in .TXT is refused with NotAMailFile before anything is written or read.
TEST_F(RowCommands, ShowRefusesAStoredFileThatIsNoMail) {
    QSqlQuery q(archive.db());
    ASSERT_TRUE(q.exec("update Message_DatTBL set Message_FileName = 'note.TXT', Message_FileExt = '.TXT'"));
    DispMsgDatExecute(archive.db(), row(), workFolder, readers(), state, dialogs);
    EXPECT_EQ(dialogs.messages, QStringList{archivetext::NotAMailFile});
    EXPECT_TRUE(readEml.isEmpty());
    EXPECT_FALSE(QFile::exists(workFolder + "/note.TXT"));
}

// Only the raw rows are removed, so keyAt(0) still finds the index row. The fetch then has nothing
// to write, reports "Cannot create file..." and leaves the work folder empty.
TEST_F(RowCommands, FetchOfAMissingRawRowFailsWithoutWriting) {
    QSqlQuery q(archive.db());
    ASSERT_TRUE(q.exec("delete from Message_DatTBL"));
    const std::optional<ArchiveKey> key = table().keyAt(0);
    ASSERT_TRUE(key);
    EXPECT_FALSE(FetchMsgDat(archive.db(), *key, workFolder, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Cannot create file")) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(QDir(workFolder).isEmpty());
}

// The key is taken before disconnecting. The failure message ends with CRLF and the
// SetDatabaseFile hint.
TEST_F(RowCommands, FetchFromAClosedDatabaseAsksForTheDatabaseFile) {
    const std::optional<ArchiveKey> key = table().keyAt(0);
    archive.dataModule().disconnect();
    EXPECT_FALSE(FetchMsgDat(archive.db(), *key, workFolder, dialogs));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].endsWith("\r\n" + archivetext::SetDatabaseFile));
}

// From subject 見積書 and 2024-05-01 13:45, the proposed name is 見積書_202405011345.eml in
// Korvessa_Path shown without its trailing slash. The answer has no extension, so the filter's
// default "eml" is appended before copying. ExpFileName ends up holding kDefaultExportTemplate.
TEST_F(RowCommands, ExportProposesTheTemplateNameAndCopiesTheBytes) {
    state.Korvessa_Path = archive.folder() + QStringLiteral("/out/");
    QDir().mkpath(state.Korvessa_Path);
    const QString chosen = state.Korvessa_Path + QStringLiteral("見積書_202405011345");
    dialogs.saveAnswers = {chosen};
    ExprtMsgFileExecute(archive.db(), row(), workFolder, parameters, state, dialogs);
    EXPECT_EQ(parameters.value("ExpFileName"), kDefaultExportTemplate) << "Dummy Data replaced";
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    const FileDialogRequest& request = dialogs.saveRequests[0];
    EXPECT_EQ(request.fileName, QStringLiteral("見積書_202405011345.eml"));
    EXPECT_EQ(request.filters, QStringList{"emlファイル (*.eml)"});
    EXPECT_EQ(request.folder, archive.folder() + QStringLiteral("/out"));
    EXPECT_EQ(readAll(chosen + ".eml"), readAll(source)) << "the default extension is added";
    EXPECT_EQ(dialogs.statusTexts, QStringList{archivetext::Saved});
    EXPECT_FALSE(QFile::exists(workFolder + "/abc.eml"));
    // The export leaves Korvessa_Path as it was, trailing slash included.
    EXPECT_EQ(state.Korvessa_Path, archive.folder() + QStringLiteral("/out/"));
}

// Copying into a folder that does not exist fails with one "Error executing copyFile" message, and
// the temporary work copy is still removed.
TEST_F(RowCommands, ExportCopyFailureIsReportedAndLeavesTheTargetAlone) {
    dialogs.saveAnswers = {archive.folder() + QStringLiteral("/no-such-folder/x.eml")};
    ExprtMsgFileExecute(archive.db(), row(), workFolder, parameters, state, dialogs);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Error executing copyFile ")) << dialogs.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(workFolder + "/abc.eml"));
}

// 83 characters of three bytes give 249 bytes, and the four-byte emoji would make 253. The name is
// therefore cut before the emoji, the date part is dropped with the rest, and ".eml" brings the
// total to 253.
TEST(ExportName, LongSubjectsAreCutToOneFileNameKeepingTheExtension) {
    const QDateTime date(QDate(2024, 5, 1), QTime(13, 45, 30));
    // 199 characters: 83 of three UTF-8 bytes (249), then an emoji that
    // would cross the 251 bytes left beside ".eml", then more.
    const QString subject = QString(83, QChar(0x898B)) + QStringLiteral("😀") + QString(115, QChar(0x7A4D));
    const QString name = proposedExportName("[Subject]_[DateTime]", subject, date, "abc.eml");
    EXPECT_EQ(name, QString(83, QChar(0x898B)) + ".eml");
    EXPECT_EQ(name.toUtf8().size(), 253);
}

// Expected behaviour: [Subject], [Date] and [DateTime] match in any letter case except that
// "[datetime]" stays literal, and tokens inside the subject are expanded too. "/", tab, CR and LF
// each become "_", while ".." and ":" stay. The extension comes from the stored name's last
// suffix, so "noext" adds none.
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
    // The filter is chosen whatever the letter case of the extension, but the default extension
    // keeps the stored case ("MSG"). An empty extension falls back to the text filter with no
    // default extension.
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

// The question lists subject, date with seconds, and sender on CRLF-separated lines. The first
// answer (no) cancels and keeps the row; the second (yes) removes both the index and raw rows. The
// table is reopened, and list commands are disabled because no rows remain.
TEST_F(RowCommands, DeleteAsksThenRemovesBothRowsAndReopens) {
    const QString question = deleteQuestion("見積書", QDateTime(QDate(2024, 5, 1), QTime(13, 45)), "山田 太郎");
    EXPECT_EQ(question, QStringLiteral("【件名】：見積書\r\n【日時】：2024/05/01 13:45:00\r\n【送信者】：山田 太郎\r\n"
                                       "このメールデータを削除しますか?"));
    dialogs.yesNoAnswers = {false, true};
    DelMsgDatExecute(archive.db(), row(), state, dialogs);
    EXPECT_EQ(dialogs.statusTexts, QStringList{archivetext::DeleteCancelled});
    EXPECT_EQ(archive.count("MAIL_VIEW"), 1);
    EXPECT_TRUE(state.ArchiveMessageShown);

    DelMsgDatExecute(archive.db(), row(), state, dialogs);
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[1].text, question);
    // The confirmation offers yes as its default button.
    EXPECT_TRUE(dialogs.questions[1].defaultYes);
    EXPECT_EQ(dialogs.statusTexts.last(), archivetext::Deleted);
    EXPECT_EQ(archive.count("Message_IdxTbl"), 0);
    EXPECT_EQ(archive.count("Message_DatTBL"), 0);
    EXPECT_TRUE(table().isOpen());
    EXPECT_FALSE(state.listCommandsEnabled) << "the list is empty now";
}

// With no raw row to delete, the index row is still removed, so MAIL_VIEW becomes empty.
TEST_F(RowCommands, DeleteOfARowWithoutStoredFileStillRemovesTheIndexRow) {
    QSqlQuery q(archive.db());
    ASSERT_TRUE(q.exec("delete from Message_DatTBL"));
    dialogs.yesNoAnswers = {true};
    DelMsgDatExecute(archive.db(), row(), state, dialogs);
    EXPECT_EQ(dialogs.statusTexts.last(), archivetext::Deleted);
    EXPECT_EQ(archive.count("MAIL_VIEW"), 0);
}

// A trigger makes every delete on Message_IdxTbl fail with KEEP_INDEX. The error text reaches the
// message followed by DeleteFailed, and both row counts stay at 1, with the table open and
// commands enabled.
TEST_F(RowCommands, DeleteThatTheArchiveRefusesHalfwayKeepsBothRows) {
    // The raw row goes first; the index row's delete is then refused.
    QSqlQuery q(archive.db());
    ASSERT_TRUE(q.exec("create exception KEEP_INDEX 'index rows are kept'"));
    ASSERT_TRUE(q.exec("create trigger KEEP_INDEX_ROWS for Message_IdxTbl before delete as "
                       "begin exception KEEP_INDEX; end"));
    dialogs.yesNoAnswers = {true};
    DelMsgDatExecute(archive.db(), row(), state, dialogs);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains("index rows are kept")) << dialogs.messages[0].toStdString();
    EXPECT_TRUE(dialogs.messages[0].endsWith("\r\n" + archivetext::DeleteFailed));
    EXPECT_EQ(archive.count("Message_IdxTbl"), 1);
    EXPECT_EQ(archive.count("Message_DatTBL"), 1) << "the raw row's delete was undone with the unit";
    EXPECT_TRUE(table().isOpen());
    EXPECT_TRUE(state.listCommandsEnabled);
}

// With an archived message shown, Save proposes the export name from the template rather than a
// stored file name. An empty answer counts as cancelled.
TEST_F(RowCommands, SaveBecomesExportOnceAnArchivedMessageWasShown) {
    state.ArchiveMessageShown = true;
    dialogs.saveAnswers = {QString()};  // cancelled
    MessageSaveExecute(archive.db(), row(), workFolder, parameters, {}, state, dialogs);
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, QStringLiteral("見積書_202405011345.eml"));
}

// When MessageFile exists, Save proposes its file name, copies it, and stores the answer's folder
// with a trailing slash as Korvessa_Path. When the file is gone, the given lines are written
// joined by CRLF, without any message.
TEST_F(RowCommands, SaveCopiesTheFileReadLastOrWritesTheRawText) {
    state.MessageFile = source;
    const QString out = archive.folder() + QStringLiteral("/saved/");
    QDir().mkpath(out);
    dialogs.saveAnswers = {out + "copy.eml", out + "raw.txt"};
    MessageSaveExecute(archive.db(), row(), workFolder, parameters, {}, state, dialogs);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, "abc.eml");
    EXPECT_EQ(readAll(out + "copy.eml"), readAll(source));
    EXPECT_EQ(state.Korvessa_Path, out);

    state.MessageFile = archive.folder() + "/gone.eml";
    MessageSaveExecute(archive.db(), row(), workFolder, parameters, {"一行目", "二行目"}, state, dialogs);
    EXPECT_TRUE(readAll(out + "raw.txt").contains("一行目\r\n二行目\r\n"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

}  // namespace
