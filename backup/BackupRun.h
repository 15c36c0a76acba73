#pragma once
// The copy run of the file-processing view ("バックアップ実行"): every name of
// the before list is copied from the browser's folder into the backup folder
// under its target name.
#include "backup/BackupName.h"
#include "backup/FileSelection.h"

#include <QString>

namespace korvessa {
class UserDialogs;

// The archive this program holds open. Its file is not copied while the
// engine may write it: the run lets it go for the copy and opens it again.
class OpenArchive {
public:
    virtual ~OpenArchive() = default;
    // True when `path` is the file of the archive held open.
    virtual bool holds(const QString& path) const = 0;
    virtual void release() = 0;
    // False with `error` set when the archive cannot be opened again.
    virtual bool reopen(QString* error) = 0;
    // Empty when `path` opens as a database of this engine, else why not.
    virtual QString checkCopy(const QString& path) = 0;
};

struct BackupRunInput {
    QString currentFolder;      // the browser's folder, where the names live
    QString Backup_HolderPath;  // the backup folder
    BackupNaming naming;
};

// Copies at or above this size show their progress while they run.
inline constexpr qint64 kProgressThreshold = 64 * 1024 * 1024;

// The run over the before list as it stands. Copied names move to the after
// list; names not copied stay. Every copy that failed is reported at the end
// with its file and reason. `archive` may be null.
void runBackup(FileSelection& selection, const BackupRunInput& input, UserDialogs& dialogs, OpenArchive* archive);

}  // namespace korvessa
