/*
 * Decides which files the browser's list shows while the mask is on.
 */
#include "backup/FileMask.h"

namespace korvessa {

bool FileMaskMatch(const QString& name, const QStringList& maskLines) {
    for (const QString& raw : maskLines) {
        const QString line = raw.trimmed();
        // The "*.*" test comes first, so any line ending that way admits every file, whatever it
        // starts with.
        if (line.endsWith(QStringLiteral("*.*"))) return true;
        if (!line.startsWith(QStringLiteral("*."))) continue;
        // Example: the line "*.txt" has the tail ".txt", and "Notes.TXT" has the tail ".TXT",
        // which is contained in it with case ignored.
        const QString lineTail = line.right(4);
        const QString nameTail = name.trimmed().right(4);
        if (lineTail.contains(nameTail, Qt::CaseInsensitive)) return true;
    }
    return false;
}

bool showInFileList(const QString& name, bool isFolder, bool MSKFlg, const QStringList& maskLines) {
    if (!MSKFlg || isFolder) return true;
    return FileMaskMatch(name, maskLines);
}

QString cleanMaskText(const QString& text) {
    return text.trimmed().remove(u';').trimmed();
}

}  // namespace korvessa
