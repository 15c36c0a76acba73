/*
 * Sets up a fresh archive for each test and provides the helpers the archive tests share.
 * TestArchive fixes local time, prepares a temporary home and a folder, creates the archive file
 * there and opens it through the data module only when creation succeeded. The free helpers query
 * that archive, wait for a list model's background count, fill the index table in one statement,
 * check whether the local server port answers, and write or read small mail files. count and
 * storedBytes use the data module's connection, so they need an archive that was opened.
 */
#include "tests/archive/ArchiveTestSupport.h"

#include "archive/ArchiveCreation.h"
#include "archive/ArchiveTable.h"
#include "archive/MessageForArchive.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <ctime>
#include <gtest/gtest.h>

namespace korvessa::test {

void useJapaneseTime() {
    // Setting TZ alone does not change what the C library's local-time functions use; tzset
    // rereads it so that later conversions agree with the +0900 dates the tests write into mails.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
}

TestArchive::TestArchive(const QString& host) {
    useJapaneseTime();
    // A server runs as another user: the folder must be open to it.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther
                                          | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup);
    home_.makePerUserFolder();
    folders_ = AppFolders::resolve(home_.programFolder(), QStringLiteral("korvessa"));
    // The archive file sits in the shared temporary folder. An empty host, the default, means the
    // embedded engine, as the host cases in the connection tests show.
    target_ = ConnectionTarget{host, dir_.path() + QStringLiteral("/archive.fdb")};
    // TerminateState_ is handed to the data module. It is declared before dataModule_, so it is
    // destroyed after the module that refers to it.
    dataModule_ = std::make_unique<TDm_Ldb>(folders_, TerminateState_);
    // When creation fails, nothing is opened: ready() stays false and creationError_ holds the
    // reason, and tests stop on that before touching db().
    ready_ = createArchive(target_, &creationError_);
    if (ready_) dataModule_->open(target_);
}

TestArchive::~TestArchive() {
    // The module is released in the body, so its connection is closed before the member
    // destructors remove the temporary folder and home.
    dataModule_.reset();
}

int TestArchive::count(const QString& table) const {
    QSqlQuery query(db());
    // The table name is joined into the text, not bound, because a placeholder cannot stand for an
    // identifier. A failed exec is recorded with the name, but the test goes on.
    EXPECT_TRUE(query.exec(QStringLiteral("select count(*) from ") + table)) << table.toStdString();
    // -1 marks a query that gave no row, which keeps it apart from an empty table's 0.
    return query.next() ? query.value(0).toInt() : -1;
}

QByteArray TestArchive::storedBytes(const QString& messageId) const {
    QSqlQuery query(db());
    query.prepare(QStringLiteral("select MailDat from Message_DatTBL where Message_ID = ?"));
    query.addBindValue(messageId);
    EXPECT_TRUE(query.exec());
    // An empty array means that no row has this id. A stored empty file would read the same.
    return query.next() ? query.value(0).toByteArray() : QByteArray();
}

bool waitUntilCounted(const ArchiveListModel& model) {
    QDeadlineTimer patience(120000);
    while (!model.rowsKnown() && !patience.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Read once more after the loop, so a count that arrived on the final turn still returns true.
    return model.rowsKnown();
}

QStringList selectedIds(ArchiveTable& table) {
    QString error;
    std::optional<QSqlQuery> rows = table.selectRows(true, &error);
    EXPECT_TRUE(rows.has_value()) << error.toStdString();
    QStringList ids;
    while (rows && rows->next()) ids << rows->value(0).toString();
    return ids;
}

void addBulkRows(const QSqlDatabase& db, int rows) {
    QSqlQuery fill(db);
    // A recursive counter started from rdb$database yields n = 0 up to the bound in one statement,
    // so every row is made by the engine without a round trip each. For example, rows = 3 binds 2
    // and inserts <bulk0>, <bulk1> and <bulk2>, each n minutes after the start and each with rpad
    // filling an empty string to 5,000 'x'.
    fill.prepare("insert into Message_IdxTbl (Message_ID, Message_Date, MailBody) "
                 "select '<bulk' || n || '>', dateadd(n minute to timestamp '2020-01-01 00:00'), "
                 "rpad('', 5000, 'x') from (with recursive counter (n) as (select 0 from rdb$database "
                 "union all select n + 1 from counter where n < ?) select n from counter)");
    // The bound is rows - 1 because the counter starts at 0 and stops once n reaches it.
    fill.addBindValue(rows - 1);
    // An ASSERT in a void helper returns from this helper only. The calling test keeps running
    // unless it checks for a fatal failure itself.
    ASSERT_TRUE(fill.exec()) << fill.lastError().text().toStdString();
}

bool serverAnswers() {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), 3050);
    // Only a TCP connect is tried, within one second, so anything listening on that port counts as
    // answering.
    return socket.waitForConnected(1000);
}

QString writeMail(const QString& folder, const QString& fileName, const QString& messageId, const QString& date,
                  const QString& subject, const QString& body) {
    const QString path = folder + u'/' + fileName;
    // The lines end in CRLF and the text is declared as 8bit UTF-8, so non-ASCII subjects and
    // bodies are written raw. The four placeholders are filled in one arg call, so a subject that
    // contains %2 is not substituted a second time.
    const QString text = QStringLiteral(
                             "From: 山田 太郎 <taro@example.jp>\r\n"
                             "To: 受付 <uketsuke@example.co.jp>\r\n"
                             "Subject: %1\r\n"
                             "Date: %2\r\n"
                             "Message-ID: %3\r\n"
                             "MIME-Version: 1.0\r\n"
                             "Content-Type: text/plain; charset=UTF-8\r\n"
                             "Content-Transfer-Encoding: 8bit\r\n"
                             "\r\n%4")
                             .arg(subject, date, messageId, body);
    writeAll(path, text.toUtf8());
    // The path is returned so that callers can pass it straight to import or to the reader.
    return path;
}

RegistrationInput readForRegistration(const QString& path) {
    std::optional<RegistrationInput> input = readMessageForArchive(path, {});
    EXPECT_TRUE(input.has_value()) << path.toStdString();
    // As the window hands it over: the file is read again when registered.
    if (input) input->rawBytes.reset();
    // A failed read yields a default RegistrationInput after the failure is recorded, so callers
    // get a value either way.
    return input.value_or(RegistrationInput{});
}

}  // namespace korvessa::test
