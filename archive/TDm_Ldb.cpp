/*
 * Holds one named Qt SQL connection per instance. open() connects, reads the on-disk format
 * through the replaceable readOdsVersion, and for format 13.0 may run the external upgrade tool,
 * which closes the connection and reconnects afterwards. Both open() and retarget() end by writing
 * the window title when writesTitleFile is set, and every disconnect closes the ArchiveTable
 * before the connection.
 */
#include "archive/TDm_Ldb.h"

#include "app/SideFiles.h"
#include "archive/EmbeddedLock.h"
#include "archive/ProcessWait.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace korvessa {
namespace {

// The atomic counter gives each instance a distinct name, e.g. "korvessa-archive-0" then
// "korvessa-archive-1", so two data modules never share one entry in Qt's connection registry.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("korvessa-archive-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The format that the engine upgrades in place.
bool needsUpgrade(const OdsVersion& ods) {
    return ods.major == 13 && ods.minor == 0;
}

}  // namespace

QString defaultUpgradeTool(const AppFolders& folders) {
    const QString bundled = folders.ProgramFolder + QStringLiteral("FB5(x64)/gfix");
    if (QFileInfo(bundled).isExecutable()) return bundled;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    return onPath.isEmpty() ? QStringLiteral("gfix") : onPath;
}

std::optional<OdsVersion> readMonDatabase(const QSqlDatabase& db) {
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select MON$DATABASE_NAME, MON$ODS_MAJOR, MON$ODS_MINOR from MON$DATABASE"))
        || !query.next())
        return std::nullopt;
    return OdsVersion{query.value(1).toInt(), query.value(2).toInt()};
}

TDm_Ldb::TDm_Ldb(AppFolders folders, bool& TerminateState)
    : readOdsVersion(readMonDatabase),
      upgradeTool(defaultUpgradeTool(folders)),
      folders_(std::move(folders)),
      TerminateState_(TerminateState),
      connectionName_(nextConnectionName()),
      FDTbl1_(std::make_unique<ArchiveTable>(*this)) {
    useOwnEngineLockFolder();
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName_);
}

TDm_Ldb::~TDm_Ldb() {
    // The table is released first, so disconnect() skips it, and the connection leaves Qt's
    // registry only after it is closed.
    FDTbl1_.reset();
    disconnect();
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase TDm_Ldb::FD_Message() const {
    // Passing false looks the connection up without opening it, so asking for the handle never
    // starts a connect attempt.
    return QSqlDatabase::database(connectionName_, false);
}

bool TDm_Ldb::isConnected() const {
    return FD_Message().isOpen();
}

void TDm_Ldb::open(const ConnectionTarget& target) {
    disconnect();
    target_ = target;
    windowTitle_ = target_.windowTitle();
    if (!connectAndUpgrade()) {
        // target_ keeps the new target even after a failure, so a later connect() retries it under
        // the default title.
        windowTitle_ = kProgramTitle;
        disconnect();
    }
    writeTitleFile();
}

void TDm_Ldb::retarget(const ConnectionTarget& target) {
    disconnect();
    target_ = target;
    windowTitle_ = target_.windowTitle();
    writeTitleFile();
}

void TDm_Ldb::writeTitleFile() const {
    // The title file only mirrors the title; a folder that cannot take it
    // changes nothing for this run.
    if (writesTitleFile) writeFormTitle(folders_.MyAppDataPath, windowTitle_);
}

bool TDm_Ldb::connectAndUpgrade() {
    if (!connect()) return false;
    const std::optional<OdsVersion> ods = readOdsVersion(FD_Message());
    if (!ods) {
        lastError_ = FD_Message().lastError().text();
        return false;
    }
    // The archive's tables are left as found: other installations may
    // share it.
    if (!needsUpgrade(*ods)) return true;
    if (confirmUpgrade && !confirmUpgrade(target_.path)) return true;
    if (!upgrade()) return false;
    // upgradeDone is called only when a confirmation callback exists, so the unasked upgrade at
    // start reports nothing.
    if (confirmUpgrade && upgradeDone) upgradeDone();
    return true;
}

bool TDm_Ldb::upgrade() {
    // The tool runs with the connection closed; connect() reopens it afterwards, and a failure
    // there sets lastError_ from the driver.
    disconnect();
    const QStringList arguments{QStringLiteral("-upgrade"), target_.attachName(), QStringLiteral("-user"),
                                QStringLiteral("sysdba")};
    // The tool reads the password from its environment; on its command line
    // every user of the machine could read it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_PASSWORD"), QStringLiteral("plovendra"));
    if (!runHiddenAndWait(upgradeTool, arguments, TerminateState_, environment)) {
        lastError_ = QStringLiteral("%1: cannot be started").arg(upgradeTool);
        return false;
    }
    return connect();
}

bool TDm_Ldb::connect() {
    QSqlDatabase db = FD_Message();
    // An open connection is reused as it is, so new parameters need a disconnect() first, as
    // open() and retarget() do.
    if (db.isOpen()) return true;
    db.setDatabaseName(target_.path);
    db.setHostName(target_.server());
    db.setUserName(kArchiveUser);
    db.setPassword(kArchivePassword);
    if (db.open()) {
        lastError_.clear();
        return true;
    }
    lastError_ = db.lastError().text();
    return false;
}

void TDm_Ldb::disconnect() {
    if (FDTbl1_) FDTbl1_->close();
    QSqlDatabase db = FD_Message();
    if (db.isValid()) db.close();
}

}  // namespace korvessa
