/*
 * Holds the before list of bare file names, the after list and the backup-button flag. selectAll
 * rebuilds the selection, selectOne adds one name and reports its status, the removal methods edit
 * only the before list, and takeCopied is called by the copy run. Names carry no folder; the run
 * resolves them against the browser's folder.
 */
#include "backup/FileSelection.h"

#include "app/UserDialogs.h"

#include <QFileInfo>
#include <algorithm>

namespace korvessa {
namespace {

// Devices, pipes and sockets are what a Linux folder has in place of the
// system files a backup must not touch.
bool isSystemFile(const QFileInfo& info) {
    // QFileInfo follows symlinks, so a link to a regular file counts as a file.
    return !info.isFile();
}

}  // namespace

void FileSelection::selectAll(const QStringList& listedPaths, UserDialogs& dialogs) {
    // A new bulk selection also empties the after list.
    before_.clear();
    after_.clear();
    for (const QString& listed : listedPaths) {
        const QFileInfo info(listed.trimmed());
        if (info.isDir() || !info.exists() || info.isHidden() || isSystemFile(info)) continue;
        before_ << info.fileName();
    }
    backupEnabled_ = !before_.isEmpty();
    if (before_.isEmpty()) dialogs.showMessage(QStringLiteral("選択対象ファイルはありません"));
}

void FileSelection::selectOne(const QString& path, bool byDoubleClick, UserDialogs& dialogs) {
    dialogs.setStatusText(QString());
    const QFileInfo info(path.trimmed());
    // A missing path or a folder leaves the status empty, because it was cleared above.
    if (!info.exists() || info.isDir()) return;
    QString status;
    if (!info.isReadable()) status = QStringLiteral("アトリビュートエラー");
    else if (isSystemFile(info)) status = QStringLiteral("システムファイル");
    else if (info.isHidden()) status = QStringLiteral("非表示ファイル");
    else if (before_.size() >= kOneByOneLimit) {
        // This check comes after the attribute checks, so an unreadable, system or hidden file is
        // still reported at the limit. Here the status stays empty and no name is added.
        dialogs.showMessage(QStringLiteral("選択ファイル数が1000になりました\r\nこれ以上選択できません"));
        return;
    } else if (before_.contains(info.fileName(), Qt::CaseSensitive)) {
        status = QStringLiteral("すでに選択されています");
    } else {
        before_ << info.fileName();
        backupEnabled_ = true;
        status = QStringLiteral("選択されました");
    }
    // The path is appended to every status, including the error ones.
    if (byDoubleClick) status += QStringLiteral(" ( ") + info.filePath() + QStringLiteral(" )");
    dialogs.setStatusText(status);
}

void FileSelection::removeAt(QList<int> rows) {
    // Rows are removed from the highest down, so earlier removals never shift rows still to be
    // removed; for {1, 3}, row 3 goes first. Sorting makes duplicates adjacent for unique. Rows
    // out of range are skipped.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        if (row >= 0 && row < before_.size()) before_.removeAt(row);
}

void FileSelection::removeRows(const QList<int>& rows) {
    removeAt(rows);
    // cutRows never touches the flag, so cutting every row leaves the button on.
    if (before_.isEmpty()) backupEnabled_ = false;
}

void FileSelection::cutRows(const QList<int>& rows) {
    removeAt(rows);
}

void FileSelection::clear() {
    before_.clear();
    backupEnabled_ = false;
}

void FileSelection::finish() {
    before_.clear();
    after_.clear();
    backupEnabled_ = false;
}

void FileSelection::takeCopied(int row, const QString& targetName) {
    // The run does not advance its index after this, so the next name slides into `row`.
    before_.removeAt(row);
    after_ << targetName;
}

}  // namespace korvessa
