#pragma once
// The copy run of the file-processing view ("バックアップ実行"): every name of
// the before list is copied from the browser's folder into the backup folder
// under its target name.
#include "backup/BackupName.h"
#include "backup/FileSelection.h"

#include <QString>

namespace korvessa {
class UserDialogs;

// The archive in use. Its file is not copied while an engine may write it:
// the run has it let go or locked for the copy, and taken up again after.
class OpenArchive {
public:
    virtual ~OpenArchive() = default;
    // True when `path` is the file of the archive in use.
    virtual bool holds(const QString& path) const = 0;
    // Makes the file at `path` safe to copy; false with `error` (the whole
    // sentence for the user) when it cannot be, and then it is not copied.
    virtual bool release(const QString& path, QString* error) = 0;
    // False with `error` (the whole sentence) when the archive cannot be
    // taken up again.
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
