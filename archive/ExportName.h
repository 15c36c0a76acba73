#pragma once
// The name an exported message file is proposed under, and the save
// dialog's filter for its kind.
#include <QDateTime>
#include <QString>

namespace korvessa {

inline const QString kDefaultExportTemplate = QStringLiteral("[Subject]_[DateTime]");

// "[Subject]" and "[Date]" in any letter case, "[DateTime]" only as written;
// replaced in that order, so a subject holding a placeholder has it replaced
// too. Other text stays.
QString expandExportTemplate(const QString& pattern, const QString& subject, const QDateTime& date);

// The expanded template followed by the stored name's extension (from its
// last dot, nothing when it has none), safe as one file name in a folder: no
// separators, no name of dots, no control characters, at most 255 bytes.
QString proposedExportName(const QString& pattern, const QString& subject, const QDateTime& date,
                           const QString& storedFileName);

struct ExportFilter {
    QString filter;            // "emlファイル (*.eml)"
    QString defaultExtension;  // the stored extension without dots
};
ExportFilter exportFilterFor(const QString& storedExtension);

}  // namespace korvessa
