#pragma once
// Moves rich text between its plain-data form and the template editor's
// document (a QTextDocument, which lives in Qt GUI, not in Widgets).
#include "sender/RichText.h"

class QTextDocument;

namespace korvessa {

// Replaces the document's content.
void fillDocument(QTextDocument& document, const RichText& text);
RichText richTextOf(const QTextDocument& document);

}  // namespace korvessa
