#include "archive/MessageForArchive.h"

#include "mailread/MessageParts.h"
#include "mailread/PgpArmour.h"
#include "mailread/RecordReader.h"

namespace korvessa {
namespace {

bool isType(const QString& contentType, const char* type) {
    return contentType.contains(QLatin1String(type), Qt::CaseInsensitive);
}

// The body and kind the presentation arrives at: the last plain-text part
// fills the body view, any HTML part makes the kind HTML, a PGP block makes
// it PGP.
void fillBody(const MimeMessageReader& reader, BibliographicRecord& record) {
    bool pgp = false;
    if (hasMimeParts(reader)) {
        for (const MessagePart& part : messageParts(reader)) {
            if (part.leaf.isAttachment) continue;
            if (isType(part.leaf.contentType, "text/html")) {
                record.mDatType = MDatType::Html;
            } else if (isType(part.leaf.contentType, "text/plain")) {
                record.mDatType = MDatType::PlainText;
                record.MailBody = partText(part.object);
                pgp = pgp || containsPgpBlock(record.MailBody);
            }
        }
    } else {
        record.mDatType = MDatType::PlainText;
        const QString contentType = singlePartContentType(reader);
        const QString body = singlePartBodyText(reader);
        pgp = containsPgpBlock(headerSectionText(reader)) || containsPgpBlock(body);
        if (pgp || isType(contentType, "text/plain")) record.MailBody = body;
        if (!pgp && isType(contentType, "text/html")) record.mDatType = MDatType::Html;
    }
    if (pgp) record.mDatType = MDatType::Pgp;
    record.MailBody = asBodyLines(record.MailBody);
}

}  // namespace

std::optional<RegistrationInput> readMessageForArchive(const QString& path, const QStringList& mailAccounts) {
    MimeMessageReader reader;
    if (!reader.loadFile(path)) return std::nullopt;
    RegistrationInput input{readRecordFields(reader, mailAccounts), path};
    input.record.MailBody.clear();
    input.record.mDatType = MDatType::None;
    fillBody(reader, input.record);
    return input;
}

}  // namespace korvessa
