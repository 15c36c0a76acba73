#pragma once
// The file mask of the folder browser: which files the file list shows while
// "File Mask 有効" is on.
#include <QString>
#include <QStringList>

namespace korvessa {

// True when the name part `name` is admitted by one of the mask lines. Only
// two kinds of line count: one ending with "*.*" admits every file; one
// starting with "*." admits a name whose last four characters (trimmed) occur
// in the line's last four, letter case ignored. Other lines are ignored.
bool FileMaskMatch(const QString& name, const QStringList& maskLines);

// Whether the file list shows an entry: everything while the mask is off;
// folders always, files only when they match, while it is on.
bool showInFileList(const QString& name, bool isFolder, bool MSKFlg, const QStringList& maskLines);

// Upkeep of the mask box after a change: every ";" removed from the trimmed
// text, trimmed again. Empty means the box is to be emptied with the message
// kMaskMissing.
QString cleanMaskText(const QString& text);
inline const QString kMaskMissing = QStringLiteral("マスク設定を入力してください");

}  // namespace korvessa
