#pragma once
// Reads an mbox file message by message without holding it whole: each
// message is its bytes as they stand in the file, without the "From "
// separator line and without the blank line the format puts before the
// next separator.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace korvessa {

// The file name message `n` (from 1) of the mbox at `mboxPath` is read and
// stored under: the mbox's base name and the message's place in it, as a
// .eml file ("Inbox-000002.eml").
QString mboxMessageFileName(const QString& mboxPath, int n);

class MboxReader {
public:
    explicit MboxReader(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    QString errorString() const { return file_.errorString(); }

    // The next message, or nothing at the end of the file.
    std::optional<QByteArray> next();
    // How far into the file the reader is, in bytes.
    qint64 position() const { return file_.pos(); }

private:
    QFile file_;
    bool started_ = false;
};

}  // namespace korvessa
