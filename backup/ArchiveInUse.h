#pragma once
// The archive of the data module as the backup run sees it. An embedded
// archive this program has open is let go while it is copied and opened
// again after; an archive that a Firebird server on this machine serves is
// copied under the server's backup lock. A list of its rows that was open
// is read again afterwards.
#include "backup/BackupRun.h"
#include "backup/ServerBackupLock.h"

#include <memory>

namespace korvessa {
class TDm_Ldb;

class ArchiveInUse : public OpenArchive {
public:
    explicit ArchiveInUse(TDm_Ldb& dataModule) : dataModule_(dataModule) {}
    ~ArchiveInUse() override;

    // An embedded archive counts only while it is open; a closed one needs
    // no release. A server's archive counts whether this program is
    // connected or not: other users may be writing it.
    bool holds(const QString& path) const override;
    bool release(const QString& path, QString* error) override;
    bool reopen(QString* error) override;
    QString checkCopy(const QString& path) override;

private:
    bool servedHere() const;

    TDm_Ldb& dataModule_;
    bool released_ = false;
    bool listWasOpen_ = false;
    std::unique_ptr<ServerBackupLock> serverLock_;
};

}  // namespace korvessa
