/*
 * Reads mail files one after another into the message view and offers each for registration.
 * importFiles serves the open dialog and openFiles; DropEmptyTarget1Drop serves dropped streams,
 * copying each to the work folder first. For each file the attachment lists and body are emptied,
 * the presenter (.eml) or the Outlook reader (.msg) reads it, and the save and register commands
 * are enabled or disabled. With several files, Batch counts the files left and remembers whether
 * the user chose to register all without asking.
 */
#include "mailread/MailImport.h"

#include "app/Delay.h"
#include "app/MainWindowViews.h"
#include "app/Settings.h"
#include "app/UserDialogs.h"
#include "mailread/DropCopy.h"
#include "mailread/MessagePresenter.h"
#include "mailread/MessageView.h"
#include "mailread/ReadingTexts.h"
#include "mailread/tnef/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvessa {
namespace {

enum class MailKind { Eml, Msg, None };

// Only the extension decides, in any letter case: "a.EML" is Eml, while "a.txt" and a name without
// an extension are None.
MailKind kindOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("eml")) return MailKind::Eml;
    if (suffix == QStringLiteral("msg")) return MailKind::Msg;
    return MailKind::None;
}

}  // namespace

// The order matters because settings_.MLFilterIdx stores a position in this list and hands it back
// to the dialog.
QStringList messageOpenFilters() {
    return {QStringLiteral("テキストファイル (*.txt)"), QStringLiteral("E-Mailファイル(*.eml)"),
            QStringLiteral("Outlook-Msgファイル(*.msg)"), QStringLiteral("ASCファイル(*.asc)"),
            QStringLiteral("DATファイル(*.dat)"), QStringLiteral("全てのファイル(*.*)")};
}

QString batchQuestion() {
    return QStringLiteral("メールデータを確認せずに一括処理しますか? \r\n[はい]:一括処理\r\n[いいえ]：確認処理");
}

QString perFileQuestion(int remaining, const QString& fileName) {
    return QStringLiteral("【ファイル名】<") + QString::number(remaining) + QStringLiteral(">\r\n") + fileName +
           QStringLiteral("\r\nこのメールデータをDB登録しますか?");
}

MailImport::MailImport(MainWindowViews& window, MessagePresenter& presenter, MessageView& view, Settings& settings,
                       AppFolders folders, UserDialogs& dialogs)
    : window_(window), presenter_(presenter), view_(view), settings_(settings), folders_(std::move(folders)),
      dialogs_(dialogs) {}

// Registration runs the DBUpdate command, so it acts on whatever message is shown at that moment;
// callers must confirm before the next file is read.
void MailImport::registerShown() {
    window_.commands().execute(Command::DBUpdate);
}

void MailImport::emptyListsAndBody() {
    view_.firstList = AttachmentList{};
    view_.secondList = AttachmentList{};
    view_.record.MailBody.clear();
    view_.notifyChanged();
}

void MailImport::confirmRegistration(Batch& batch, const QString& path) {
    // The batch question is asked only while batch is false and no file has been counted off yet
    // (remaining equals total). If the first file failed, every later file is asked about singly.
    // A yes here skips all later per-file questions.
    if (!batch.batch && batch.remaining == batch.total) batch.batch = dialogs_.askYesNo(batchQuestion(), false);
    if (batch.batch)
        registerShown();
    else if (dialogs_.askYesNo(perFileQuestion(batch.remaining, QFileInfo(path).fileName()), true))
        registerShown();
}

void MailImport::prepareForOpen() {
    if (window_.fileProcessingOn()) window_.leaveFileProcessingView();
    window_.clearStatusPanels();
    presenter_.ClearMessageView();
    window_.CloseArchiveView();
}

