/*
 * Imports mail files and dropped messages one at a time. Each import empties the lists and body,
 * reads the file through the message on screen, and offers it for registration by running the
 * "DB更新" command. A Batch counts the files still to go and remembers whether the user chose to
 * register all of them without asking. The open dialog's folder and filter index are saved back
 * into the settings. Outlook items and dropped content are first copied into the mail-copy folder
 * and read from there.
 */
#include "session/MailImport.h"

#include "app/Delay.h"
#include "app/Settings.h"
#include "app/UserDialogs.h"
#include "mailread/DropCopy.h"
#include "mailread/ReadingTexts.h"
#include "mailread/MailCollection.h"
#include "mailread/MboxReader.h"
#include "mailread/tnef/SafeFileName.h"
#include "session/MainWindowViews.h"
#include "session/MessageOnScreen.h"
#include "session/MessageView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvessa {

QStringList messageOpenFilters() {
    return {QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("E-Mailファイル(*.eml)"),
            QStringLiteral("Outlook-Msgファイル(*.msg)"), QStringLiteral("ASCファイル(*.asc)"),
            QStringLiteral("DATファイル(*.dat)"), QStringLiteral("全てのファイル(*.*)")};
}

QString batchQuestion() {
    return QStringLiteral("メールデータを確認せずに一括処理しますか? \r\n[はい]:一括処理\r\n[いいえ]：確認処理");
}

// For example, a remaining count of 3 and "a.eml" give the count in angle brackets, then the name
// on its own line, then the question.
QString perFileQuestion(int remaining, const QString& fileName) {
    return QStringLiteral("【ファイル名】<") + QString::number(remaining) + QStringLiteral(">\r\n") + fileName +
           QStringLiteral("\r\nこのメールデータをDB登録しますか?");
}

MailImport::MailImport(MainWindowViews& window, MessageOnScreen& shown, MessageView& view, Settings& settings,
                       AppFolders folders, UserDialogs& dialogs)
    : window_(window), shown_(shown), view_(view), settings_(settings), folders_(std::move(folders)),
      dialogs_(dialogs) {}

// Registers through execute, so nothing happens while DBUpdate is disabled or unbound.
void MailImport::registerShown() {
    window_.commands().execute(Command::DBUpdate);
}

void MailImport::emptyListsAndBody() {
    view_.firstList = AttachmentList{};
    view_.secondList = AttachmentList{};
    view_.record.MailBody.clear();
    view_.notifyChanged();
}

// The batch question is asked only while remaining still equals total, that is, at the first
// confirmation. If an earlier file failed to read, remaining is already below total, so only the
// per-file question is asked. A "yes" to the batch question registers every later file without
// asking.
void MailImport::confirmRegistration(Batch& batch, const QString& path) {
    if (!batch.batch && batch.remaining == batch.total) batch.batch = dialogs_.askYesNo(batchQuestion(), false);
    if (batch.batch)
        registerShown();
    else if (dialogs_.askYesNo(perFileQuestion(batch.remaining, QFileInfo(path).fileName()), true))
        registerShown();
}

// Runs before any read: leaves the file-processing view, clears the status panels and the message,
// and closes the archive view.
void MailImport::prepareForOpen() {
    if (window_.fileProcessingOn()) window_.leaveFileProcessingView();
    window_.clearStatusPanels();
    shown_.ClearMessageView();
    window_.CloseArchiveView();
}

// If the dialog is cancelled, the view has already been cleared. The tabs are hidden and the
// settings updated only when files were chosen.
void MailImport::MessageOpenExecute() {
    prepareForOpen();
    FileDialogRequest request;
    request.caption = commandInfo(Command::MessageOpen).caption;
    request.folder = settings_.MLRead_Path;
    request.filters = messageOpenFilters();
    request.filterIndex = settings_.MLFilterIdx;
    request.multiple = true;
    const FileChoice choice = dialogs_.chooseFilesToOpen(request);
    if (choice.files.isEmpty()) return;
    window_.setTabVisible(Page::FirstAttachments, false);
    window_.setTabVisible(Page::SecondAttachments, false);
    settings_.MLFilterIdx = choice.filterIndex;
    settings_.MLRead_Path = choice.folder();
    importFiles(choice.files);
}

void MailImport::openFiles(const QStringList& files) {
    if (files.isEmpty()) return;
    prepareForOpen();
    importFiles(files);
}

// Creates the folder if needed and keeps only the name part, passed through safeFileName. Two
// sources with the same name therefore get the same copy path.
QString MailImport::workCopyPath(const QString& fileName) const {
    QDir().mkpath(folders_.mailCopyFolder());
    return folders_.mailCopyFolder() + safeFileName(QFileInfo(fileName).fileName());
}

