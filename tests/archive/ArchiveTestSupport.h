#pragma once
// A fresh archive for one test: a new file with the program's data definition,
// opened through the data module as the program opens it.
#include "archive/ConnectionTarget.h"
#include "archive/DBUpdate.h"
#include "archive/TDm_Ldb.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>
#include <memory>

namespace korvessa::test {

// Local times in the tests are Japanese, as the mails' are.
void useJapaneseTime();

class TestArchive {
public:
    // An embedded archive, or one on the server `host` (nothing is opened
    // when the server cannot create it; see `ready()`).
    explicit TestArchive(const QString& host = QString());
    ~TestArchive();

    bool ready() const { return ready_; }
    QString creationError() const { return creationError_; }
    QString folder() const { return dir_.path(); }
    QString path() const { return target_.path; }
    const ConnectionTarget& target() const { return target_; }
    const AppFolders& folders() const { return folders_; }
    TDm_Ldb& dataModule() { return *dataModule_; }
    QSqlDatabase db() const { return dataModule_->FD_Message(); }

    // Rows of a table or view, counted by the engine.
    int count(const QString& table) const;
    // The whole stored file of a key, straight from the raw table.
    QByteArray storedBytes(const QString& messageId) const;

private:
    TemporaryHome home_;
    QTemporaryDir dir_;
    AppFolders folders_;
    ConnectionTarget target_;
    bool TerminateState_ = false;
    std::unique_ptr<TDm_Ldb> dataModule_;
    bool ready_ = false;
    QString creationError_;
};

// Whether the test server answers on 127.0.0.1:3050 (./test.sh starts it).
bool serverAnswers();

// Runs the event loop until the list's rows are counted (a generous bound
// keeps a count that never arrives from hanging the test); whether they were.
bool waitUntilCounted(const ArchiveListModel& model);

// The ids of the rows `table.selectRows` reads, in the list's order; a
// failure to read them fails the test.
QStringList selectedIds(ArchiveTable& table);

// `rows` (at most 1,000) index rows without raw rows, '<bulk0>' the oldest, one minute apart
// from 2020-01-01 00:00 on, each body 5,000 characters.
void addBulkRows(const QSqlDatabase& db, int rows);

// A small mail written into `folder`, with the headers the record is read
// from.
QString writeMail(const QString& folder, const QString& fileName, const QString& messageId, const QString& date,
                  const QString& subject, const QString& body = QStringLiteral("本文です。\r\n二行目\r\n"));

// The registration input the window would have after reading `path`.
RegistrationInput readForRegistration(const QString& path);

}  // namespace korvessa::test
