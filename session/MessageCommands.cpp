/*
 * Runs the message commands bound into the command registry: registering the message on screen,
 * showing, exporting and deleting the stored message at the list's current row, and saving the
 * file read last. It reads on-screen state from MessageOnScreen and field values from MessageView.
 * It reaches the archive through the data module given to attachArchive, and it sets command
 * enablement and mode bits through MainWindowViews. Until attachArchive has run, connected() is
 * false and the archive commands return at once. Stored messages are fetched as working copies
 * into the work folder and removed once shown or exported.
 */
#include "session/MessageCommands.h"

#include "app/AtomicFile.h"
#include "app/Delay.h"
#include "app/Settings.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "archive/ArchiveMessages.h"
#include "archive/ArchiveTable.h"
#include "archive/DBUpdate.h"
#include "archive/ExportName.h"
#include "archive/MessageDeletion.h"
#include "archive/MessageFetch.h"
#include "archive/TDm_Ldb.h"
#include "session/MainWindowViews.h"
#include "session/MessageOnScreen.h"
#include "session/MessageView.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace korvessa {
namespace {

void removeIfExists(const QString& path) {
    // An empty path is skipped, and a missing file is left alone; the result of the removal is not
    // checked.
    if (!path.isEmpty() && QFileInfo::exists(path)) QFile::remove(path);
}

QString withDefaultExtension(const QString& path, const QString& extension) {
    // Example: ("out/mail", "eml") gives "out/mail.eml"; "out/mail.txt" stays as it is, and so
    // does any path when the extension is empty.
    return extension.isEmpty() || !QFileInfo(path).suffix().isEmpty() ? path : path + u'.' + extension;
}

QString folderWithoutSeparator(const QString& folder) {
    // Drops only one trailing '/': "exp/" becomes "exp", while a lone "/" stays as it is.
    // MessageSaveExecute stores the export folder with that trailing '/'.
    return folder.size() > 1 && folder.endsWith(u'/') ? folder.chopped(1) : folder;
}

// Save dialogs open in the export folder, or in the documents folder while
// none is set; never in the folder of whatever dialog ran last.
QString saveFolder(const Settings& settings) {
    return settings.Korvessa_Path.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                            : settings.Korvessa_Path;
}

}  // namespace

MessageCommands::MessageCommands(MainWindowViews& views, MessageOnScreen& shown, MessageView& view,
                                 Settings& settings, AppFolders folders, UserDialogs& dialogs)
    : views_(views), shown_(shown), view_(view), settings_(settings), folders_(std::move(folders)),
      dialogs_(dialogs) {}

void MessageCommands::attachArchive(TDm_Ldb& dataModule, std::function<int()> currentRow) {
    // Only the pointer is kept, so the data module must outlive this object. The row callback is
    // called on every show, export and delete.
    dataModule_ = &dataModule;
    currentRow_ = std::move(currentRow);
}

void MessageCommands::bind() {
    CommandRegistry& commands = views_.commands();
    // Each handler captures this, so this object must outlive the registry's use of these
    // handlers.
    commands.setHandler(Command::DBUpdate, [this] { DBUpdateExecute(); });
    commands.setHandler(Command::DispMsgDat, [this] { DispMsgDatExecute(); });
    commands.setHandler(Command::ExprtMsgFile, [this] { ExprtMsgFileExecute(); });
    commands.setHandler(Command::DelMsgDat, [this] { DelMsgDatExecute(); });
    commands.setHandler(Command::MessageSave, [this] { MessageSaveExecute(); });
}

bool MessageCommands::connected() const {
    return dataModule_ && dataModule_->isConnected();
}

ArchiveTable* MessageCommands::table() const {
    return dataModule_ ? &dataModule_->FDTbl1() : nullptr;
}

void MessageCommands::setListCommandsEnabled(bool enabled) {
    // Unlike the views' row-command set, this one includes DBSelect, because it follows the
    // reopened table after a delete.
    for (Command c : {Command::DBSelect, Command::DispMsgDat, Command::DelMsgDat, Command::ExprtMsgFile,
                      Command::SetListFontSize})
        views_.commands().setEnabled(c, enabled);
}

