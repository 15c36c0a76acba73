#pragma once
// The archive of the data module as the backup run sees it: an embedded
// archive file is let go while it is copied.
#include "backup/BackupRun.h"

namespace korvessa {
class TDm_Ldb;

class ArchiveInUse : public OpenArchive {
public:
    explicit ArchiveInUse(TDm_Ldb& dataModule) : dataModule_(dataModule) {}

    // Only an embedded archive that is open counts: the file of a server's
    // archive lives on the server, and a closed one needs no release.
    bool holds(const QString& path) const override;
    void release() override;
    bool reopen(QString* error) override;
    QString checkCopy(const QString& path) override;

private:
    TDm_Ldb& dataModule_;
    bool released_ = false;
};

}  // namespace korvessa
