/*
 * Saves and opens the attachments in the two attachment tabs, each backed by its own ListedParts.
 * The tab dispatchers choose the first or second list's handler. Saving asks for a path through
 * UserDialogs and writes the part there. Opening writes the part into the work or TNEF folder
 * under a sanitised name and hands it to the default program, waiting for it. The path last opened
 * is kept in ExecuteFile so that removeExecuteFile can delete it, and saveFilters_ is shared with
 * the save dialog: these saves clear its filters, and the second tab's save leaves a mail-format
 * list in place.
 */
#include "session/AttachmentActions.h"

#include "app/AtomicFile.h"
#include "app/OpenWithDefault.h"
#include "app/UserDialogs.h"
#include "mailread/ListedPart.h"
#include "session/SaveDialogFilters.h"
#include "mailread/tnef/SafeFileName.h"

#include <QFile>
#include <QFileInfo>

namespace korvessa {
namespace {

// Captions of items that no desktop program opens: the PGP/MIME version part
// and encrypted files.
bool cannotBeOpened(const QString& caption) {
    // The whole caption is compared, ignoring case.
    if (caption.compare(QStringLiteral("PGP_MIME version identification.dat"), Qt::CaseInsensitive) == 0) return true;
    static const QStringList types = {QStringLiteral("PGP"), QStringLiteral("GPG"), QStringLiteral("ASC")};
    // QFileInfo's suffix is the text after the last dot; for example, "note.txt.asc" gives ASC and
    // cannot be opened.
    return types.contains(QFileInfo(caption).suffix().toUpper());
}

}  // namespace

AttachmentActions::AttachmentActions(const AppFolders& folders, UserDialogs& dialogs, SaveDialogFilters& saveFilters,
                                     const ListedParts& first, const ListedParts& second)
    : folders_(folders), dialogs_(dialogs), saveFilters_(saveFilters), first_(first), second_(second) {}

bool AttachmentActions::savePart(const ListedParts& parts, const ListedItem& item, const QString& path) {
    QString error;
    // An empty error text after a failure falls back to the general missing-data message.
    if (parts.saveListedPart(item, path, error)) return true;
    // A file that was not written must not pass for a saved or opened one.
    dialogs_.showMessage(error.isEmpty() ? attachmenttext::SaveDataMissing : error);
    return false;
}

void AttachmentActions::SavetoDiskExecute(Page tab, const ListedItem& first, const ListedItem& second) {
    if (tab == Page::FirstAttachments) SaveToDiskA1Execute(first);
    else if (tab == Page::SecondAttachments) SaveToDiskA2Execute(second);
}

void AttachmentActions::OpenWithExecute(Page tab, const ListedItem& first, const ListedItem& second, bool tnefFlg) {
    if (tab == Page::FirstAttachments) OpenWithA1Execute(first);
    else if (tab == Page::SecondAttachments) OpenWithA2Execute(second, tnefFlg);
}

void AttachmentActions::SaveToDiskA1Execute(const ListedItem& item) {
    const QString& caption = item.caption;
    // The filters are cleared even for an empty caption, because the clearing happens before the
    // early return.
    saveFilters_.filters.clear();
    if (caption.isEmpty()) return;
    // When the open mail file ends in .msg, .asc parts are refused before any dialog is shown.
    if (mailFile_.endsWith(QStringLiteral(".msg"), Qt::CaseInsensitive) &&
        QFileInfo(caption).suffix().compare(QStringLiteral("asc"), Qt::CaseInsensitive) == 0) {
        dialogs_.showMessage(attachmenttext::AscNotSupported);
        return;
    }
    FileDialogRequest request;
    request.folder = saveFilters_.folder();
    // The first tab passes the caption through ReplaceSlash, while the second tab uses it
    // unchanged.
    request.fileName = ReplaceSlash(caption);
    const QString chosen = dialogs_.chooseFileToSave(request);
    if (chosen.isEmpty()) return;
    savePart(first_, item, chosen);
}

void AttachmentActions::SaveToDiskA2Execute(const ListedItem& item) {
    const QString& caption = item.caption;
    if (caption.isEmpty()) return;
    saveFilters_.filters.clear();
    FileDialogRequest request;
    request.folder = saveFilters_.folder();
    request.fileName = caption;
    const QString chosen = dialogs_.chooseFileToSave(request);
    if (chosen.isEmpty()) return;
    QString error;
    // When the part cannot be written and no error text is given, the file already unpacked into
    // the TNEF folder under its sanitised name is copied instead; copyReplacing returns error
    // text, or empty on success.
    if (!second_.saveListedPart(item, chosen, error) && error.isEmpty()) {
        const QString unpacked = folders_.tnefFolder() + safeFileName(caption);
        if (QFileInfo::exists(unpacked)) error = copyReplacing(unpacked, chosen);
        else error = attachmenttext::SaveDataMissing;
    }
    if (!error.isEmpty()) dialogs_.showMessage(error);
    // These filters are set after the save whether it succeeded or not.
    saveFilters_.filters = {QStringLiteral("Mail Box ファイル(*.mbox)"), QStringLiteral("Inport用 テキストファイル(*.txt)"),
                            QStringLiteral("リッチテキスト ファイル(*.rtf)")};
}

void AttachmentActions::OpenWithA1Execute(const ListedItem& item) {
    const QString& caption = item.caption;
    // ExecuteFile is set before the checks, so a refused or empty caption still replaces the
    // remembered path.
    ExecuteFile = folders_.workFolder() + safeFileName(caption);
    if (cannotBeOpened(caption)) {
        dialogs_.showMessage(attachmenttext::NoProgram);
        return;
    }
    if (caption.isEmpty()) return;
    // The default program is started only after the part has been written.
    if (savePart(first_, item, ExecuteFile)) OpenWithDefaultAndWait(ExecuteFile, dialogs_);
}

void AttachmentActions::OpenWithA2Execute(const ListedItem& item, bool tnefFlg) {
    const QString& caption = item.caption;
    ExecuteFile = (tnefFlg ? folders_.tnefFolder() : folders_.workFolder()) + safeFileName(caption);
    if (cannotBeOpened(caption)) {
        dialogs_.showMessage(attachmenttext::NoProgram);
        return;
    }
    if (caption.isEmpty()) return;
    QString error;
    // A TNEF file is opened where it lies; only a decrypted mail's part is
    // written first.
    if (!second_.saveListedPart(item, ExecuteFile, error) && !QFileInfo::exists(ExecuteFile)) {
        dialogs_.showMessage(error.isEmpty() ? attachmenttext::SaveDataMissing : error);
        return;
    }
    OpenWithDefaultAndWait(ExecuteFile, dialogs_);
}

void AttachmentActions::removeExecuteFile() {
    // The file is deleted only if it exists, and ExecuteFile keeps its value afterwards.
    if (!ExecuteFile.isEmpty() && QFileInfo::exists(ExecuteFile)) QFile::remove(ExecuteFile);
}

}  // namespace korvessa
