#pragma once
// The name a backup copy gets: the file's own name, optionally preceded by the
// identification mark and followed by the copy date, joined by the delimiter.
#include <QDate>
#include <QString>
#include <optional>

namespace korvessa {

// The delimiter choice "区切り文字：" by its index: "_", "-", " ", none.
QString delimiterForIndex(int RGroup4);
// The index whose delimiter is `Dlmt_Str`; 0 for a text that is none of them.
int indexForDelimiter(const QString& Dlmt_Str);

struct BackupNaming {
    QString mark;          // the mark box's text
    QString Dlmt_Str;
    bool header = false;   // "ヘッダーに識別表示をつける"
    bool footer = false;   // "フッターに日付をつける"
    QDate date;            // the date field's date
};

// The target name for the before-list name `name`, or nothing when the file
// is not to be copied: its name already begins with the mark, which every
// name does while the mark is empty.
std::optional<QString> backupTargetName(const QString& name, const BackupNaming& naming);

}  // namespace korvessa
