/*
 * Runs the template editor's commands on its QTextDocument. The document is converted to and from
 * RichText with richTextOf and fillDocument, and the file helpers read and write it. LData_Path is
 * held by reference, and load and save update it, so the next dialog opens in the folder last
 * used. The load and edit commands clear their enabled flags while they run and restore them at
 * the end.
 */
#include "sender/TemplateCommands.h"

#include "app/AppFolders.h"
#include "app/Delay.h"
#include "app/SideFiles.h"
#include "app/UserDialogs.h"
#include "app/OpenWithDefault.h"
#include "sender/PersonaliseBody.h"
#include "sender/RichTextDocument.h"
#include "sender/RtfWriter.h"
#include "sender/SenderFileDialogs.h"
#include "sender/TemplateFile.h"

#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

namespace korvessa {
namespace {

// FromAddress, and any value outside the listed ones, gives the address placeholder.
const QString& placeholderText(Placeholder placeholder) {
    switch (placeholder) {
    case Placeholder::ToName:
        return kToNamePlaceholder;
    case Placeholder::FromName:
        return kFromNamePlaceholder;
    case Placeholder::FromAddress:
        break;
    }
    return kFromAddressPlaceholder;
}

FileDialogRequest templateDialog(const QString& LData_Path, const AppFolders& folders) {
    FileDialogRequest request;
    request.folder = senderDialogFolder(LData_Path, folders);
    request.filters = kTemplateFilters;
    return request;
}

}  // namespace

// insertText replaces any selected text.
void insertPlaceholder(QTextCursor& cursor, Placeholder placeholder) {
    cursor.insertText(u' ' + placeholderText(placeholder) + u' ');
}

// Bytes that cannot be read give an empty RichText, so the editor ends up empty.
void loadTemplateFromSession(QTextDocument& editor, const QByteArray& rtf) {
    fillDocument(editor, templateFromBytes(rtf).value_or(RichText()));
}

QByteArray templateForSession(const QTextDocument& editor) {
    return writeRtf(richTextOf(editor));
}

TemplateCommands::TemplateCommands(QTextDocument& editor, QString& LData_Path, const AppFolders& folders,
                                   UserDialogs& dialogs)
    : editor_(editor), lDataPath_(LData_Path), folders_(folders), dialogs_(dialogs) {}

// Only the first chosen file is read. The folder is remembered even when reading fails. There is
// no early return, so loadEnabled is always restored.
void TemplateCommands::loadFromFile() {
    loadEnabled = false;
    const FileChoice choice = dialogs_.chooseFilesToOpen(templateDialog(lDataPath_, folders_));
    if (!choice.files.isEmpty()) {
        lDataPath_ = choice.folder();
        const TemplateFileRead read = readTemplateFile(choice.files.first());
        if (read.text) fillDocument(editor_, *read.text);
        else dialogs_.showMessage(read.error);
    }
    loadEnabled = true;
}

// The rtf suffix is added only when the chosen name has none, whichever filter was used.
void TemplateCommands::saveToFile() {
    const QString chosen = dialogs_.chooseFileToSave(templateDialog(lDataPath_, folders_));
    if (chosen.isEmpty()) return;
    lDataPath_ = QFileInfo(chosen).absolutePath();
    const QString error = writeTemplateFile(withDefaultSuffix(chosen, QStringLiteral("rtf")), richTextOf(editor_));
    if (!error.isEmpty()) dialogs_.showMessage(error);
}

// The question defaults to "no", so the editor is cleared only on an explicit yes.
void TemplateCommands::clear() {
    if (dialogs_.askYesNo(kClearTemplateQuestion, false)) editor_.clear();
}

// The template is written to the side file. The file is then opened in its associated program, and
// this waits for that program, with a short Delay before and after. The file is read back, and a
// file that cannot be read leaves the editor as it was.
void TemplateCommands::editInAssociatedProgram() {
    editEnabled = false;
    const QString sideFile = folders_.sideFile(sidefile::MailBody);
    // A failure here only ends the edit; the editor keeps its content.
    if (writeTemplateFile(sideFile, richTextOf(editor_)).isEmpty()) {
        Delay(500);
        OpenWithDefaultAndWait(sideFile, dialogs_);
        Delay(500);
        if (const auto text = readTemplateFile(sideFile).text) fillDocument(editor_, *text);
    }
    editEnabled = true;
}

}  // namespace korvessa
