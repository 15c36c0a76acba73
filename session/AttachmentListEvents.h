#pragma once
// What selecting, double-clicking and leaving the two attachment lists do to
// the attachment commands.
#include <QString>

namespace korvessa {
class CommandRegistry;
class UserDialogs;

class AttachmentListEvents {
public:
    AttachmentListEvents(CommandRegistry& commands, UserDialogs& dialogs);

    void ListView1SelectItem(const QString& caption);
    // `caption` is empty when no item is selected.
    void ListView1DblClick(const QString& caption);
    void ListView1MouseLeave(bool itemSelected);
    void ListView2SelectItem(const QString& caption);
    void ListView2MouseLeave(bool itemSelected);

    // A caption that names a PGP file or armour: "asc", "gpg" or "pgp" in
    // the extension, or "encrypted" in the name.
    static bool looksEncrypted(const QString& caption);

private:
    CommandRegistry& commands_;
    UserDialogs& dialogs_;
};

}  // namespace korvessa
