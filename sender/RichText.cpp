/*
 * Builds RichText by appending text. Characters gather into a pending piece that is flushed into
 * the last paragraph at each paragraph break and at the end. A flushed piece joins the paragraph's
 * last run when the formats are equal and starts a new run otherwise. plainText joins the
 * paragraphs with line feeds.
 */
#include "sender/RichText.h"

namespace korvessa {

RichText::RichText() : paragraphs_(1) {}

RichText RichText::fromPlainText(const QString& text) {
    RichText rich;
    QString normalised = text;
    // CR LF is collapsed first so that it makes one paragraph break, not two, since append breaks
    // on every CR and every LF.
    rich.append(normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), RichTextFormat());
    return rich;
}

void RichText::append(const QString& text, const RichTextFormat& format) {
    QString piece;
    const auto flush = [&] {
        if (piece.isEmpty()) return;
        RichTextParagraph& paragraph = paragraphs_.back();
        if (!paragraph.empty() && paragraph.back().format == format)
            paragraph.back().text += piece;
        else
            paragraph.push_back({piece, format});
        piece.clear();
    };
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case 0x2029:  // paragraph separator
            flush();
            startParagraph();
            break;
        case 0xFDD0:  // the editor's own frame marks
        case 0xFDD1:
            break;
        default:
            // Other characters below U+0020 are dropped; U+2028 is above that, so it stays inside
            // the run.
            if (c.unicode() >= 0x20 || c == u'\t') piece += c;
        }
    }
    flush();
}

void RichText::startParagraph() {
    paragraphs_.emplace_back();
}

void RichText::dropEmptyLastParagraph() {
    // Never removes the only paragraph, keeping the one-paragraph minimum the constructor sets up.
    if (paragraphs_.size() > 1 && paragraphs_.back().empty()) paragraphs_.pop_back();
}

QString RichText::plainText() const {
    QString text;
    for (size_t p = 0; p < paragraphs_.size(); ++p) {
        // Example: paragraphs "a<U+2028>b" and "c" give "a\nb\nc".
        if (p > 0) text += u'\n';
        for (const RichTextRun& run : paragraphs_[p]) text += run.text;
    }
    text.replace(QChar(kLineSeparator), u'\n');
    text.replace(QChar(0x00A0), u' ');
    return text;
}

}  // namespace korvessa
