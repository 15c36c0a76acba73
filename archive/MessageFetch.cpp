/*
 * Looks up a stored message by its key. FetchMsgDat writes the message's bytes to a working copy,
 * and readStoredFile returns the bytes directly. Both run the same fetch, whose third column holds
 * the bytes. FetchMsgDat reports each failure to the user through the dialogs, while
 * readStoredFile leaves the reason in `error`.
 */
#include "archive/MessageFetch.h"

#include "app/UserDialogs.h"
#include "archive/ArchiveMessages.h"
#include "archive/NamedStatement.h"

#include <QDir>
#include <QSaveFile>

namespace korvessa {
namespace {

// FDQryDat's fetch statement.
const QString kFetch = QStringLiteral(
    "select Message_FileName,Message_FileExt,MailDat from Message_DatTBL where Message_ID = :Message_ID and "
    "Message_Date = :Message_Date");

QVariantMap keyValues(const ArchiveKey& key) {
    return {{QStringLiteral("Message_ID"), key.Message_ID}, {QStringLiteral("Message_Date"), key.Message_Date}};
}

// A stored name becomes a path only as a plain name inside the work folder.
QString plainFileName(const QString& stored) {
    // Only the last component after either kind of slash is kept, so "a/b\\c.eml" gives "c.eml".
    // With no separator, cut is -1 and the whole name stays.
    const qsizetype cut = std::max(stored.lastIndexOf(u'/'), stored.lastIndexOf(u'\\'));
    QString name = stored.mid(cut + 1);
    // Control characters are stripped, so a name made only of them becomes empty.
    name.removeIf([](QChar c) { return c.unicode() < 0x20; });
    // "." and ".." would name the folder itself or its parent, so they count as no stored name.
    return name == u"." || name == u".." ? QString() : name;
}

}  // namespace

std::optional<FetchedFile> FetchMsgDat(const QSqlDatabase& db, const ArchiveKey& key, const QString& workFolder,
                                       UserDialogs& dialogs) {
    NamedStatement FDQryDat(db, kFetch);
    if (!FDQryDat.exec(keyValues(key))) {
        dialogs.showMessage(FDQryDat.engineErrorText() + QStringLiteral("\r\n") + archivetext::SetDatabaseFile);
        return std::nullopt;
    }
    QSqlQuery& result = FDQryDat.query();
    // When no row matches, the names stay empty, the path falls back to the work folder, and the
    // write below is skipped.
    const bool found = result.next();
    FetchedFile fetched;
    fetched.fileName = found ? result.value(0).toString() : QString();
    fetched.fileExt = found ? result.value(1).toString() : QString();
    const QString name = plainFileName(fetched.fileName);
    fetched.path = QDir(workFolder).filePath(name);
    // A key without a stored file leaves no name to write under: the path is
    // the work folder itself, which cannot be replaced by a file.
    QString failure = QStringLiteral("Is a directory");
    if (!name.isEmpty()) {
        // QSaveFile replaces the target only on commit, so a failed open, write or commit leaves
        // any existing file as it was.
        QSaveFile copy(fetched.path);
        if (copy.open(QIODevice::WriteOnly) && copy.write(result.value(2).toByteArray()) >= 0 && copy.commit())
            return fetched;
        failure = copy.errorString();
    }
    dialogs.showMessage(archivetext::WorkCopyUnwritable.arg(fetched.path, failure));
    return std::nullopt;
}

std::optional<QByteArray> readStoredFile(const QSqlDatabase& db, const ArchiveKey& key, QString* error) {
    NamedStatement FDQryDat(db, kFetch);
    if (!FDQryDat.exec(keyValues(key))) {
        *error = FDQryDat.engineErrorText();
        return std::nullopt;
    }
    // A query that runs but matches no row is a separate failure from an engine error.
    if (!FDQryDat.query().next()) {
        *error = QStringLiteral("no stored message has this key");
        return std::nullopt;
    }
    return FDQryDat.query().value(2).toByteArray();
}

}  // namespace korvessa
