/*
 * Prints a bibliographic record and its MIME leaf parts either as backquoted name lines or as one
 * indented JSON object. Both forms walk the same eight fields through fieldsOf, so the field names
 * and their order match between text and JSON.
 */
#include "cli/RecordOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace korvessa::cli {
namespace {

// Index 7 and any index past it give the subject; kFieldCount must stay equal to the number of
// cases so that each field is printed once.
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

QString kindOf(const MimeLeafPart& part) {
    return part.isAttachment ? QStringLiteral("attachment") : QStringLiteral("text");
}

QString recordAsText(const BibliographicRecord& record, const QVector<MimeLeafPart>& parts) {
    QString text;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto [name, value] = fieldsOf(record, i);
        text += QStringLiteral("`%1`: %2\n").arg(QString::fromLatin1(name), value);
    }
    text += QStringLiteral("parts:\n");
    for (const MimeLeafPart& p : parts) {
        // Each part is a tab-separated line indented by two spaces; the file name column is left
        // off when the part has none.
        text += QStringLiteral("  %1\t%2").arg(kindOf(p), p.contentType);
        if (!p.fileName.isEmpty()) text += u'\t' + p.fileName;
        text += u'\n';
    }
    return text;
}

QString recordAsJson(const BibliographicRecord& record, const QVector<MimeLeafPart>& parts) {
    QJsonObject object;
    for (int i = 0; i < kFieldCount; ++i) {
        const auto [name, value] = fieldsOf(record, i);
        object.insert(QString::fromLatin1(name), value);
    }
    QJsonArray partArray;
    // In JSON every part carries file_name, empty when it has none.
    for (const MimeLeafPart& p : parts)
        partArray.append(QJsonObject{{QStringLiteral("kind"), kindOf(p)},
                                     {QStringLiteral("content_type"), p.contentType},
                                     {QStringLiteral("file_name"), p.fileName}});
    object.insert(QStringLiteral("parts"), partArray);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

}  // namespace

QString recordAs(bool json, const BibliographicRecord& record, const QVector<MimeLeafPart>& parts) {
    return json ? recordAsJson(record, parts) : recordAsText(record, parts);
}

}  // namespace korvessa::cli
