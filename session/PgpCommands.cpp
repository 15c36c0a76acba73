/*
 * Runs GnuPG over PGP content and puts what comes out into the message view. A body block met
 * while a mail is read goes through decrypt. An attachment of the first list, or an item of the
 * second, is first saved into the work files and then handed to the decryption run, whose callback
 * reads the output as a mail. takeDecryptedMail is the shared step: it loads the output into the
 * second reader and refills the second list, so each run that uses it replaces what that list
 * showed. The save commands end by offering the plain text in a save dialog that uses the shared
 * filters.
 */
#include "session/PgpCommands.h"

#include "session/MainWindowViews.h"
#include "app/ParameterTable.h"
#include "app/SideFiles.h"
#include "app/TextCodec.h"
#include "app/UserDialogs.h"
#include "session/AttachmentListFill.h"
#include "session/MessageView.h"
#include "session/SaveDialogFilters.h"
#include "mailread/pgp/GpgWorkFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korvessa {
namespace {

// Matched case-insensitively when looking for a JIS charset, but case-sensitively when an
// attachment is checked for armour.
const QString kArmourBegin = QStringLiteral("-----BEGIN PGP MESSAGE-----");

// The lines of a file up to its first empty line.
QString headerSectionOf(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty header, which then fails the armour check.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList header;
    for (const QString& line : splitLines(decodeUtf8(file.readAll()))) {
        if (line.isEmpty()) break;
        header << line;
    }
    return header.join(QStringLiteral("\r\n"));
}

// Only the last suffix is dropped: "report.pdf.asc" becomes "report.pdf.txt", and "notes", which
// has none, becomes "notes.txt".
QString asTextFileName(const QString& caption) {
    const QFileInfo info(ReplaceSlash(caption));
    return (info.suffix().isEmpty() ? info.fileName() : info.completeBaseName()) + QStringLiteral(".txt");
}

// A detached signature is shown as data, not as a file to open.
QString secondListIconExtension(const QString& caption) {
    if (caption.contains(QStringLiteral("OpenPGP_signature"))) return QStringLiteral(".dat");
    return attachmentIconExtension(caption);
}

// Only the last suffix is compared, in any case: "data.tar.GPG" passes, but "key.asc.txt" does
// not.
bool isEncryptedFileName(const QString& caption) {
    static const QStringList types = {QStringLiteral("ASC"), QStringLiteral("GPG"), QStringLiteral("PGP")};
    return types.contains(QFileInfo(caption).suffix().toUpper());
}

}  // namespace

// Only the first armour line counts; any later armour in the same lines is never looked at.
bool armourDeclaresJis(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(kArmourBegin, Qt::CaseInsensitive)) continue;
        for (qsizetype next = i + 1; next <= i + 2 && next < lines.size(); ++next)
            if (lines[next].contains(QStringLiteral("iso-2022-jp"), Qt::CaseInsensitive)) return true;
        return false;
    }
    return false;
}

PgpCommands::PgpCommands(MessagePresenter& presenter, MessageView& view, MainWindowViews& window,
                         ParameterTable& parameters, const AppFolders& folders, UserDialogs& dialogs,
                         SaveDialogFilters& saveFilters, int dpi)
    : presenter_(presenter), view_(view), window_(window), parameters_(parameters), dialogs_(dialogs),
      saveFilters_(saveFilters), dpi_(dpi), gpg_(parameters, folders, dialogs), mailParts_(presenter.reader()) {}

