/*
 * Runs the archive's message commands: show, export, delete and save, for the current list row or
 * for a message opened from a file. Show and export fetch the row's raw file into the work folder
 * through FetchMsgDat, hand it on and delete it again. Delete removes the raw and index rows in
 * one transaction and then reopens the table. The shared ArchiveCommandState carries the work file
 * paths, the save folder and the flags that route MessageSaveExecute.
 */
#include "archive/MessageCommands.h"

#include "app/AtomicFile.h"
#include "app/Delay.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "archive/ArchiveMessages.h"
#include "archive/ArchiveTable.h"
#include "archive/ExportName.h"
#include "archive/MessageFetch.h"
#include "archive/NamedStatement.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>

namespace korvessa {
namespace {

const QString kDeleteRaw = QStringLiteral(
    "delete from Message_DatTBL where Message_ID = :Message_ID and Message_Date = :Message_Date");
const QString kDeleteIndex = QStringLiteral(
    "delete from Message_IdxTbl where Message_ID = :Message_ID and Message_Date = :Message_Date");

void removeIfExists(const QString& path) {
    // An empty path is skipped, and a missing file is left alone.
    if (!path.isEmpty() && QFileInfo::exists(path)) QFile::remove(path);
}

QString withDefaultExtension(const QString& path, const QString& extension) {
    // The default extension is added only when the chosen name has no suffix: "note" with "eml"
    // becomes "note.eml", while "note.txt" stays as it is.
    return extension.isEmpty() || !QFileInfo(path).suffix().isEmpty() ? path : path + u'.' + extension;
}

QString folderWithoutSeparator(const QString& folder) {
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

}  // namespace

void DispMsgDatExecute(const QSqlDatabase& db, const CurrentRow& current, const QString& workFolder,
                       const MessageReaders& readers, ArchiveCommandState& state, UserDialogs& dialogs) {
    // Both are set before any early return, so a closed table or an unreadable row still marks the
    // archive as the shown source.
    state.MsgReadCounter = 0;
    state.ArchiveMessageShown = true;
    if (!current.table.isOpen()) return;
    const std::optional<ArchiveKey> key = current.table.keyAt(current.row);
    if (!key) {
        dialogs.showMessage(archivetext::ShowRowUnreadable);
        return;
    }
    // A message the reader already shows, compared by id alone, is not fetched again.
    if (readers.shownMessageId() == key->Message_ID) return;
    dialogs.setStatusText(archivetext::Loading);
    const std::optional<FetchedFile> fetched = FetchMsgDat(db, *key, workFolder, dialogs);
    if (!fetched) return;
    state.awk_MessageFile = fetched->path;
    if (fetched->fileExt.compare(QStringLiteral(".eml"), Qt::CaseInsensitive) == 0)
        readers.ReadEmlFile(fetched->path);
    else if (fetched->fileExt.compare(QStringLiteral(".msg"), Qt::CaseInsensitive) == 0)
        readers.ReadMsgFile(fetched->path);
    else
        dialogs.showMessage(archivetext::NotAMailFile);
    // After the reader has run, the fetched work file is deleted, together with the work file of a
    // message opened from a file.
    removeIfExists(state.awk_MessageFile);
    removeIfExists(state.mwk_MessageFile);
    state.MessageSaveEnabled = true;
}

void ExprtMsgFileExecute(const QSqlDatabase& db, const CurrentRow& current, const QString& workFolder,
                         ParameterTable& parameters, ArchiveCommandState& state, UserDialogs& dialogs) {
    const QString row = parameters.value(QStringLiteral("ExpFileName"));
    // An empty or dummy template is replaced and stored back in the parameters before the
    // open-table check, so it is set even when nothing is exported.
    if (row.isEmpty() || row == kDummyData) parameters.setValue(QStringLiteral("ExpFileName"), kDefaultExportTemplate);
    const QString pattern = parameters.value(QStringLiteral("ExpFileName"));
    if (!current.table.isOpen()) return;
    const std::optional<ArchiveKey> key = current.table.keyAt(current.row);
    if (!key) {
        dialogs.showMessage(archivetext::ExportRowUnreadable);
        return;
    }
    const QString subject = current.table.fieldAt(current.row, QStringLiteral("MESSAGE_SUBJECT")).toString();
    const std::optional<FetchedFile> fetched = FetchMsgDat(db, *key, workFolder, dialogs);
    if (!fetched) return;
    state.awk_MessageFile = fetched->path;

    const ExportFilter filter = exportFilterFor(fetched->fileExt);
    FileDialogRequest request;
    request.folder = folderWithoutSeparator(state.Korvessa_Path);
    // The date in the name is the row's key date. The extension comes from the fetched file's
    // stored name.
    request.fileName = proposedExportName(pattern, subject, key->Message_Date, fetched->fileName);
    request.filters = QStringList{filter.filter};
    const QString chosen = dialogs.chooseFileToSave(request);
    if (!chosen.isEmpty()) {
        const QString failure = copyReplacing(fetched->path, withDefaultExtension(chosen, filter.defaultExtension));
        if (failure.isEmpty()) dialogs.setStatusText(archivetext::Saved);
        else dialogs.showMessage(archivetext::CopyFailed.arg(failure));
    }
    // The work file is deleted whether the user saved, cancelled or the copy failed.
    removeIfExists(fetched->path);
}

bool DeleteMsgDat(const QSqlDatabase& db, const ArchiveKey& key, QString* error, int* indexRowsDeleted) {
    QSqlDatabase connection = db;
    if (!connection.transaction()) {
        *error = connection.lastError().databaseText();
        return false;
    }
    const QVariantMap values{{QStringLiteral("Message_ID"), key.Message_ID},
                             {QStringLiteral("Message_Date"), key.Message_Date}};
    // The raw row first: should the unit fail halfway, nothing is lost.
    for (const QString& text : {kDeleteRaw, kDeleteIndex}) {
        NamedStatement FDQryDat(db, text);
        if (!FDQryDat.exec(values)) {
            *error = FDQryDat.engineErrorText();
            connection.rollback();
            return false;
        }
        // Only the index delete's count is reported, and only when a counter was passed; zero
        // means no index row had this key.
        if (indexRowsDeleted && text == kDeleteIndex) *indexRowsDeleted = FDQryDat.rowsAffected();
    }
    if (connection.commit()) return true;
    *error = connection.lastError().databaseText();
    connection.rollback();
    return false;
}

QString deleteQuestion(const QString& subject, const QDateTime& date, const QString& senderName) {
    return QStringLiteral("【件名】：") + subject + QStringLiteral("\r\n") + QStringLiteral("【日時】：")
           + date.toString(QStringLiteral("yyyy/MM/dd H:mm:ss")) + QStringLiteral("\r\n")
           + QStringLiteral("【送信者】：") + senderName + QStringLiteral("\r\n") + archivetext::DeleteQuestion;
}

void DelMsgDatExecute(const QSqlDatabase& db, const CurrentRow& current, ArchiveCommandState& state,
                      UserDialogs& dialogs) {
    state.ArchiveMessageShown = true;
    ArchiveTable& table = current.table;
    if (!table.isOpen()) return;
    const std::optional<ArchiveKey> key = table.keyAt(current.row);
    // A row without a readable key is skipped without a message.
    if (!key) return;
    const QString question =
        deleteQuestion(table.fieldAt(current.row, QStringLiteral("MESSAGE_SUBJECT")).toString(), key->Message_Date,
                       table.fieldAt(current.row, QStringLiteral("SENDER_NAME")).toString());
    if (!dialogs.askYesNo(question, true)) {
        dialogs.setStatusText(archivetext::DeleteCancelled);
        return;
    }
    QString error;
    if (DeleteMsgDat(db, *key, &error)) dialogs.setStatusText(archivetext::Deleted);
    else dialogs.showMessage(error + QStringLiteral("\r\n") + archivetext::DeleteFailed);
    // The table is closed and reopened after success and after failure alike, so that the list and
    // listCommandsEnabled match what remains.
    table.close();
    Delay(100);
    table.tryOpen();
    state.listCommandsEnabled = table.isOpen() && table.hasRows();
}

void MessageSaveExecute(const QSqlDatabase& db, const CurrentRow& current, const QString& workFolder,
                        ParameterTable& parameters, const QStringList& rawTextLines, ArchiveCommandState& state,
                        UserDialogs& dialogs) {
    // Once an archive message has been shown, saving means exporting the current row, and nothing
    // happens while the list's commands are off.
    if (state.ArchiveMessageShown) {
        if (state.listCommandsEnabled) ExprtMsgFileExecute(db, current, workFolder, parameters, state, dialogs);
        return;
    }
    // The fetched work file is preferred while it still exists; otherwise the file the message was
    // opened from is used.
    const QString source = !state.awk_MessageFile.isEmpty() && QFileInfo::exists(state.awk_MessageFile)
                               ? state.awk_MessageFile
                               : state.MessageFile;
    FileDialogRequest request;
    request.folder = state.Korvessa_Path;
    request.fileName = QFileInfo(source).fileName();
    const QString chosen = dialogs.chooseFileToSave(request);
    if (chosen.isEmpty()) return;
    // The chosen folder, with a trailing slash, becomes the next dialog's starting folder even if
    // the save then fails.
    state.Korvessa_Path = QFileInfo(chosen).absolutePath() + u'/';
    // A save that fails says so: the user would otherwise trust a file that
    // is not there.
    if (QFileInfo::exists(source)) {
        const QString failure = copyReplacing(source, chosen);
        if (!failure.isEmpty()) dialogs.showMessage(archivetext::CopyFailed.arg(failure));
    } else if (!rawTextLines.isEmpty() && !writeUtf8Lines(chosen, rawTextLines)) {
        // This is reached when there is no source file and writing the raw text lines as UTF-8
        // failed. With no lines at all, nothing is written and nothing is said.
        dialogs.showMessage(archivetext::CopyFailed.arg(chosen));
    }
}

}  // namespace korvessa
