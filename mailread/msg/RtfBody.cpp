/*
 * Turns an RTF body into its visible text, or into the HTML it encapsulates, with one hand-written
 * scan. run() reads braces, control words, control symbols and runs of plain text, and keeps a
 * stack of group states: each '{' copies the current state and each '}' drops it. Bytes meant for
 * output collect in pending_ and are decoded with the current code page in flush(). flush() runs
 * before any Unicode character is appended and before the code page changes, so output keeps its
 * order. htmlFromRtf keeps the result only when a \fromhtml1 word was seen.
 */
#include "mailread/msg/RtfBody.h"

#include "mailread/tnef/TnefEncoding.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace korvessa {
namespace {

// Destinations whose contents are never text.
constexpr std::array<std::string_view, 29> kSkippedDestinations = {
    "fonttbl", "colortbl", "stylesheet", "info", "pict", "object", "header", "footer", "headerl",
    "headerr", "headerf", "footerl", "footerr", "footerf", "ftnsep", "ftnsepc", "listtable",
    "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping",
    "datastore", "latentstyles", "pgdsctbl", "filetbl", "revtbl", "fldinst"};

bool isSkippedDestination(std::string_view word) {
    return std::find(kSkippedDestinations.begin(), kSkippedDestinations.end(), word) != kSkippedDestinations.end();
}

// Symbols written as control words, outside ASCII.
std::optional<QString> symbolFor(std::string_view word) {
    if (word == "lquote") return QStringLiteral("\u2018");
    if (word == "rquote") return QStringLiteral("\u2019");
    if (word == "ldblquote") return QStringLiteral("\u201C");
    if (word == "rdblquote") return QStringLiteral("\u201D");
    if (word == "bullet") return QStringLiteral("\u2022");
    if (word == "endash") return QStringLiteral("\u2013");
    if (word == "emdash") return QStringLiteral("\u2014");
    if (word == "emspace" || word == "enspace" || word == "qmspace") return QStringLiteral(" ");
    return std::nullopt;
}

bool isSpecial(char c) { return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pass over an RTF document. In HTML mode only the contents of the
// \*\htmltag groups and the text outside \htmlrtf are kept; in text mode
// everything that is not in a skipped destination.
class RtfWalker {
public:
    enum class Mode { Html, Text };
    RtfWalker(const QByteArray& rtf, Mode mode) : rtf_(rtf), mode_(mode) {}

    QString run();
    bool fromHtml() const { return fromHtml_; }

private:
    struct Group {
        bool skip = false;
        bool htmlTag = false;
        bool htmlRtf = false;
        int uc = 1;
    };

    void controlWord(std::string_view word, std::optional<int> parameter);
    void controlSymbol(char symbol);
    bool emitting() const;
    // Text in the document's code page (ASCII is the same in all of them);
    // it is decoded in runs, not byte by byte.
    void emitBytes(const char* bytes);
    void emitByte(char byte);
    void emitText(const QString& text);
    void flush();

    const QByteArray& rtf_;
    Mode mode_;
    qsizetype at_ = 0;
    // Starts with one base group, which run() never pops, so groups_.back() always has an element.
    std::vector<Group> groups_{Group{}};
    bool starred_ = false;  // "\*" seen: the next control word names an optional destination
    int skipFallback_ = 0;  // characters after \uN that stand in for it
    bool fromHtml_ = false;
    TTnefEncoding encoding_{1252};
    std::string pending_;  // bytes not yet decoded
    QString out_;
};

QString RtfWalker::run() {
    const qsizetype size = rtf_.size();
    while (at_ < size) {
        const char c = rtf_[at_++];
        if (c == '{') {
            // A nested group inherits its parent's state, so a skipped destination hides
            // everything inside it.
            groups_.push_back(groups_.back());
            starred_ = false;
            skipFallback_ = 0;
        } else if (c == '}') {
            if (groups_.size() > 1) groups_.pop_back();
            starred_ = false;
            skipFallback_ = 0;
        } else if (c == '\\') {
            // A backslash as the last byte ends the scan.
            if (at_ >= size) break;
            const char next = rtf_[at_];
            // A backslash followed by anything but a letter is a one-character control symbol.
            if (!isLetter(next)) {
                ++at_;
                controlSymbol(next);
                continue;
            }
            const qsizetype start = at_;
            while (at_ < size && isLetter(rtf_[at_]) && at_ - start < 32) ++at_;
            const std::string_view word(rtf_.constData() + start, static_cast<size_t>(at_ - start));
            std::optional<int> parameter;
            if (at_ < size && (rtf_[at_] == '-' || isDigit(rtf_[at_]))) {
                const bool negative = rtf_[at_] == '-';
                if (negative) ++at_;
                qint64 value = 0;
                // Only the first 10 digits are added up, so the qint64 cannot overflow; further
                // digits are consumed but ignored, and the value is then clamped into int range.
                for (int digits = 0; at_ < size && isDigit(rtf_[at_]); ++at_, ++digits)
                    if (digits < 10) value = value * 10 + (rtf_[at_] - '0');
                parameter = static_cast<int>(std::clamp<qint64>(negative ? -value : value, INT_MIN, INT_MAX));
            }
            // A single space after a control word is its delimiter and is not text.
            if (at_ < size && rtf_[at_] == ' ') ++at_;
            controlWord(word, parameter);
        } else if (c == '\r' || c == '\n') {
            continue;
        } else {
            // A run of plain text goes in one piece.
            qsizetype start = at_ - 1;
            while (at_ < size && !isSpecial(rtf_[at_])) ++at_;
            const qsizetype skipped = std::min<qsizetype>(skipFallback_, at_ - start);
            skipFallback_ -= static_cast<int>(skipped);
            start += skipped;
            if (start < at_ && emitting()) pending_.append(rtf_.constData() + start, static_cast<size_t>(at_ - start));
        }
    }
    flush();
    return out_;
}

void RtfWalker::controlWord(std::string_view word, std::optional<int> parameter) {
    Group& group = groups_.back();
    // After \*, any optional destination is skipped whole, except \htmltag in HTML mode, whose
    // contents are the markup. In text mode \htmltag groups are skipped too.
    if (starred_) {
        starred_ = false;
        if (mode_ == Mode::Html && word == "htmltag")
            group.htmlTag = true;
        else
            group.skip = true;
        return;
    }
    if (word == "bin") {
        // \binN jumps over N raw bytes, clamped to what is left; a missing or negative N skips
        // nothing.
        at_ += std::clamp<qsizetype>(parameter.value_or(0), 0, rtf_.size() - at_);
        return;
    }
    if (isSkippedDestination(word)) {
        group.skip = true;
    } else if (word == "fromhtml") {
        // Once \fromhtml1 is seen the flag stays set for the rest of the walk.
        fromHtml_ = fromHtml_ || parameter.value_or(0) == 1;
    } else if (word == "ansicpg" && parameter && *parameter > 0) {
        // Bytes gathered so far still belong to the old code page, so they are decoded before it
        // changes.
        flush();
        encoding_ = TTnefEncoding(static_cast<quint32>(*parameter));
    } else if (word == "uc") {
        // The fallback count is held per group: default 1, clamped to 0..16.
        group.uc = std::clamp(parameter.value_or(1), 0, 16);
    } else if (word == "u" && parameter) {
        emitText(QString(QChar(static_cast<char16_t>(static_cast<quint16>(*parameter)))));
        skipFallback_ = group.uc;
    } else if (word == "htmlrtf") {
        // \htmlrtf starts hiding text in HTML mode and \htmlrtf0 ends it.
        group.htmlRtf = parameter.value_or(1) != 0;
    } else if (word == "par" || word == "line") {
        // Breaks go in as bytes, not as QString text; ASCII decodes the same in every code page.
        emitBytes("\r\n");
    } else if (word == "tab") {
        emitBytes("\t");
    } else if (const auto symbol = symbolFor(word)) {
        emitText(*symbol);
    }
}

void RtfWalker::controlSymbol(char symbol) {
    switch (symbol) {
    case '*': starred_ = true; return;
    case '\'': {
        // A \' needs two hex digits; if either is missing or not hex, the symbol is dropped and
        // the characters after it are read as plain text.
        const int high = at_ < rtf_.size() ? hexValue(rtf_[at_]) : -1;
        const int low = at_ + 1 < rtf_.size() ? hexValue(rtf_[at_ + 1]) : -1;
        if (high < 0 || low < 0) return;
        at_ += 2;
        if (skipFallback_ > 0)
            --skipFallback_;
        else
            emitByte(static_cast<char>(high * 16 + low));
        return;
    }
    case '\\':
    case '{':
    // Escaped backslashes and braces are literal characters.
    case '}': emitByte(symbol); return;
    case '~': emitText(QStringLiteral("\u00A0")); return;
    case '_': emitText(QStringLiteral("-")); return;
    case '\r':
    // A backslash before a line break is a paragraph break.
    case '\n': emitBytes("\r\n"); return;
    default: return;
    }
}

bool RtfWalker::emitting() const {
    const Group& group = groups_.back();
    // A skipped destination hides everything. Outside one, HTML mode hides \htmlrtf text unless
    // the group is an \htmltag.
    if (group.skip) return false;
    return mode_ == Mode::Text || group.htmlTag || !group.htmlRtf;
}

void RtfWalker::emitBytes(const char* bytes) {
    if (emitting()) pending_.append(bytes);
}

void RtfWalker::emitByte(char byte) {
    if (emitting()) pending_.push_back(byte);
}

void RtfWalker::emitText(const QString& text) {
    if (!emitting()) return;
    // Pending bytes are decoded first so they stay ahead of this text.
    flush();
    out_ += text;
}

void RtfWalker::flush() {
    if (pending_.empty()) return;
    // fromRawData wraps pending_ without copying; the decoded result is appended before the buffer
    // is cleared.
    out_ += encoding_.decode(QByteArray::fromRawData(pending_.data(), static_cast<qsizetype>(pending_.size())));
    pending_.clear();
}

}  // namespace

std::optional<QString> htmlFromRtf(const QByteArray& rtf) {
    RtfWalker walker(rtf, RtfWalker::Mode::Html);
    QString html = walker.run();
    // The whole walk runs before \fromhtml is checked; RTF without it gives nothing.
    if (!walker.fromHtml()) return std::nullopt;
    return html;
}

QString textFromRtf(const QByteArray& rtf) {
    return RtfWalker(rtf, RtfWalker::Mode::Text).run();
}

}  // namespace korvessa
