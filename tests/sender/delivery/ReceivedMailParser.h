#pragma once
// A received message read back with GMime into what a recipient sees.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace korvessa::test {

struct ReceivedAttachment {
    QString name;
    QByteArray content;
};

struct ParsedMail {
    QString fromName, fromAddress;
    QString to;        // the To header as written
    QString subject;   // decoded
    QString contentType;        // of the message: "text/plain", "multipart/mixed"
    QString textCharset;        // of the text part
    QString textEncoding;       // of the text part: "base64", "quoted-printable"
    QString body;               // decoded, line feeds only
    QString preamble;
    QVector<ReceivedAttachment> attachments;
    QByteArrayList headerLines; // the raw header lines
};

ParsedMail parseReceived(const QByteArray& bytes);

}  // namespace korvessa::test
