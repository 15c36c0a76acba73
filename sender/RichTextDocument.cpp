/*
 * Converts between RichText and a QTextDocument. fillDocument clears the document and writes each
 * paragraph as a block, with each run inserted in its own character format. richTextOf walks the
 * blocks and their fragments and appends them back, so append's filtering and run merging shape
 * the result. Formats are translated property by property, and properties left unset stay at the
 * editor's defaults.
 */
#include "sender/RichTextDocument.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace korvessa {
namespace {

QTextCharFormat charFormatOf(const RichTextFormat& format) {
    QTextCharFormat f;
    if (!format.fontFamily.isEmpty()) f.setFontFamilies(QStringList{format.fontFamily});
    // Example: 21 half points become 10.5 pt.
    if (format.halfPoints > 0) f.setFontPointSize(format.halfPoints / 2.0);
    if (format.rgb) f.setForeground(QColor::fromRgb(static_cast<QRgb>(*format.rgb)));
    if (format.bold) f.setFontWeight(QFont::Bold);
    if (format.italic) f.setFontItalic(true);
    if (format.underline) f.setFontUnderline(true);
    if (format.strikeOut) f.setFontStrikeOut(true);
    return f;
}

RichTextFormat formatOf(const QTextCharFormat& f) {
    RichTextFormat format;
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty()) format.fontFamily = families.first();
    }
    if (f.hasProperty(QTextFormat::FontPointSize))
        format.halfPoints = static_cast<int>(std::lround(f.fontPointSize() * 2));
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        format.rgb = f.foreground().color().rgb() & 0xFFFFFFu;
    // Any weight above Medium reads as bold, so DemiBold comes back as bold and is written as
    // Bold.
    format.bold = f.fontWeight() > QFont::Medium;
    format.italic = f.fontItalic();
    format.underline = f.fontUnderline();
    format.strikeOut = f.fontStrikeOut();
    return format;
}

}  // namespace

void fillDocument(QTextDocument& document, const RichText& text) {
    document.clear();
    QTextCursor cursor(&document);
    bool first = true;
    for (const RichTextParagraph& paragraph : text.paragraphs()) {
        // A cleared QTextDocument still holds one empty block. The first paragraph goes into it,
        // and only later paragraphs insert a new block.
        if (!first) cursor.insertBlock();
        first = false;
        for (const RichTextRun& run : paragraph) cursor.insertText(run.text, charFormatOf(run.format));
    }
}

RichText richTextOf(const QTextDocument& document) {
    RichText text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Mirrors fillDocument: a new RichText already holds one paragraph, so only later blocks
        // start another.
        if (block != document.begin()) text.startParagraph();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Adjacent fragments with equal formats merge into one run, and control characters and
            // frame marks are dropped by append.
            if (fragment.isValid()) text.append(fragment.text(), formatOf(fragment.charFormat()));
        }
    }
    return text;
}

}  // namespace korvessa
