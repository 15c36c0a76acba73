/*
 * Turns the attachment lists' select, double-click and mouse-leave events into enabled states on
 * the shared CommandRegistry, and puts the selected caption in the status text. Whether a caption
 * looks like PGP material decides if the first list offers opening or GnuPG decryption. A
 * double-click runs its command through the registry, so nothing happens while that command is
 * disabled or unbound.
 */
#include "session/AttachmentListEvents.h"

#include "app/UserDialogs.h"
#include "session/Commands.h"

#include <QFileInfo>

namespace korvessa {
namespace {

// Takes the text after the last dot and puts a dot before it, so "report.tar.gz" gives ".gz". A
// name with no dot gives an empty string, which matches none of the checks below.
QString extensionOf(const QString& caption) {
    const QString suffix = QFileInfo(caption).suffix();
    return suffix.isEmpty() ? QString() : u'.' + suffix;
}

}  // namespace

AttachmentListEvents::AttachmentListEvents(CommandRegistry& commands, UserDialogs& dialogs)
    : commands_(commands), dialogs_(dialogs) {}

// These are substring tests, not equality. An extension such as ".masc" or ".pgpkey" also counts,
// and "encrypted" is looked for anywhere in the whole caption.
bool AttachmentListEvents::looksEncrypted(const QString& caption) {
    const QString extension = extensionOf(caption);
    return extension.contains(QStringLiteral("asc"), Qt::CaseInsensitive) ||
           caption.contains(QStringLiteral("encrypted"), Qt::CaseInsensitive) ||
           extension.contains(QStringLiteral("gpg"), Qt::CaseInsensitive) ||
           extension.contains(QStringLiteral("pgp"), Qt::CaseInsensitive);
}

void AttachmentListEvents::ListView1SelectItem(const QString& caption) {
    commands_.setEnabled(Command::SavetoDisk, true);
    dialogs_.setStatusText(caption);
    const bool encrypted = looksEncrypted(caption);
    // An encrypted item can only be decrypted. Any other item can be opened unless its extension
    // contains "dat", so both ".dat" and ".data" turn opening off.
    if (encrypted)
        commands_.setEnabled(Command::OpenWith, false);
    else
        commands_.setEnabled(Command::OpenWith,
                             !extensionOf(caption).contains(QStringLiteral("dat"), Qt::CaseInsensitive));
    commands_.setEnabled(Command::DecryptGpg, encrypted);
    commands_.setEnabled(Command::SaveToDiskDGpg, encrypted);
}

// The registry ignores the command while it is disabled or has no work bound. For example,
// "key.asc" runs DecryptGpgA1 and "a.pdf" runs OpenWithA1.
void AttachmentListEvents::ListView1DblClick(const QString& caption) {
    if (caption.isEmpty()) return;
    dialogs_.setStatusText(caption);
    commands_.execute(looksEncrypted(caption) ? Command::DecryptGpgA1 : Command::OpenWithA1);
}

// If an item is still selected, the states set by the last select are kept. With no selection, all
// four first-list commands are turned off.
void AttachmentListEvents::ListView1MouseLeave(bool itemSelected) {
    if (itemSelected) return;
    for (Command c : {Command::SavetoDisk, Command::OpenWith, Command::DecryptGpg, Command::SaveToDiskDGpg})
        commands_.setEnabled(c, false);
}

void AttachmentListEvents::ListView2SelectItem(const QString& caption) {
    commands_.setEnabled(Command::SavetoDisk, true);
    commands_.setEnabled(Command::SaveToDiskA2, true);
    // The upper-cased extension is compared as a whole, unlike the first list's substring test.
    // ".Pdf" becomes ".PDF" and can be opened, ".gpg" cannot, and ".pgpkey" can. Saving is always
    // offered.
    static const QStringList closedTypes = {QStringLiteral(".ASC"), QStringLiteral(".DAT"), QStringLiteral(".GPG"),
                                            QStringLiteral(".PGP")};
    const bool openable = !closedTypes.contains(extensionOf(caption).toUpper());
    commands_.setEnabled(Command::OpenWith, openable);
    commands_.setEnabled(Command::OpenWithA2, openable);
}

// Does the same as ListView1MouseLeave for the four commands that the second list turns on.
void AttachmentListEvents::ListView2MouseLeave(bool itemSelected) {
    if (itemSelected) return;
    for (Command c : {Command::SavetoDisk, Command::SaveToDiskA2, Command::OpenWith, Command::OpenWithA2})
        commands_.setEnabled(c, false);
}

}  // namespace korvessa
