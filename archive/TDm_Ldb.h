#pragma once
// The archive's data module: owns the connection, opens it from the settings,
// checks the on-disk format and upgrades an old one, and keeps the window
// title that names the open archive.
#include "app/AppFolders.h"
#include "archive/ArchiveTable.h"
#include "archive/ConnectionTarget.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace korvessa {

// The on-disk structure version of an open database file.
struct OdsVersion {
    int major = 0;
    int minor = 0;
};

// The upgrade tool: "FB5(x64)/gfix" in the program folder when it is there,
// else gfix from the PATH.
QString defaultUpgradeTool(const AppFolders& folders);

class TDm_Ldb {
public:
    // `TerminateState` is the main window's flag that the end of an external
    // process sets; the upgrade waits on it.
    TDm_Ldb(AppFolders folders, bool& TerminateState);
    ~TDm_Ldb();
    TDm_Ldb(const TDm_Ldb&) = delete;
    TDm_Ldb& operator=(const TDm_Ldb&) = delete;

    // The open sequence: connect to `target`, upgrade a file in format 13.0
    // with the upgrade tool, set the window title and write it to
    // "$FormTitle.txt". Never fails loudly: a failure leaves the title
    // "Korvessa管理", the connection closed and `lastError()` set.
    void open(const ConnectionTarget& target);
    // Takes `target` and its window title (written to "$FormTitle.txt")
    // without connecting; connect() then tries it.
    void retarget(const ConnectionTarget& target);
    // Opens the connection with the parameters last given to open().
    bool connect();
    void disconnect();
    bool isConnected() const;

    // The DBConnect command is enabled exactly while a connection opened here
    // stays open.
    bool DBConnectEnabled() const { return isConnected(); }
    QString windowTitle() const { return windowTitle_; }
    void setWindowTitle(const QString& title) { windowTitle_ = title; }
    QString lastError() const { return lastError_; }
    const ConnectionTarget& target() const { return target_; }

    QSqlDatabase FD_Message() const;
    ArchiveTable& FDTbl1() { return *FDTbl1_; }

    // Reads `MON$Database`; replaced by tests that need another format.
    std::function<std::optional<OdsVersion>(const QSqlDatabase&)> readOdsVersion;
    QString upgradeTool;
    // Asked before a file in the upgradable format is upgraded, with the
    // file's name; unset, the upgrade runs unasked (at start). A No leaves
    // the connection open on the old format.
    std::function<bool(const QString& databaseName)> confirmUpgrade;
    // Called after an upgrade that the question above allowed has run.
    std::function<void()> upgradeDone;
    // The window program mirrors its title in "$FormTitle.txt"; the
    // command-line tool has no window and leaves the file alone.
    bool writesTitleFile = true;

private:
    bool connectAndUpgrade();
    void writeTitleFile() const;
    bool upgrade();

    AppFolders folders_;
    bool& TerminateState_;
    QString connectionName_;
    ConnectionTarget target_;
    QString windowTitle_ = kProgramTitle;
    QString lastError_;
    std::unique_ptr<ArchiveTable> FDTbl1_;
};

// The format as the engine reports it in `MON$Database`.
std::optional<OdsVersion> readMonDatabase(const QSqlDatabase& db);

}  // namespace korvessa