void MailImport::MessageOpenExecute() {
    prepareForOpen();
    FileDialogRequest request;
    request.caption = commandInfo(Command::MessageOpen).caption;
    request.folder = settings_.MLRead_Path;
    request.filters = messageOpenFilters();
    request.filterIndex = settings_.MLFilterIdx;
    request.multiple = true;
    const FileChoice choice = dialogs_.chooseFilesToOpen(request);
    // A cancelled dialog returns here with the view already cleared by prepareForOpen, but tabs
    // and settings untouched.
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

bool MailImport::readMsg(const QString& path) {
    if (!readMsgFile_) {
        dialogs_.showMessage(kMsgNotReadable);
        return false;
    }
    readMsgFile_(path);
    return true;
}

bool MailImport::readChosenFile(const QString& file) {
    switch (kindOf(file)) {
        case MailKind::Eml:
            // The .eml is read in place from MessageFile_, which importFiles has just set to this
            // file; no work copy exists, so the copy path is emptied.
            awk_MessageFile_.clear();
            presenter_.ReadEmlFile(MessageFile_);
            return true;
        case MailKind::Msg: {
            // A .msg is read from a copy in the work folder under a safe name. Any older copy is
            // removed first because QFile::copy does not overwrite an existing file.
            awk_MessageFile_ = folders_.workFolder() + safeFileName(QFileInfo(file).fileName());
            QDir().mkpath(folders_.workFolder());
            QFile::remove(awk_MessageFile_);
            QFile::copy(MessageFile_, awk_MessageFile_);
            Delay(100);
            return readMsg(awk_MessageFile_);
        }
        case MailKind::None:
            break;
    }
    return false;
}

void MailImport::importFiles(const QStringList& files) {
    // total and remaining both start at the file count; remaining drops once per file, whether
    // confirmed or failed.
    Batch batch{static_cast<int>(files.size()), static_cast<int>(files.size()), false};
    bool previousRead = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A file is confirmed when the next one begins, before emptyListsAndBody clears the view,
        // so registration still sees it and MessageFile_ still names it.
        if (i > 0 && previousRead) {
            confirmRegistration(batch, MessageFile_);
            --batch.remaining;
        }
        emptyListsAndBody();
        MessageFile_ = files[i];
        const bool mailFile = kindOf(MessageFile_) != MailKind::None;
        if (!mailFile) dialogs_.showMessage(readingtext::NotAMailFile);
        // A file that is not mail counts like a failed read: DB update is disabled and remaining
        // drops.
        previousRead = mailFile && readChosenFile(MessageFile_);
        if (previousRead) {
            window_.commands().setEnabled(Command::MessageSave, true);
            window_.commands().setEnabled(Command::DBUpdate, true);
        } else {
            window_.commands().setEnabled(Command::DBUpdate, false);
            --batch.remaining;
        }
    }
    // With two readable files, the first is confirmed at i = 1 with remaining 2, which asks the
    // batch question. remaining then drops to 1, and the second is confirmed here. A lone file is
    // shown but never confirmed.
    if (batch.total >= 2 && previousRead) confirmRegistration(batch, MessageFile_);
}

void MailImport::DropEmptyTarget1Drop(const QVector<DroppedItem>& items) {
    presenter_.ClearMessageView();
    window_.CloseArchiveView();
    dialogs_.setStatusText(QString());
    Batch batch{static_cast<int>(items.size()), static_cast<int>(items.size()), false};
    for (const DroppedItem& item : items) {
        emptyListsAndBody();
        const MailKind kind = kindOf(item.fileName);
        // An unknown extension ends the whole drop, items after it included, where importFiles
        // only passes over the file.
        if (kind == MailKind::None) {
            dialogs_.showMessage(readingtext::NotAMailFile);
            break;
        }
        // Every dropped item, .eml included, is written to the work folder under a safe name and
        // read from there.
        awk_MessageFile_ = folders_.workFolder() + safeFileName(QFileInfo(item.fileName).fileName());
        QDir().mkpath(folders_.workFolder());
        QFile out(awk_MessageFile_);
        // A missing stream, a file that will not open or a failed chunked copy all mean
        // unreadable; the item is counted off and the next one tried.
        if (!item.stream || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            copyInChunks(*item.stream, out, item.announcedSize) < 0) {
            dialogs_.showMessage(kDropUnreadable);
            --batch.remaining;
            continue;
        }
        // Closed before reading so that all written bytes are in the file the reader opens.
        out.close();
        bool read = true;
        if (kind == MailKind::Eml)
            presenter_.ReadEmlFile(awk_MessageFile_);
        else
            read = readMsg(awk_MessageFile_);
        if (!read) {
            --batch.remaining;
            continue;
        }
        window_.commands().setEnabled(Command::DBUpdate, true);
        window_.commands().setEnabled(Command::MessageSave, true);
        // With several items, each read one is confirmed at once, with the body view shown first
        // so the user sees what is asked about. A single drop is only shown.
        if (batch.total > 1) {
            window_.setBodyViewVisible(true);
            confirmRegistration(batch, awk_MessageFile_);
            --batch.remaining;
        }
    }
    window_.setBodyViewVisible(true);
}

}  // namespace korvessa