std::optional<QString> PgpCommands::decrypt(PgpBlockSource source, const QStringList& lines) {
    // Read for every block, so that no earlier mail's armour decides how this
    // one's text is decoded.
    view_.JISFlg = armourDeclaresJis(lines);
    // A refused run gives empty text, so the read goes on with an empty body instead of ending.
    if (gpg_.refuseWhileWaiting()) return QString();
    // A body block has no caption, so the work files get an empty one.
    const GpgWorkFiles files(gpg_.folders().workFolder(), QString());
    if (!gpg_.prepareInput(files, GpgDecryption::bytesWriter(joinLines(lines).toUtf8()))) return QString();
    // The two sources differ here only in which missing-program message the run shows.
    const bool inPart = source == PgpBlockSource::TextPart;
    QString text;
    const auto outcome = gpg_.run(files, inPart ? gpgtext::Gpg2PathNotSet : gpgtext::GpgPathNotSet, gpgtext::Starting,
                                  [&](const QByteArray& bytes) {
                                      const DecryptedContent content = takeDecryptedMail(bytes);
                                      if (!content.hasMimeParts) {
                                          text = decryptedBlockText(bytes, view_.JISFlg);
                                      } else if (content.isHtml) {
                                          presenter_.showHtml(content.text);
                                      } else {
                                          text = content.text;
                                      }
                                      // Shown before "復号完了" is.
                                      view_.record.MailBody = text;
                                      view_.notifyChanged();
                                  });
    // Only a missing program ends the read; any other outcome returns whatever text the callback
    // left, empty if it never ran.
    if (outcome == GpgDecryption::Outcome::NoProgram) return std::nullopt;
    return text;
}

DecryptedContent PgpCommands::takeDecryptedMail(const QByteArray& bytes) {
    // Every call replaces the second reader's mail and the second list, even when the output has
    // no attachments.
    DecryptedContent content = readDecryptedMail(second_, bytes, bodyDelimiter(parameters_));
    showSecondList(content.attachments);
    return content;
}

void PgpCommands::showSecondList(const QStringList& captions) {
    view_.secondList = attachmentListWithIcons(captions, dpi_, secondListIconExtension);
    view_.notifyChanged();
    // An empty list is still drawn, which clears the old items, but the tab is brought forward
    // only when it has items.
    if (captions.isEmpty()) return;
    window_.setActivePage(Page::SecondAttachments);
    window_.setTabVisible(Page::SecondAttachments, true);
}

void PgpCommands::DecryptGpgExecute(const ListedItem& firstListItem) {
    if (window_.activePage() == Page::FirstAttachments) DecryptGpgA1Execute(firstListItem);
}

void PgpCommands::SaveToDiskDGpgExecute(const ListedItem& firstListItem, const ListedItem& secondListItem) {
    if (window_.activePage() == Page::FirstAttachments) SaveToDiskD1GpgExecute(firstListItem);
    else if (window_.activePage() == Page::SecondAttachments) SaveToDiskD2GpgExecute(secondListItem);
}

bool PgpCommands::prepareArmouredPart(const GpgWorkFiles& files, const ListedItem& item) {
    const bool saved = gpg_.prepareInput(files, [&](const QString& path, QString& error) {
        return firstList_->saveListedPart(item, path, error);
    });
    if (!saved) return false;
    const QString header = headerSectionOf(files.input());
    // Only the lines before the first empty line are searched, so the armour must begin in the
    // part's header section; otherwise that section is shown, followed by the not-encrypted
    // notice.
    if (header.contains(kArmourBegin)) return true;
    dialogs_.showMessage(header);
    dialogs_.showMessage(gpgtext::NotEncrypted);
    return false;
}

void PgpCommands::DecryptGpgA1Execute(const ListedItem& item) {
    const QString& caption = item.caption;
    // A caption holding this text counts as already decrypted, and only the status text says so.
    if (caption.contains(QStringLiteral("無題の添付ファイル"))) {
        dialogs_.setStatusText(gpgtext::AlreadyDecrypted);
        return;
    }
    if (gpg_.refuseWhileWaiting()) return;
    // The body and the second list are cleared before the empty-caption check, so running this
    // with nothing selected still empties them.
    view_.record.MailBody.clear();
    view_.secondList = AttachmentList{};
    view_.notifyChanged();
    window_.setTabVisible(Page::FirstAttachments, true);
    window_.commands().setEnabled(Command::SavetoDisk, false);
    window_.commands().setEnabled(Command::OpenWith, false);
    if (caption.isEmpty()) return;
    const GpgWorkFiles files(gpg_.folders().workFolder(), caption);
    if (!prepareArmouredPart(files, item)) return;
    gpg_.run(files, gpgtext::GpgPathNotSet, gpgtext::StartingForAttachment, [&](const QByteArray& bytes) {
        // The zoom setting is read again, so an HTML result uses its current value.
        presenter_.readZoomSetting();
        const DecryptedContent content = takeDecryptedMail(bytes);
        if (content.isHtml) {
            presenter_.showHtml(content.text);
        } else {
            view_.record.MailBody = content.text;
            view_.notifyChanged();
        }
    });
}

