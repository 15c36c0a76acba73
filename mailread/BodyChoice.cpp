#include "mailread/BodyChoice.h"

#include "app/SideFiles.h"
#include "app/TextCodec.h"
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
            choice.html = partText(part.object);
            choice.steps.push_back({BodyStep::Action::ShowHtml, {}, choice.html, choice.kind});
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
void chooseSingleBody(const MimeMessageReader& reader, const QString& rawBody, MailBodyChoice& choice, bool& pgp) {
    choice.kind = MDatType::PlainText;
    const QString contentType = singlePartContentType(reader);
    const QString body = asBodyLines(singlePartBodyText(reader));
    const QString headers = headerSectionText(reader);
    const QString pgpBody = containsPgpBlock(body) || !containsPgpBlock(rawBody) ? body : asBodyLines(rawBody);
    pgp = containsPgpBlock(headers) || containsPgpBlock(pgpBody);
    if (pgp) {
        // A file that begins with its armour has the armour's first lines
        // read as headers: they go before the body again.
        QStringList armour;
        for (const QString& line : splitLines(headers))
            if (containsPgpBlock(line)) armour << line;
        if (!armour.isEmpty()) armour << QString();
        choice.body = joinLines(armour + splitLines(pgpBody));
        choice.steps.push_back({BodyStep::Action::ShowArmour, {}, choice.body, choice.kind});
        return;
    }
    if (isType(contentType, "text/plain")) {
        choice.body = body;
        choice.steps.push_back({BodyStep::Action::ShowSingleBody, {}, body, choice.kind});
    }
    if (isType(contentType, "text/html")) {
        choice.kind = MDatType::Html;
        choice.html = body;
        choice.steps.push_back({BodyStep::Action::ShowHtml, {}, body, choice.kind});
    }
}

}  // namespace

QString rawBodyLines(const MimeMessageReader& reader, const QString& rawSource) {
    return splitLines(rawSource).mid(reader.headerCount()).join(u'\n');
}

MailBodyChoice chooseMailBody(const MimeMessageReader& reader, const QString& rawBody) {
    MailBodyChoice choice;
    bool pgp = false;
    if (hasMimeParts(reader)) chooseAmongParts(reader, choice, pgp);
    else chooseSingleBody(reader, rawBody, choice, pgp);
    if (pgp) choice.kind = MDatType::Pgp;
    return choice;
}

}  // namespace korvessa
