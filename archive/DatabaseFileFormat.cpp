/*
 * Tells whether an archive file uses a newer on-disk format than the linked engine reads. For a
 * local file it reads the version from the header page; for a server file it reads the version
 * from the engine's error text. It also tries opening a path as a database on a throwaway
 * connection and reports why that failed.
 */
#include "archive/DatabaseFileFormat.h"

#include <QAtomicInt>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace korvessa {
namespace {

// Header page: a 16-byte page header, the page size, then the major version
// with the Firebird flag bit; the minor version sits at byte 64.
constexpr qsizetype kMajorOffset = 18;
constexpr qsizetype kMinorOffset = 64;
constexpr quint16 kFirebirdFlag = 0x8000;
constexpr char kHeaderPageType = 1;

// The minor number counts only when the majors are equal: against 12.0, both 12.2 and 13.0 are
// newer, while 11.9 is not.
bool newerThanEngine(const OdsVersion& ods) {
    return ods.major > kEngineOds.major || (ods.major == kEngineOds.major && ods.minor > kEngineOds.minor);
}

QString formatMessage(const OdsVersion& ods) {
    return QStringLiteral("このDBファイルの形式 (ODS %1.%2) は、このプログラムのFirebird (ODS %3.%4) より新しいため開けません")
        .arg(ods.major)
        .arg(ods.minor)
        .arg(kEngineOds.major)
        .arg(kEngineOds.minor);
}

}  // namespace

std::optional<OdsVersion> readOdsFromHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray header = file.read(kMinorOffset + 2);
    // The read covers bytes 0 to 65, so a shorter file is refused. Byte 0 must be the header page
    // type.
    if (header.size() < kMinorOffset + 2 || header.at(0) != kHeaderPageType) return std::nullopt;
    const quint16 major = qFromLittleEndian<quint16>(header.constData() + kMajorOffset);
    // Without the flag bit the field is not a Firebird version. With it, a field of 0x800C gives
    // major 12.
    if (!(major & kFirebirdFlag)) return std::nullopt;
    const quint16 minor = qFromLittleEndian<quint16>(header.constData() + kMinorOffset);
    return OdsVersion{major & ~kFirebirdFlag, minor};
}

std::optional<QString> newerFormatMessage(const ConnectionTarget& target, const QString& driverError) {
    if (target.isEmbedded()) {
        const std::optional<OdsVersion> ods = readOdsFromHeader(target.path);
        if (ods && newerThanEngine(*ods)) return formatMessage(*ods);
        return std::nullopt;
    }
    // "unsupported on-disk structure for file ...; found 13.0, support 12.2"
    static const QRegularExpression found(QStringLiteral("on-disk structure.*found (\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = found.match(driverError);
    if (!match.hasMatch()) return std::nullopt;
    const OdsVersion ods{match.captured(1).toInt(), match.captured(2).toInt()};
    if (!newerThanEngine(ods)) return std::nullopt;
    return formatMessage(ods);
}

QString checkDatabaseFile(const QString& path) {
    static QAtomicInt counter;
    // Each call gets its own connection name from the counter, so checks from several threads
    // never share a connection.
    const QString name = QStringLiteral("korvessa-file-check-%1").arg(counter.fetchAndAddRelaxed(1));
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(kArchiveUser);
        db.setPassword(kArchivePassword);
        if (!db.open()) {
            problem = db.lastError().text();
        } else {
            QSqlQuery query(db);
            // A failed query or an empty result is reported as the problem, even though the open
            // itself succeeded.
            if (!query.exec(QStringLiteral("select MON$ODS_MAJOR from MON$DATABASE")) || !query.next())
                problem = query.lastError().text();
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return problem.isEmpty() ? QString() : QStringLiteral("Firebird DBとして開けません: ") + problem;
}

}  // namespace korvessa