void PgpCommands::SaveToDiskD1GpgExecute(const ListedItem& item) {
    const QString& caption = item.caption;
    if (gpg_.refuseWhileWaiting()) return;
    for (Command c : {Command::SavetoDisk, Command::SaveToDiskA2, Command::OpenWith, Command::OpenWithA2})
        window_.commands().setEnabled(c, false);
    if (caption.isEmpty()) return;
    const GpgWorkFiles files(gpg_.folders().workFolder(), caption);
    if (!prepareArmouredPart(files, item)) return;
    gpg_.run(files, gpgtext::GpgPathNotSet, gpgtext::Starting, [&](const QByteArray& bytes) {
        // The output also replaces the second list, through takeDecryptedMail, before its plain
        // text is offered for saving.
        offerTextSave(caption, takeDecryptedMail(bytes).plainText);
    });
}

bool PgpCommands::prepareSecondListPart(const GpgWorkFiles& files, const ListedItem& item) {
    return gpg_.prepareInput(files, [&](const QString& path, QString& error) {
        // Only a failure that left no error text falls back to the TNEF folder; one with error
        // text ends the preparation.
        if (SaveListedPart(second_, item, path, error)) return true;
        if (!error.isEmpty()) return false;
        // An item unpacked from a TNEF attachment lies in its own folder.
        const QString unpacked = gpg_.folders().tnefFolder() + item.caption;
        QFile source(unpacked);
        QFile target(path);
        if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // The error comes from whichever file failed: the source when it did not open,
            // otherwise the target.
            error = source.isOpen() ? target.errorString() : source.errorString();
            return false;
        }
        const QByteArray bytes = source.readAll();
        if (target.write(bytes) == bytes.size()) return true;
        error = target.errorString();
        return false;
    });
}

void PgpCommands::SaveToDiskD2GpgExecute(const ListedItem& item) {
    const QString& caption = item.caption;
    if (gpg_.refuseWhileWaiting()) return;
    for (Command c : {Command::SavetoDisk, Command::OpenWith, Command::OpenWithA1})
        window_.commands().setEnabled(c, false);
    if (caption.isEmpty()) return;
    // Only names ending in ASC, GPG or PGP are sent to GnuPG.
    if (!isEncryptedFileName(caption)) {
        dialogs_.showMessage(gpgtext::NotEncryptedFile);
        return;
    }
    const GpgWorkFiles files(gpg_.folders().workFolder(), caption);
    if (!prepareSecondListPart(files, item)) return;
    gpg_.run(files, gpgtext::GpgPathNotSet, gpgtext::Starting, [&](const QByteArray& bytes) {
        // The item's own mail stays in the second reader unless the result is
        // a mail of its own, whose parts then take the list.
        MimeMessageReader result;
        DecryptedContent content = readDecryptedMail(result, bytes, bodyDelimiter(parameters_));
        // A result with parts is read twice, and the plain text saved comes from the second
        // reading.
        if (content.hasMimeParts) content = takeDecryptedMail(bytes);
        offerTextSave(caption, content.plainText);
    });
}

void PgpCommands::offerTextSave(const QString& caption, const QString& text) {
    FileDialogRequest request;
    request.folder = saveFilters_.folder();
    request.fileName = asTextFileName(caption);
    request.filters = saveFilters_.filters;
    QString chosen = dialogs_.chooseFileToSave(request);
    // Nothing is written when no file name comes back.
    if (chosen.isEmpty()) return;
    // A name without a suffix gets ".txt", and a name with any suffix keeps it; the bytes are the
    // same UTF-8 text either way.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".txt");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was. A failure to open, write or commit shows its error
    // text.
    QSaveFile file(chosen);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        dialogs_.showMessage(file.errorString());
}

}  // namespace korvessa
