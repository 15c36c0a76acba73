#include "cli/RecordOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace korvessa::cli {
namespace {

std::pair<const char*, QString> fieldsOf(const BibliographicRecord& r, int i) {
    switch (i) {
        case 0: return {"Message_ID", r.Message_ID};
        case 1: return {"Message_Date", r.Message_Date};
        case 2: return {"Account_Key", r.Account_Key};
        case 3: return {"Sender_Name", r.Sender_Name};
        case 4: return {"Sender_Address", r.Sender_Address};
        case 5: return {"Recieve_Name", r.Recieve_Name};
        case 6: return {"Recieve_Address", r.Recieve_Address};
        default: return {"Message_Subject", r.Message_Subject};
    }
}
constexpr int kFieldCount = 8;

QString kindOf(const ShownPart& part) {
    return part.isAttachment ? QStringLiteral("attachment") : QStringLiteral("text");
}

// A part's size and digest are known when its content was read.
bool hasDigest(const ShownPart& part) {
    return !part.sha256.isEmpty();
}

QString recordAsText(const ShownMessage& message) {
    const BibliographicRecord& record = message.record;
    QString text;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto [name, value] = fieldsOf(record, i);
        text += QStringLiteral("`%1`: %2\n").arg(QString::fromLatin1(name), value);
    }
    // The two texts end where the next heading begins.
    text += QStringLiteral("body:\n") + record.MailBody;
    if (!record.MailBody.isEmpty() && !record.MailBody.endsWith(u'\n')) text += u'\n';
    text += QStringLiteral("html:\n") + message.html;
    if (!message.html.isEmpty() && !message.html.endsWith(u'\n')) text += u'\n';
    text += QStringLiteral("parts:\n");
    for (const ShownPart& p : message.parts) {
        text += QStringLiteral("  %1\t%2").arg(kindOf(p), p.contentType);
        if (!p.fileName.isEmpty()) text += u'\t' + p.fileName;
        text += u'\n';
        if (hasDigest(p))
            text += QStringLiteral("    size %1 sha256 %2\n").arg(p.size).arg(QString::fromLatin1(p.sha256));
    }
    return text;
}

QJsonObject recordObject(const ShownMessage& message) {
    const BibliographicRecord& record = message.record;
    QJsonObject object;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto [name, value] = fieldsOf(record, i);
        object.insert(QString::fromLatin1(name), value);
    }
    object.insert(QStringLiteral("body"), record.MailBody);
    object.insert(QStringLiteral("html"), message.html);
    QJsonArray partArray;
    for (const ShownPart& p : message.parts) {
        QJsonObject part{{QStringLiteral("kind"), kindOf(p)},
                         {QStringLiteral("content_type"), p.contentType},
                         {QStringLiteral("file_name"), p.fileName}};
        if (hasDigest(p)) {
            part.insert(QStringLiteral("size"), p.size);
            part.insert(QStringLiteral("sha256"), QString::fromLatin1(p.sha256));
        }
        partArray.append(part);
    }
    object.insert(QStringLiteral("parts"), partArray);
    return object;
}

QString asJsonText(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

ShownMessage shownOf(const DecryptedReading& reading) {
    ShownMessage shown{reading.record, reading.html, {}};
    for (const MimeLeafPart& p : reading.parts) shown.parts.push_back({p.isAttachment, p.contentType, p.fileName, 0, {}});
    return shown;
}

}  // namespace

QString recordAs(bool json, const ShownMessage& message) {
    return json ? asJsonText(recordObject(message)) : recordAsText(message);
}

QString decryptedAs(bool json, const DecryptedReading& reading) {
    const ShownMessage shown = shownOf(reading);
    if (json) {
        QJsonObject object = recordObject(shown);
        object.insert(QStringLiteral("decrypted_parts"), QJsonArray::fromStringList(reading.secondList));
        return asJsonText(object);
    }
    QString text = recordAsText(shown);
    text += QStringLiteral("decrypted parts:\n");
    for (const QString& caption : reading.secondList) text += QStringLiteral("  ") + caption + u'\n';
    return text;
}

}  // namespace korvessa::cli