// Only Outlook items are copied first; every other kind is shown from its own path.
bool MailImport::readChosenFile(const QString& file) {
    if (mailKindOf(file) != MailKind::Msg) return shown_.show(MessageSource::DiskFile, file);
    const QString copy = workCopyPath(file);
    QFile::remove(copy);
    // Without its copy (a full disk, an unreadable file) there is nothing
    // of this file to read, and no earlier copy may pass for it.
    if (!QFile::copy(file, copy)) {
        dialogs_.showMessage(readingtext::MailUnreadable);
        return false;
    }
    Delay(100);
    return shown_.show(MessageSource::DiskFile, copy);
}

// A file is offered for registration just before the next file replaces it on screen, and the last
// file after the loop. With three files that all read, the questions come before file 2 (remaining
// 3), before file 3 (remaining 2) and after the loop (remaining 1). A single file is never asked
// about.
void MailImport::importFiles(const QStringList& files) {
    Batch batch{static_cast<int>(files.size()), static_cast<int>(files.size()), false};
    bool previousRead = false;
    QString previous;
    for (const QString& file : files) {
        if (previousRead) {
            confirmRegistration(batch, previous);
            --batch.remaining;
        }
        emptyListsAndBody();
        previous = file;
        previousRead = readChosenFile(file);
        if (previousRead)
            window_.commands().setEnabled(Command::MessageSave, true);
        else
            --batch.remaining;
    }
    if (batch.total >= 2 && previousRead) confirmRegistration(batch, previous);
}

QStringList MailImport::unpackMbox(const QString& path, const QString& subfolder) {
    // Each mbox has a folder of its own, so that two mbox files of one name
    // (two folders' "Inbox") do not overwrite each other's messages.
    const QString folder = folders_.workFolder() + subfolder;
    // Clears any messages left in this subfolder by an earlier drop.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList files;
    MboxReader mbox(path);
    if (!mbox.isOpen()) dialogs_.showMessage(readingtext::MailUnreadable);
    // Messages are numbered from 1 when their file names are made.
    int n = 0;
    while (const std::optional<QByteArray> message = mbox.next()) {
        QFile out(folder + u'/' + safeFileName(mboxMessageFileName(path, ++n)));
        // A short write or a failed flush is treated the same as a failed open.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*message) != message->size() ||
            !out.flush()) {
            // The work folder cannot take more (a full disk): what was
            // written is still imported.
            dialogs_.showMessage(readingtext::MailUnreadable);
            break;
        }
        files << out.fileName();
    }
    return files;
}

// Mail files are imported from their own paths. Each mbox is unpacked into "mbox/1", "mbox/2" and
// so on, in the order collectMail lists them. The body view is shown at the end even if nothing
// was imported.
void MailImport::DropFolders(const QStringList& paths) {
    shown_.ClearMessageView();
    window_.CloseArchiveView();
    dialogs_.setStatusText(QString());
    QStringList files;
    int mboxes = 0;
    for (const MailSource& source : collectMail(paths).sources) {
        if (source.kind == MailSourceKind::MailFile) files << source.path;
        else files << unpackMbox(source.path, QStringLiteral("mbox/%1").arg(++mboxes));
    }
    if (files.isEmpty())
        dialogs_.showMessage(readingtext::NotAMailFile);
    else
        importFiles(files);
    window_.setBodyViewVisible(true);
}

// Unlike importFiles, each message is offered right after it is shown, and only when more than one
// item was dropped. A name with no mail kind stops the whole drop. A missing stream or a failed
// write skips only that item and lowers remaining.
void MailImport::DropEmptyTarget1Drop(const QVector<DroppedItem>& items) {
    shown_.ClearMessageView();
    window_.CloseArchiveView();
    dialogs_.setStatusText(QString());
    Batch batch{static_cast<int>(items.size()), static_cast<int>(items.size()), false};
    for (const DroppedItem& item : items) {
        emptyListsAndBody();
        if (mailKindOf(item.fileName) == MailKind::None) {
            dialogs_.showMessage(readingtext::NotAMailFile);
            break;
        }
        const QString copy = workCopyPath(item.fileName);
        QFile out(copy);
        if (!item.stream || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            copyInChunks(*item.stream, out, item.announcedSize) < 0) {
            dialogs_.showMessage(readingtext::MailUnreadable);
            --batch.remaining;
            continue;
        }
        // Closed before the message is shown so that the whole copy is on disk when it is read.
        out.close();
        if (!shown_.show(MessageSource::Drop, copy)) {
            --batch.remaining;
            continue;
        }
        window_.commands().setEnabled(Command::MessageSave, true);
        // The body is shown before the question so the user can see the message being asked about.
        if (batch.total > 1) {
            window_.setBodyViewVisible(true);
            confirmRegistration(batch, copy);
            --batch.remaining;
        }
    }
    window_.setBodyViewVisible(true);
}

}  // namespace korvessa
