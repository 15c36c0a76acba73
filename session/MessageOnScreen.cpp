/*
 * Routes a file to the reader for its extension and records what is on screen: the file, its
 * source, its stored-message key, and whether it may be registered. Every change to that state
 * emits changed() so command enablement can follow.
 */
#include "session/MessageOnScreen.h"

#include "app/UserDialogs.h"
#include "mailread/ReadingTexts.h"
#include "session/MessagePresenter.h"

#include <QFileInfo>

namespace korvessa {

MailKind mailKindOf(const QString& fileName) {
    // The check ignores case: "Mail.EML" is Eml, while a name with no suffix is None.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("eml")) return MailKind::Eml;
    if (suffix == QStringLiteral("msg")) return MailKind::Msg;
    return MailKind::None;
}

MessageOnScreen::MessageOnScreen(MessagePresenter& presenter, UserDialogs& dialogs)
    : presenter_(presenter), dialogs_(dialogs) {}

void MessageOnScreen::forget() {
    source_ = MessageSource::None;
    file_.clear();
    key_.reset();
    mayRegister_ = false;
}

bool MessageOnScreen::show(MessageSource source, const QString& file, const std::optional<ArchiveKey>& key) {
    // Whatever was on screen goes first, so that a read that fails or asks
    // the user something halfway never offers the earlier file.
    forget();
    Q_EMIT changed();
    // An unread file returns false with the state already forgotten, so nothing stays offered for
    // registration.
    switch (mailKindOf(file)) {
        case MailKind::Eml:
            if (!presenter_.ReadEmlFile(file)) return false;
            break;
        case MailKind::Msg:
            if (!readMsgFile_) {
                dialogs_.showMessage(kMsgNotReadable);
                return false;
            }
            if (!readMsgFile_(file)) return false;
            break;
        case MailKind::None:
            dialogs_.showMessage(readingtext::NotAMailFile);
            return false;
    }
    source_ = source;
    file_ = file;
    key_ = key;
    // Only disk files and drops may be registered; a message fetched from the archive never may.
    mayRegister_ = source == MessageSource::DiskFile || source == MessageSource::Drop;
    Q_EMIT changed();
    return true;
}

void MessageOnScreen::ClearMessageView() {
    presenter_.ClearMessageView();
    forget();
    Q_EMIT changed();
}

void MessageOnScreen::withdrawRegistration() {
    // Emits changed() only when the flag was actually set.
    if (!mayRegister_) return;
    mayRegister_ = false;
    Q_EMIT changed();
}

}  // namespace korvessa
