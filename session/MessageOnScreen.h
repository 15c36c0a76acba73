#pragma once
// The message on screen, and the one place that shows a message: which file
// is shown, where it came from (a file opened from disk, a dropped item, a
// stored message fetched back by its key), and whether that file may be
// registered. "DB更新" is enabled exactly while `mayRegister()`.
#include "archive/ArchiveKey.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace korvessa {
class MessagePresenter;
class UserDialogs;

inline const QString kMsgNotReadable =
    QStringLiteral("Outlookメッセージ(.msg)の読み込みにはまだ対応していません");

enum class MessageSource { None, DiskFile, Drop, Archive };

// The readers a file is routed to, by its name's extension.
enum class MailKind { Eml, Msg, None };
MailKind mailKindOf(const QString& fileName);

class MessageOnScreen : public QObject {
    Q_OBJECT
public:
    MessageOnScreen(MessagePresenter& presenter, UserDialogs& dialogs);

    // The reader of Outlook items. Without one, .msg files are refused with
    // kMsgNotReadable.
    void setMsgReader(std::function<void(const QString& path)> ReadMsgFile) { readMsgFile_ = std::move(ReadMsgFile); }

    // Reads `file` into the message view and makes it the message on
    // screen. A stored message comes with its key and is never registered
    // again from here. False when the file was not read: it is no mail file
    // (the user has been told) or no reader takes it.
    bool show(MessageSource source, const QString& file, const std::optional<ArchiveKey>& key = std::nullopt);
    // Empties the message view; nothing is on screen then.
    void ClearMessageView();
    // Nothing that could be registered is on screen any more, though the
    // view may still show parts of it: a chosen file that is no mail, a
    // double click on the list, the list closing.
    void withdrawRegistration();
    // Registration stored the file, or found that it cannot be stored.
    void registrationDone() { withdrawRegistration(); }

    MessageSource source() const { return source_; }
    // The file read last: the file opened from disk, the dropped item's copy
    // in the work folder, or the stored message's working copy (which is
    // deleted once it has been read).
    const QString& file() const { return file_; }
    const std::optional<ArchiveKey>& archiveKey() const { return key_; }
    bool mayRegister() const { return mayRegister_; }

Q_SIGNALS:
    void changed();

private:
    void forget();

    MessagePresenter& presenter_;
    UserDialogs& dialogs_;
    std::function<void(const QString&)> readMsgFile_;
    MessageSource source_ = MessageSource::None;
    QString file_;
    std::optional<ArchiveKey> key_;
    bool mayRegister_ = false;
};

}  // namespace korvessa
