#pragma once
// Which parts of a mail make its body, and what kind of body it is: decided
// once, so that the message view shows and registration stores the same
// body for the same mail.
#include "mailread/BibliographicRecord.h"
#include "mailread/MessageParts.h"

#include <QString>
#include <QVector>

namespace korvessa {

// One thing the message view does with a part, in document order.
struct BodyStep {
    enum class Action {
        ListAttachment,  // the part goes into the first attachment list
        ShowHtml,        // `text` goes into the HTML view
        ShowTextPart,    // a text part: the body page, `text` into the body view, a PGP block decrypted
        ShowSingleBody,  // the text of a single-part mail into the body view as it stands
    };
    Action action;
    MessagePart part;  // for ListAttachment
    QString text;      // the HTML, or the text as body lines
    MDatType kind;     // the body kind once this step is taken
};

struct MailBodyChoice {
    QVector<BodyStep> steps;
    // What the body view holds after the last step (before any decryption):
    // the record's `MailBody`.
    QString body;
    // The record's `mDatType` after the read: PGP when a block was found.
    MDatType kind = MDatType::None;
};

// The steps, body and kind for the mail `reader` holds; valid until it loads
// again.
MailBodyChoice chooseMailBody(const MimeMessageReader& reader);

}  // namespace korvessa