void MessageCommands::DBUpdateExecute() {
    // Registration needs a connected archive and an on-screen message that may be registered.
    if (!connected() || !shown_.mayRegister()) return;
    // The record as the fields show it, with the file that was read into them.
    const RegistrationInput input{view_.record, shown_.file()};
    // Registration is withdrawn unless the result can be retried, so after a retryable failure the
    // update command stays enabled for another attempt.
    if (!registerAndReport(dataModule_->FD_Message(), input, dialogs_).retryable()) shown_.registrationDone();
}

void MessageCommands::DBGrid1DblClick() {
    if (!table() || !table()->isOpen()) return;
    // Registration is withdrawn before the show, so the message that was on screen can no longer
    // be registered under the clicked row; the show runs through the registry.
    shown_.withdrawRegistration();
    views_.commands().execute(Command::DispMsgDat);
}

void MessageCommands::DispMsgDatExecute() {
    if (!connected()) return;
    // The bit is set before the table and row checks, so from here on, for the rest of the run,
    // saving turns into export.
    views_.mode().set(MainWindowMode::ArchiveMessageShown);
    ArchiveTable& rows = *table();
    if (!rows.isOpen()) return;
    const std::optional<ArchiveKey> key = rows.keyAt(currentRow_());
    // A row whose key cannot be read is reported and nothing is fetched.
    if (!key) {
        dialogs_.showMessage(archivetext::ShowRowUnreadable);
        return;
    }
    // This stored message is on screen already. Its whole key decides: a
    // message without a Message-ID, or one ID at two dates, is a stored
    // message of its own, whatever the ID field shows.
    const std::optional<ArchiveKey>& onScreen = shown_.archiveKey();
    // Both the ID and the date must match. Example: the same Message_ID with a different
    // Message_Date is fetched and shown again.
    if (onScreen && onScreen->Message_ID == key->Message_ID && onScreen->Message_Date == key->Message_Date) return;
    dialogs_.setStatusText(archivetext::Loading);
    const std::optional<FetchedFile> fetched =
        FetchMsgDat(dataModule_->FD_Message(), *key, folders_.workFolder(), dialogs_);
    if (!fetched) return;
    // The result of show() is not checked: the working copy is removed either way, and saving is
    // enabled afterwards.
    shown_.show(MessageSource::Archive, fetched->path, *key);
    removeIfExists(fetched->path);
    views_.commands().setEnabled(Command::MessageSave, true);
}

void MessageCommands::ExprtMsgFileExecute() {
    if (!connected()) return;
    ParameterTable& parameters = settings_.parameters;
    const QString row = parameters.value(QStringLiteral("ExpFileName"));
    // A blank or dummy pattern is replaced by the default and written back before the table check,
    // so the default persists even when nothing is exported.
    if (row.isEmpty() || row == kDummyData) parameters.setValue(QStringLiteral("ExpFileName"), kDefaultExportTemplate);
    const QString pattern = parameters.value(QStringLiteral("ExpFileName"));
    ArchiveTable& rows = *table();
    if (!rows.isOpen()) return;
    const int current = currentRow_();
    const std::optional<ArchiveKey> key = rows.keyAt(current);
    if (!key) {
        dialogs_.showMessage(archivetext::ExportRowUnreadable);
        return;
    }
    // The subject comes from the list row, not from the fetched file, and feeds the proposed file
    // name.
    const QString subject = rows.fieldAt(current, QStringLiteral("MESSAGE_SUBJECT")).toString();
    const std::optional<FetchedFile> fetched =
        FetchMsgDat(dataModule_->FD_Message(), *key, folders_.workFolder(), dialogs_);
    if (!fetched) return;

    // The filter follows the fetched file's extension; its default extension is appended only when
    // the chosen name has no suffix.
    const ExportFilter filter = exportFilterFor(fetched->fileExt);
    FileDialogRequest request;
    request.folder = folderWithoutSeparator(saveFolder(settings_));
    request.fileName = proposedExportName(pattern, subject, key->Message_Date, fetched->fileName);
    request.filters = QStringList{filter.filter};
    const QString chosen = dialogs_.chooseFileToSave(request);
    if (!chosen.isEmpty()) {
        const QString failure = copyReplacing(fetched->path, withDefaultExtension(chosen, filter.defaultExtension));
        if (failure.isEmpty()) dialogs_.setStatusText(archivetext::Saved);
        else dialogs_.showMessage(archivetext::CopyFailed.arg(failure));
    }
    // The working copy is removed whether the dialog was cancelled or the copy succeeded or
    // failed.
    removeIfExists(fetched->path);
}

