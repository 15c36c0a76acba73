#include "backup/BackupRun.h"

#include "app/UserDialogs.h"
#include "backup/FileCopy.h"

#include <QDir>
#include <QFileInfo>

namespace korvessa {
namespace {

struct Failure {
    QString source;
    QString target;
    QString reason;
};

QString progressText(const QString& name, qint64 done, qint64 total) {
    constexpr double kMiB = 1024.0 * 1024.0;
    return QStringLiteral("%1 コピー中 %2 / %3 MB")
        .arg(name)
        .arg(double(done) / kMiB, 0, 'f', 0)
        .arg(double(total) / kMiB, 0, 'f', 0);
}

// The copy of one file; the archive in use is let go or locked for the copy,
// its copy checked before it takes the target name, and the archive taken up
// again.
CopyResult copyOne(const QString& source, const QString& target, bool replace, UserDialogs& dialogs,
                   OpenArchive* archive) {
    CopyProgress progress;
    const QString name = QFileInfo(source).fileName();
    if (QFileInfo(source).size() >= kProgressThreshold)
        progress = [&](qint64 done, qint64 total) { dialogs.showProgress(progressText(name, done, total)); };
    if (!archive || !archive->holds(source)) return copyThroughTemporary(source, target, replace, progress);

    QString reason;
    if (!archive->release(source, &reason)) return {false, reason};
    CopyResult result = copyThroughTemporary(source, target, replace, progress, [&](const QString& copy) {
        return archive->checkCopy(copy);
    });
    QString reopenError;
    if (!archive->reopen(&reopenError))
        dialogs.showMessage(source + QStringLiteral("\r\n") + reopenError);
    return result;
}

void reportFailures(const std::vector<Failure>& failures, UserDialogs& dialogs) {
    if (failures.empty()) return;
    QString text = QStringLiteral("%1件のファイルをバックアップできませんでした").arg(failures.size());
    for (const Failure& f : failures) {
        text += QStringLiteral("\r\n") + f.source;
        if (!f.target.isEmpty()) text += QStringLiteral(" → ") + f.target;
        text += QStringLiteral(": ") + f.reason;
    }
    dialogs.showMessage(text);
}

}  // namespace

void runBackup(FileSelection& selection, const BackupRunInput& input, UserDialogs& dialogs, OpenArchive* archive) {
    const int n = int(selection.before().size());
    // An empty setting is no folder at all; it must not become "/".
    const bool haveFolder = !input.Backup_HolderPath.trimmed().isEmpty();
    const QString backupFolder = QDir::cleanPath(input.Backup_HolderPath.trimmed());
    std::vector<Failure> failures;
    int i = 0;
    for (int k = 0; k < n; ++k) {
        const QString name = selection.before().at(i).trimmed();
        const QString source = QDir(input.currentFolder).filePath(name);
        // A file that vanished since it was chosen stays in the list.
        if (!QFileInfo::exists(source)) {
            ++i;
            continue;
        }
        const std::optional<QString> targetName = backupTargetName(name, input.naming);
        if (!targetName) {
            ++i;
        } else if (!haveFolder) {
            failures.push_back({source, QString(), QStringLiteral("バックアップ先が設定されていません")});
            ++i;
        } else {
            const QString target = backupFolder + u'/' + *targetName;
            const bool exists = QFileInfo::exists(target);
            if (exists && !dialogs.askYesNo(QStringLiteral("同一ファイルが存在します、上書きしますか？"), false)) {
                ++i;
            } else {
                const CopyResult result = copyOne(source, target, exists, dialogs, archive);
                if (result.ok) {
                    selection.takeCopied(i, *targetName);
                } else {
                    failures.push_back({source, target, result.reason});
                    ++i;
                }
            }
        }
        // Shown at once: the run keeps the window thread until it ends.
        dialogs.showProgress(QStringLiteral("【%1/%2件】　処理しました").arg(k + 1).arg(n));
    }
    reportFailures(failures, dialogs);
}

}  // namespace korvessa
