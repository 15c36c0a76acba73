/*
 * Builds the proposed name of an exported message from the user's template, the subject and the
 * date, and picks the save dialog's filter and default extension from the stored file's extension.
 */
#include "archive/ExportName.h"

#include "mailread/tnef/SafeFileName.h"

namespace korvessa {

QString expandExportTemplate(const QString& pattern, const QString& subject, const QDateTime& date) {
    QString name = pattern;
    name.replace(QStringLiteral("[Subject]"), subject, Qt::CaseInsensitive);
    // "[Date]" with its closing bracket never matches inside "[DateTime]", so the two do not
    // clash. "yyyyMMdd" gives 8 digits and "yyyyMMddHHmm" gives 12.
    name.replace(QStringLiteral("[Date]"), date.toString(QStringLiteral("yyyyMMdd")), Qt::CaseInsensitive);
    name.replace(QStringLiteral("[DateTime]"), date.toString(QStringLiteral("yyyyMMddHHmm")), Qt::CaseSensitive);
    return name;
}

QString proposedExportName(const QString& pattern, const QString& subject, const QDateTime& date,
                           const QString& storedFileName) {
    // The extension runs from the last dot, with the dot kept: "a.b.eml" gives ".eml", and a name
    // without a dot gives nothing.
    const qsizetype dot = storedFileName.lastIndexOf(u'.');
    // The subject comes from the mail: made safe as every other name from a
    // mail is, the file lands in the folder the user chose.
    return fitToNameLength(
        safeFileName(expandExportTemplate(pattern, subject, date) + (dot < 0 ? QString() : storedFileName.mid(dot))));
}

ExportFilter exportFilterFor(const QString& storedExtension) {
    QString defaultExtension = storedExtension;
    // ".EML" still picks the eml filter, with "EML" as its default extension.
    defaultExtension.remove(u'.');
    if (storedExtension.compare(QStringLiteral(".eml"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("emlファイル (*.eml)"), defaultExtension};
    if (storedExtension.compare(QStringLiteral(".msg"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("msgファイル (*.msg)"), defaultExtension};
    return {QStringLiteral("textファイル (*.txt)"), defaultExtension};
}

}  // namespace korvessa
