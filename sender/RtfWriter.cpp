#include "sender/RtfWriter.h"

#include "sender/RtfCodePages.h"

#include <QStringList>
#include <algorithm>
#include <vector>

namespace korvessa {
namespace {

constexpr int kCp932 = 932;

// Writes one byte as \'hh with lowercase digits: 0x82 becomes \'82.
void appendHexByte(QByteArray& out, unsigned char byte) {
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// Printable ASCII that RTF takes literally; backslash and braces need escaping.
bool isPlainAscii(char16_t c) {
    return c >= 0x20 && c < 0x7F && c != u'\\' && c != u'{' && c != u'}';
}

// Text inside a group that starts with \uc1. Characters outside ASCII go out
// as \uN followed by their CP932 bytes for readers without Unicode, or "?".
class TextEncoder {
public:
    explicit TextEncoder(QByteArray& out) : out_(out) {}

    void encode(const QString& text, bool inFontName) {
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            if (isPlainAscii(c) && !(inFontName && c == u';')) out_ += static_cast<char>(c);
            else if (c == u'\\' || c == u'{' || c == u'}') (out_ += '\\') += static_cast<char>(c);
            else if (c == u'\t') out_ += "\\tab ";
            else if (c == kLineSeparator) out_ += "\\line ";
            else if (c >= 0x20) encodeUnicode(qc);
        }
    }

private:
    void encodeUnicode(QChar c) {
        const QByteArray fallback = c.isSurrogate() ? QByteArray() : encodeCodePageStrict(QString(c), kCp932);
        const int skip = fallback.isEmpty() ? 1 : static_cast<int>(fallback.size());
        if (skip != unicodeSkip_) {
            out_ += "\\uc" + QByteArray::number(skip) + ' ';
            unicodeSkip_ = skip;
        }
        const int value = c.unicode() > 32767 ? c.unicode() - 65536 : c.unicode();
        out_ += "\\u" + QByteArray::number(value);
        if (fallback.isEmpty()) out_ += '?';
        for (const char byte : fallback) appendHexByte(out_, static_cast<unsigned char>(byte));
    }

    QByteArray& out_;
    int unicodeSkip_ = 1;
};

class RtfWriter {
public:
    explicit RtfWriter(const RichText& text) : text_(text) { collectTables(); }

    // Every paragraph, including the last, ends with \par; the reader drops the empty paragraph
    // that follows the final one.
    QByteArray write() {
        out_ = "{\\rtf1\\ansi\\ansicpg932\\uc1\n";
        writeFontTable();
        writeColorTable();
        out_ += "\\pard\n";
        for (const RichTextParagraph& paragraph : text_.paragraphs()) {
            for (const RichTextRun& run : paragraph) writeRun(run);
            out_ += "\\par\n";
        }
        out_ += "}\n";
        return out_;
    }

private:
    // Families and colours are listed once each, in order of first use; empty families are not
    // listed.
    void collectTables() {
        for (const RichTextParagraph& paragraph : text_.paragraphs()) {
            for (const RichTextRun& run : paragraph) {
                const RichTextFormat& f = run.format;
                if (!f.fontFamily.isEmpty() && !fonts_.contains(f.fontFamily)) fonts_ << f.fontFamily;
                if (f.rgb && std::find(colors_.begin(), colors_.end(), *f.rgb) == colors_.end()) colors_.push_back(*f.rgb);
            }
        }
    }

    // Font i gets the number \fi; no \deff is written.
    void writeFontTable() {
        if (fonts_.isEmpty()) return;
        out_ += "{\\fonttbl";
        for (qsizetype i = 0; i < fonts_.size(); ++i) {
            out_ += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset128 ";
            TextEncoder(out_).encode(fonts_[i], true);
            out_ += ";}";
        }
        out_ += "}\n";
    }

    void writeColorTable() {
        if (colors_.empty()) return;
        // The leading ';' makes entry 0 the empty automatic colour, so real colours are numbered
        // from 1.
        out_ += "{\\colortbl;";
        for (const unsigned rgb : colors_) {
            out_ += "\\red" + QByteArray::number((rgb >> 16) & 0xFF) + "\\green" + QByteArray::number((rgb >> 8) & 0xFF) +
                    "\\blue" + QByteArray::number(rgb & 0xFF) + ';';
        }
        out_ += "}\n";
    }

    void writeRun(const RichTextRun& run) {
        const RichTextFormat& f = run.format;
        out_ += '{';
        const qsizetype start = out_.size();
        // indexOf always finds the family, because collectTables listed every non-empty one.
        if (!f.fontFamily.isEmpty()) out_ += "\\f" + QByteArray::number(fonts_.indexOf(f.fontFamily));
        if (f.halfPoints > 0) out_ += "\\fs" + QByteArray::number(f.halfPoints);
        if (f.rgb) {
            // The +1 skips the automatic entry 0 written by writeColorTable.
            const auto index = std::find(colors_.begin(), colors_.end(), *f.rgb) - colors_.begin() + 1;
            out_ += "\\cf" + QByteArray::number(static_cast<qlonglong>(index));
        }
        if (f.bold) out_ += "\\b";
        if (f.italic) out_ += "\\i";
        if (f.underline) out_ += "\\ul";
        if (f.strikeOut) out_ += "\\strike";
        // The blank ends the last control word; without one it would be text.
        if (out_.size() > start) out_ += ' ';
        TextEncoder(out_).encode(run.text, false);
        out_ += '}';
    }

    // A reference; the RichText must outlive the writer, which writeRtf ensures.
    const RichText& text_;
    QStringList fonts_;
    std::vector<unsigned> colors_;
    QByteArray out_;
};

}  // namespace

QByteArray writeRtf(const RichText& text) {
    return RtfWriter(text).write();
}

}  // namespace korvessa
