#pragma once
// The database settings ("DB設定"): the host and archive file the program
// uses, the reconnect that follows a change, the lock file beside an embedded
// archive and the engine's service name in the services file.
#include "archive/ArchiveStartup.h"
#include "archive/ServicesFile.h"

#include <QString>
#include <QStringList>

namespace korvessa {
struct Settings;
class UserDialogs;

// The file dialog behind "…".
inline const QStringList kDatabaseFileFilters{QStringLiteral("Firebird DBファイル (*.fdb)"),
                                              QStringLiteral("InterBase DBファイル (*.gdb)"),
                                              QStringLiteral("全てのファイル (*.*)")};

struct ServiceStatus {
    QString text;
    bool registerVisible = true;
};

class TDBSetFrm {
public:
    // Takes the entry values from `settings` (`Ldb_Host1`, `Ldb_Path1`).
    TDBSetFrm(ArchiveStartup& archive, Settings& settings, UserDialogs& dialogs, ServicesFile services = {});

    // The dialog's host and database file fields.
    QString hostField;
    QString pathField;

    // Showing the dialog: whether the service is registered.
    ServiceStatus FormShow() const;
    // "登録".
    ServiceStatus Button1Click();
    // OK: takes the fields, reconnects when they changed (asking before an
    // upgrade of the format the engine can upgrade), and moves the lock file.
    void BitBtn3Click();
    // Cancel: back to the entry values, reconnecting if the connection is
    // closed.
    void BitBtn2Click();

    const QString& entryHost() const { return entryHost_; }
    const QString& entryPath() const { return entryPath_; }

private:
    bool reconnect();
    void moveLockFile();

    ArchiveStartup& archive_;
    Settings& settings_;
    UserDialogs& dialogs_;
    ServicesFile services_;
    QString entryHost_;
    QString entryPath_;
};

// "接続check" on the file-processing page: the fields become the settings of
// the run, the title names them, and a connection is tried and closed again.
// The message says how it went; true when it connected.
bool checkConnection(TDm_Ldb& dataModule, Settings& settings, const QString& host, const QString& path,
                     UserDialogs& dialogs);

}  // namespace korvessa