// Builds four lines joined by CRLF: the subject, the date with an unpadded hour, the sender name,
// and then the question text.
QString deleteQuestion(const QString& subject, const QDateTime& date, const QString& senderName) {
    return QStringLiteral("【件名】：") + subject + QStringLiteral("\r\n") + QStringLiteral("【日時】：")
           + date.toString(QStringLiteral("yyyy/MM/dd H:mm:ss")) + QStringLiteral("\r\n")
           + QStringLiteral("【送信者】：") + senderName + QStringLiteral("\r\n") + archivetext::DeleteQuestion;
}

void MessageCommands::DelMsgDatExecute() {
    if (!connected()) return;
    views_.mode().set(MainWindowMode::ArchiveMessageShown);
    ArchiveTable& rows = *table();
    if (!rows.isOpen()) return;
    const int current = currentRow_();
    const std::optional<ArchiveKey> key = rows.keyAt(current);
    // Unlike show and export, an unreadable key here returns without any message.
    if (!key) return;
    const QString question =
        deleteQuestion(rows.fieldAt(current, QStringLiteral("MESSAGE_SUBJECT")).toString(), key->Message_Date,
                       rows.fieldAt(current, QStringLiteral("SENDER_NAME")).toString());
    // A refusal only writes to the status panel; nothing is deleted.
    if (!dialogs_.askYesNo(question, true)) {
        dialogs_.setStatusText(archivetext::DeleteCancelled);
        return;
    }
    QString error;
    if (DeleteMsgDat(dataModule_->FD_Message(), *key, &error)) dialogs_.setStatusText(archivetext::Deleted);
    else dialogs_.showMessage(error + QStringLiteral("\r\n") + archivetext::DeleteFailed);
    // Whether or not the delete succeeded, the table is closed and reopened after a short Delay so
    // the list shows the archive's current rows; the list commands then follow the reopened table.
    rows.close();
    Delay(100);
    rows.tryOpen();
    setListCommandsEnabled(rows.isOpen() && rows.hasRows());
}

void MessageCommands::MessageSaveExecute() {
    // Once an archived message has been shown or deleted, save always exports the list's current
    // row, even if a disk file was shown later.
    if (views_.mode().test(MainWindowMode::ArchiveMessageShown)) {
        views_.commands().execute(Command::ExprtMsgFile);
        return;
    }
    const QString source = shown_.file();
    FileDialogRequest request;
    request.folder = saveFolder(settings_);
    request.fileName = QFileInfo(source).fileName();
    const QString chosen = dialogs_.chooseFileToSave(request);
    if (chosen.isEmpty()) return;
    // The folder is remembered with a trailing '/' before the copy runs, so a failed copy still
    // moves the next dialog there.
    settings_.Korvessa_Path = QFileInfo(chosen).absolutePath() + u'/';
    // A save that fails says so: the user would otherwise trust a file that
    // is not there.
    if (QFileInfo::exists(source)) {
        const QString failure = copyReplacing(source, chosen);
        if (!failure.isEmpty()) dialogs_.showMessage(archivetext::CopyFailed.arg(failure));
    } else {
        // When the file read last is gone, for example a removed working copy, the raw source is
        // written as UTF-8 lines instead; an empty raw source writes nothing and says nothing.
        const QStringList rawTextLines = splitLines(view_.rawSource);
        if (!rawTextLines.isEmpty() && !writeUtf8Lines(chosen, rawTextLines))
            dialogs_.showMessage(archivetext::CopyFailed.arg(chosen));
    }
}

}  // namespace korvessa
