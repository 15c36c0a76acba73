#include "mailread/BodyChoice.h"

#include "mailread/PgpArmour.h"

namespace korvessa {
namespace {

bool isType(const QString& contentType, const char* type) {
    return contentType.contains(QLatin1String(type), Qt::CaseInsensitive);
}

// Parts in document order: attachments listed, HTML and plain-text parts
// shown, other text parts skipped; the last of HTML and plain text sets the
// kind.
void chooseAmongParts(const MimeMessageReader& reader, MailBodyChoice& choice, bool& pgp) {
    for (const MessagePart& part : messageParts(reader)) {
        if (part.leaf.isAttachment) {
            choice.steps.push_back({BodyStep::Action::ListAttachment, part, {}, choice.kind});
        } else if (isType(part.leaf.contentType, "text/html")) {
            choice.kind = MDatType::Html;
            choice.steps.push_back({BodyStep::Action::ShowHtml, {}, partText(part.object), choice.kind});
        } else if (isType(part.leaf.contentType, "text/plain")) {
            choice.kind = MDatType::PlainText;
            choice.body = asBodyLines(partText(part.object));
            pgp = pgp || containsPgpBlock(choice.body);
            choice.steps.push_back({BodyStep::Action::ShowTextPart, {}, choice.body, choice.kind});
        }
    }
}

// A single-part mail carries its armour in the body, so the body is searched
// as well as the header section. Without a Content-Type nothing is shown.
void chooseSingleBody(const MimeMessageReader& reader, MailBodyChoice& choice, bool& pgp) {
    choice.kind = MDatType::PlainText;
    const QString contentType = singlePartContentType(reader);
    const QString body = asBodyLines(singlePartBodyText(reader));
    pgp = containsPgpBlock(headerSectionText(reader)) || containsPgpBlock(body);
    if (pgp) {
        choice.body = body;
        choice.steps.push_back({BodyStep::Action::ShowTextPart, {}, body, choice.kind});
        return;
    }
    if (isType(contentType, "text/plain")) {
        choice.body = body;
        choice.steps.push_back({BodyStep::Action::ShowSingleBody, {}, body, choice.kind});
    }
    if (isType(contentType, "text/html")) {
        choice.kind = MDatType::Html;
        choice.steps.push_back({BodyStep::Action::ShowHtml, {}, body, choice.kind});
    }
}

}  // namespace

MailBodyChoice chooseMailBody(const MimeMessageReader& reader) {
    MailBodyChoice choice;
    bool pgp = false;
    if (hasMimeParts(reader)) chooseAmongParts(reader, choice, pgp);
    else chooseSingleBody(reader, choice, pgp);
    if (pgp) choice.kind = MDatType::Pgp;
    return choice;
}

}  // namespace korvessa
