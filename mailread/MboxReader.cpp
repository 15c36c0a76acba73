#include "mailread/MboxReader.h"

#include <QFileInfo>

namespace korvessa {
namespace {

bool isSeparator(const QByteArray& line) {
    return line.startsWith("From ");
}

bool isBlankLine(const QByteArray& line) {
    return line == "\n" || line == "\r\n";
}

// The blank line before a separator belongs to the format.
void dropFormatBlankLine(QByteArray& message) {
    if (message.endsWith("\r\n\r\n")) message.chop(2);
    else if (message.endsWith("\n\n")) message.chop(1);
}

}  // namespace

QString mboxMessageFileName(const QString& mboxPath, int n) {
    return QStringLiteral("%1-%2.eml").arg(QFileInfo(mboxPath).completeBaseName()).arg(n, 6, 10, QLatin1Char('0'));
}

MboxReader::MboxReader(const QString& path) : file_(path) {
    file_.open(QIODevice::ReadOnly);
}

std::optional<QByteArray> MboxReader::next() {
    if (!file_.isOpen()) return std::nullopt;
    if (!started_) {
        started_ = true;
        // Anything before the first separator is not a message.
        while (!file_.atEnd()) {
            const QByteArray line = file_.readLine();
            if (isSeparator(line)) break;
        }
    }
    if (file_.atEnd()) return std::nullopt;
    QByteArray message;
    bool previousBlank = true;
    while (!file_.atEnd()) {
        const QByteArray line = file_.readLine();
        // A separator starts a line after a blank one; a body's own "From "
        // lines are escaped by the writer, and the blank line rule keeps an
        // unescaped one inside a paragraph where it is.
        if (isSeparator(line) && previousBlank && !message.isEmpty()) {
            // The separator is consumed; the next call starts after it.
            dropFormatBlankLine(message);
            return message;
        }
        message += line;
        previousBlank = isBlankLine(line);
    }
    dropFormatBlankLine(message);
    return message;
}

}  // namespace korvessa
