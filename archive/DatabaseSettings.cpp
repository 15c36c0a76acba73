/*
 * Backs the archive connection settings form. Edited host and path fields are applied by
 * reconnecting the data module, or reverted to the values the form opened with. With the embedded
 * engine the lock file moves to the new archive, and a lock held elsewhere sends everything back
 * to the entry values. checkConnection tries a target once and reports the result.
 */
#include "archive/DatabaseSettings.h"

#include "app/Delay.h"
#include "app/Settings.h"
#include "app/UserDialogs.h"
#include "archive/DatabaseFileFormat.h"

namespace korvessa {
namespace {

// The driver's text means little to a user; a file too new for this engine
// is named as such, with its format.
QString withFormatReason(const QString& message, const TDm_Ldb& dataModule) {
    // The format sentence is added only when newerFormatMessage recognises a too-new file; any
    // other error keeps the plain message.
    const std::optional<QString> newer = newerFormatMessage(dataModule.target(), dataModule.lastError());
    return newer ? message + QStringLiteral("\r\n") + *newer : message;
}

}  // namespace

// The entry values are kept apart from the fields so that BitBtn2Click and moveLockFile can
// restore them.
TDBSetFrm::TDBSetFrm(ArchiveStartup& archive, Settings& settings, UserDialogs& dialogs, ServicesFile services)
    : hostField(settings.Ldb_Host1),
      pathField(settings.Ldb_Path1),
      archive_(archive),
      settings_(settings),
      dialogs_(dialogs),
      services_(std::move(services)),
      entryHost_(settings.Ldb_Host1),
      entryPath_(settings.Ldb_Path1) {}

ServiceStatus TDBSetFrm::FormShow() const {
    // The service counts as registered only when the services file exists and lists it; the flag
    // is true in every other case.
    if (services_.exists() && services_.isRegistered()) return {kServiceRegistered, false};
    return {kServiceNotRegistered, true};
}

ServiceStatus TDBSetFrm::Button1Click() {
    switch (services_.registerService()) {
    case ServicesFile::RegisterResult::AlreadyRegistered:
    case ServicesFile::RegisterResult::Registered:
        return {kServiceRegisteredNow, false};
    // NotWritable shows its message and then, like NoFile, returns the current status.
    case ServicesFile::RegisterResult::NotWritable:
        dialogs_.showMessage(kServiceNeedsRoot);
        break;
    case ServicesFile::RegisterResult::NoFile:
        break;
    }
    return FormShow();
}

bool TDBSetFrm::reconnect() {
    TDm_Ldb& dm = archive_.dataModule();
    // The settings take the new values before the open, so the saved settings name the target that
    // was tried.
    settings_.Ldb_Host1 = hostField;
    settings_.Ldb_Path1 = pathField;
    dm.confirmUpgrade = [this](const QString& name) {
        return dialogs_.askYesNo(QStringLiteral("【データベース名】：\r\n") + name.trimmed()
                                     + QStringLiteral("\r\nFirebird 5.0 バージョンに更新しますか?"),
                                 true);
    };
    dm.upgradeDone = [this] { dialogs_.showMessage(QStringLiteral("更新完了しました")); };
    dm.open({hostField, pathField});
    // The callbacks are cleared after this open, so later opens such as a revert ask nothing and
    // report nothing.
    dm.confirmUpgrade = nullptr;
    dm.upgradeDone = nullptr;
    if (dm.isConnected()) {
        Delay(300);
        return true;
    }
    dm.setWindowTitle(QStringLiteral("Mail DB"));
    dialogs_.showMessage(withFormatReason(QStringLiteral("Mail LDBに接続できません"), dm));
    return false;
}

void TDBSetFrm::moveLockFile() {
    SemaforeLock& lock = archive_.semafore();
    // The old archive's lock is released first; if the new path cannot be locked, the entry path
    // is locked again.
    lock.release();
    if (lock.acquire(settings_.Ldb_Path1)) return;
    dialogs_.showMessage(QStringLiteral("他のアクセスがあります、設定をもどします"));
    settings_.Ldb_Host1 = hostField = entryHost_;
    settings_.Ldb_Path1 = pathField = entryPath_;
    lock.acquire(entryPath_);
    // Another instance holds the new archive: this one goes back to the
    // archive the settings name again instead of writing beside it.
    archive_.dataModule().open({entryHost_, entryPath_});
}

void TDBSetFrm::BitBtn3Click() {
    // Unchanged fields skip the reconnect. A failed reconnect also skips moving the lock.
    if (hostField != settings_.Ldb_Host1 || pathField != settings_.Ldb_Path1) {
        if (!reconnect()) return;
    }
    if (archive_.emb_Flg()) moveLockFile();
}

void TDBSetFrm::BitBtn2Click() {
    hostField = entryHost_;
    pathField = entryPath_;
    TDm_Ldb& dm = archive_.dataModule();
    settings_.Ldb_Host1 = entryHost_;
    settings_.Ldb_Path1 = entryPath_;
    // A live connection is kept as it is; only a lost one is reopened on the entry values.
    if (dm.isConnected()) return;
    dm.open({entryHost_, entryPath_});
    if (dm.isConnected()) {
        Delay(300);
        return;
    }
    dialogs_.showMessage(withFormatReason(
        QStringLiteral("ＤＢサーバーに接続できません。ＤＢサーバーが停止している可能性があります"), dm));
}

bool checkConnection(TDm_Ldb& dataModule, Settings& settings, const QString& host, const QString& path,
                     UserDialogs& dialogs) {
    settings.Ldb_Host1 = host;
    settings.Ldb_Path1 = path;
    dataModule.retarget({host, path});
    // The connection is only a test and is closed at once, but the settings keep the values that
    // were tested.
    const bool ok = dataModule.connect();
    if (ok) {
        dataModule.disconnect();
        dialogs.showMessage(QStringLiteral("Data Base 接続OK!!"));
    } else {
        dialogs.showMessage(withFormatReason(QStringLiteral("Data Base 接続NG!!"), dataModule));
    }
    return ok;
}

}  // namespace korvessa
