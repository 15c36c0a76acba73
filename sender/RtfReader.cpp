#include "sender/RtfReader.h"

#include "sender/RtfCodePages.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace korvessa {
namespace {

// Where the current group's content goes: into the text, nowhere, or into one of the two tables.
enum class Destination { Text, Skip, FontTable, ColorTable };

struct GroupState {
    Destination destination = Destination::Text;
    RichTextFormat format;  // the font family is resolved from `font` when text is added
    // -1 until \f, \deff or \plain sets it; appendText and textCodePage look the number up in
    // fonts_, and an unknown number matches no entry.
    int font = -1;
    int unicodeSkip = 1;
};

// One font table entry: the decoded name and the code page set by \fcharset or \cpg.
struct FontEntry {
    QString name;
    int codePage = 0;  // 0: the document's code page
};

// Deeper groups than this are read as skipped, so that a hostile file cannot
// grow the state stack without bound.
constexpr size_t kMaxDepth = 512;

// Control words whose groups hold no body text; handleTextWord marks the group Skip, and nested
// groups inherit that from the copy.
bool isSkippedDestination(const QByteArray& word) {
    static const QSet<QByteArray> words{
        "annotation", "atnauthor", "atnid",     "author",      "bkmkend",     "bkmkstart",  "buptim",
        "colorschememapping", "comment", "company", "creatim", "datastore", "docvar",  "doccomm",
        "fldinst",    "footer",    "footerf",   "footerl",     "footerr",     "footnote",   "ftncn",
        "ftnsep",     "ftnsepc",   "header",    "headerf",     "headerl",     "headerr",    "info",
        "keywords",   "latentstyles", "listoverridetable", "listtable", "nonshppict", "object", "operator",
        "pict",       "printim",   "revtbl",    "revtim",      "rsidtbl",     "shpinst",    "stylesheet",
        "subject",    "tc",        "template",  "themedata",   "title",       "txe",        "userprops",
        "xe",         "xmlnstbl",  "filetbl",   "pgdsctbl",    "generator",   "mmathPr"};
    return words.contains(word);
}

// Returns 0 for words not in the table, which the if-initializer in handleTextWord reads as "not a
// special character"; table cells become tabs.
char16_t specialCharacter(const QByteArray& word) {
    static const QHash<QByteArray, char16_t> table{
        {"tab", u'\t'},         {"cell", u'\t'},        {"nestcell", u'\t'},  {"line", kLineSeparator},
        {"emdash", u'\u2014'},  {"endash", u'\u2013'},  {"bullet", u'\u2022'}, {"lquote", u'\u2018'},
        {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'}, {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'},
        {"enspace", u'\u2002'}, {"qmspace", u'\u2005'}, {"zwj", u'\u200D'},   {"zwnj", u'\u200C'}};
    return table.value(word, 0);
}

// Section, page and table-row ends all start a new paragraph, like \par.
bool isParagraphEnd(const QByteArray& word) {
    return word == "par" || word == "sect" || word == "page" || word == "row";
}

bool isUnderlineOn(const QByteArray& word) {
    static const QSet<QByteArray> words{"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulth", "ulw", "ulwave"};
    return words.contains(word);
}

// -1 marks a non-hex digit, which makes readSymbol drop a malformed \' escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class RtfParser {
public:
    // The first entry is the state outside every group; the document's own '{' pushes a second
    // entry, and closeGroup treats the return to one entry as the document's end.
    explicit RtfParser(const QByteArray& in) : in_(in) { stack_.emplace_back(); }

    // Reads until the input runs out or the outermost group closes, whichever comes first.
    RichText parse() {
        while (pos_ < in_.size() && !finished_) step();
        // Bytes still pending, for instance in a file cut off before its last '}', are decoded
        // here.
        flushText();
        // The last \par leaves an empty paragraph behind it; that paragraph is dropped only if no
        // text was appended after the mark.
        if (endedByParagraphMark_) text_.dropEmptyLastParagraph();
        return text_;
    }

private:
    // While overflow_ is non-zero this is still the deepest group inside the limit.
    GroupState& state() { return stack_.back(); }
    // Inside groups past the depth limit nothing is read.
    Destination destination() const { return overflow_ > 0 ? Destination::Skip : stack_.back().destination; }

    void step() {
        const char c = in_[pos_++];
        switch (c) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            readControl();
            break;
        case '\r':
        case '\n':
            break;
        case '\t':
            if (!consumeFallback()) addCharacter(u'\t');
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && !consumeFallback()) addByte(c);
        }
    }

    // Pending bytes are flushed first, so they decode with the format in force before the group; a
    // fallback count never crosses a group boundary. Past kMaxDepth groups are only counted.
    void openGroup() {
        flushText();
        skipFallback_ = 0;
        if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        stack_.push_back(stack_.back());
    }

    // A font table whose last entry has no ';' is finished when its group closes; if the entry was
    // already finished by ';', fontNumber_ is -1 and finishFontEntry stores nothing.
    void closeGroup() {
        flushText();
        skipFallback_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (destination() == Destination::FontTable) finishFontEntry();
        // With only the base state left, a '}' without a matching '{' is ignored.
        if (stack_.size() <= 1) return;  // a stray brace
        stack_.pop_back();
        // The document ends with its outermost group; trailing bytes are not text.
        if (stack_.size() == 1) finished_ = true;
    }

    // A backslash as the last byte is ignored. A non-letter after it is a control symbol.
    // Otherwise the word is its letters, an optional '-' and digits, and one following blank
    // belongs to the word. Example: "\fs24 x" gives word "fs" and parameter 24, and the next byte
    // read is 'x'.
    void readControl() {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!isLetter(c)) {
            ++pos_;
            readSymbol(c);
            return;
        }
        const qsizetype begin = pos_;
        while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
        const QByteArray word = in_.mid(begin, pos_ - begin);
        bool hasParameter = false;
        long long parameter = 0;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        // Only the first 10 digits are accumulated, so the long long cannot overflow; the clamp
        // then keeps the value in int range. For example, 99999999999 reads as 9999999999 and
        // clamps to 2147483647.
        for (int digits = 0; pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9'; ++pos_, ++digits) {
            hasParameter = true;
            if (digits < 10) parameter = parameter * 10 + (in_[pos_] - '0');
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        parameter = std::clamp(negative ? -parameter : parameter, -2147483647LL, 2147483647LL);
        handleWord(word, hasParameter, static_cast<int>(parameter));
    }

    // A \'hh escape is one byte of text and counts as one fallback character. If either hex digit
    // is bad, pos_ stays where it is, and the bytes after \' are read again as plain text.
    void readSymbol(char c) {
        if (c == '\'') {
            const int high = pos_ < in_.size() ? hexValue(in_[pos_]) : -1;
            const int low = pos_ + 1 < in_.size() ? hexValue(in_[pos_ + 1]) : -1;
            if (high < 0 || low < 0) return;
            pos_ += 2;
            if (!consumeFallback()) addByte(static_cast<char>(high * 16 + low));
            return;
        }
        // Every other control symbol also counts as one fallback character.
        if (consumeFallback()) return;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            // Escaped braces and backslashes go through addByte, so they join the pending bytes in
            // order.
            addByte(c);
            break;
        case '~':
            addCharacter(u'\u00A0');
            break;
        case '_':
            addCharacter(u'\u2011');
            break;
        // \* marks a destination that may be ignored, such as an unknown one; the rest of its
        // group is skipped. The flush comes first, so bytes read before it still reach the text.
        case '*':
            flushText();
            state().destination = Destination::Skip;
            break;
        // A backslash before a line break in the file ends a paragraph.
        case '\r':
        case '\n':
            endParagraph();
            break;
        default:
            break;  // optional hyphen, index and formula marks: no text
        }
    }

    void handleWord(const QByteArray& word, bool hasParameter, int parameter) {
        if (word == "bin") {
            // Binary data is never text and may hold braces.
            const qsizetype length = hasParameter ? std::max(0, parameter) : 0;
            pos_ += std::min(length, in_.size() - pos_);
            consumeFallback();
            return;
        }
        if (consumeFallback()) return;
        flushText();
        if (word == "uc") {
            state().unicodeSkip = std::clamp(parameter, 0, 16);
            return;
        }
        switch (destination()) {
        case Destination::Skip:
            return;
        case Destination::FontTable:
            handleFontTableWord(word, parameter);
            return;
        case Destination::ColorTable:
            handleColorTableWord(word, parameter);
            return;
        case Destination::Text:
            handleTextWord(word, hasParameter, parameter);
            return;
        }
    }

    // `on` is true with no parameter or a non-zero one: \b and \b1 set bold, \b0 clears it. A new
    // destination applies only to this group and the groups inside it.
    void handleTextWord(const QByteArray& word, bool hasParameter, int parameter) {
        GroupState& s = state();
        const bool on = !hasParameter || parameter != 0;
        if (word == "fonttbl") {
            s.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            s.destination = Destination::ColorTable;
            // A second colour table replaces the first rather than extending it.
            colors_.clear();
        } else if (isSkippedDestination(word)) {
            s.destination = Destination::Skip;
        } else if (word == "u") {
            addCharacter(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter));
            skipFallback_ = s.unicodeSkip;
        } else if (isParagraphEnd(word)) {
            endParagraph();
        } else if (const char16_t special = specialCharacter(word)) {
            addCharacter(special);
        } else if (word == "plain") {
            // \plain resets every style and returns to the \deff font.
            s.format = RichTextFormat();
            s.font = defaultFont_;
        } else if (word == "f") {
            s.font = parameter;
        } else if (word == "fs") {
            // Half points: \fs24 is 12 pt, and the clamp keeps sizes between 0 and 3276.
            s.format.halfPoints = std::clamp(parameter, 0, 3276);
        } else if (word == "cf") {
            // \cf0 and numbers past the table give no colour; entry 0 is the table's first,
            // usually empty, slot.
            s.format.rgb = parameter > 0 && static_cast<size_t>(parameter) < colors_.size()
                               ? colors_[static_cast<size_t>(parameter)]
                               : std::nullopt;
        } else if (word == "b") {
            s.format.bold = on;
        } else if (word == "i") {
            s.format.italic = on;
        } else if (word == "strike" || word == "striked") {
            s.format.strikeOut = on;
        } else if (isUnderlineOn(word)) {
            s.format.underline = on;
        } else if (word == "ulnone") {
            s.format.underline = false;
        } else if (word == "deff") {
            // \deff may come before any \f, so it also sets the font of a group that has none yet.
            defaultFont_ = parameter;
            if (s.font < 0) s.font = parameter;
        } else {
            // Words not matched so far are tried as code page words; unknown words have no effect.
            handleCodePageWord(word, parameter);
        }
    }

    // The document-wide code page, used for every font without one of its own; \ansicpg with a
    // value of 0 or less is ignored.
    void handleCodePageWord(const QByteArray& word, int parameter) {
        if (word == "ansicpg" && parameter > 0) ansiCodePage_ = parameter;
        else if (word == "mac") ansiCodePage_ = 10000;
        else if (word == "pc") ansiCodePage_ = 437;
        else if (word == "pca") ansiCodePage_ = 850;
    }

    void handleFontTableWord(const QByteArray& word, int parameter) {
        if (word == "f") {
            finishFontEntry();
            fontNumber_ = parameter;
        } else if (word == "fcharset") {
            fontCodePage_ = codePageForCharset(parameter);
        } else if (word == "cpg") {
            fontCodePage_ = parameter;
        } else if (word == "u") {
            fontName_ += decodeFontNameBytes();
            fontName_ += QChar(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter));
            skipFallback_ = state().unicodeSkip;
        }
    }

    // Each component is clamped to 0..255. Other words, such as tints, do not mark the entry as
    // given, so an entry with only those stays "no colour".
    void handleColorTableWord(const QByteArray& word, int parameter) {
        const int value = std::clamp(parameter, 0, 255);
        if (word == "red") red_ = value;
        else if (word == "green") green_ = value;
        else if (word == "blue") blue_ = value;
        else return;
        colorGiven_ = true;
    }

    // A character that stands for a \uN just read is skipped.
    bool consumeFallback() {
        if (skipFallback_ <= 0) return false;
        --skipFallback_;
        return true;
    }

    // In text, bytes gather for one decode call while the code page stays the same, so a
    // double-byte character written as \'hh\'hh decodes as one character. A switch to a font with
    // another code page flushes first. In the font table ';' ends an entry, and other bytes form
    // the name. In the colour table only ';' matters.
    void addByte(char byte) {
        switch (destination()) {
        case Destination::Text: {
            const int codePage = textCodePage();
            if (!pending_.isEmpty() && codePage != pendingCodePage_) flushText();
            pendingCodePage_ = codePage;
            pending_.append(byte);
            break;
        }
        case Destination::FontTable:
            if (byte == ';') finishFontEntry();
            else fontBytes_.append(byte);
            break;
        case Destination::ColorTable:
            if (byte == ';') finishColor();
            break;
        case Destination::Skip:
            break;
        }
    }

    // The flush keeps pending bytes in front of this character.
    void addCharacter(char16_t c) {
        if (destination() != Destination::Text) return;
        flushText();
        appendText(QString(QChar(c)));
    }

    // Only body text gets paragraphs; the flag lets parse drop a trailing empty paragraph.
    void endParagraph() {
        if (destination() != Destination::Text) return;
        flushText();
        text_.startParagraph();
        endedByParagraphMark_ = true;
    }

    // The current font's own code page if it has one, otherwise the document's. For example, a
    // font entry with \cpg1251 decodes its bytes as code page 1251.
    int textCodePage() const {
        const auto font = fonts_.constFind(stack_.back().font);
        return font != fonts_.constEnd() && font->codePage > 0 ? font->codePage : ansiCodePage_;
    }

    // pending_ is cleared before decoding, so text appended during appendText cannot see the same
    // bytes again.
    void flushText() {
        if (pending_.isEmpty()) return;
        const QByteArray bytes = pending_;
        pending_.clear();
        appendText(decodeCodePage(bytes, pendingCodePage_));
    }

    // Text takes the group's format, with the family taken from the font table when the font
    // number is known; otherwise the format's own family stays.
    void appendText(const QString& text) {
        if (text.isEmpty()) return;
        RichTextFormat format = state().format;
        const auto font = fonts_.constFind(state().font);
        if (font != fonts_.constEnd()) format.fontFamily = font->name;
        text_.append(text, format);
        endedByParagraphMark_ = false;
    }

    // Name bytes are decoded in the entry's code page, or in the document's when the entry has
    // none; they are cleared so each byte is decoded only once.
    QString decodeFontNameBytes() {
        const QString name = decodeCodePage(fontBytes_, fontCodePage_ > 0 ? fontCodePage_ : ansiCodePage_);
        fontBytes_.clear();
        return name;
    }

    // Entries are stored only after a \fN. Control characters are removed and the name is trimmed,
    // and a repeated font number replaces the earlier entry. The fields are then reset for the
    // next entry.
    void finishFontEntry() {
        if (fontNumber_ >= 0) {
            fontName_ += decodeFontNameBytes();
            fontName_.removeIf([](QChar c) { return c.unicode() < 0x20; });
            fonts_.insert(fontNumber_, FontEntry{fontName_.trimmed(), fontCodePage_});
        }
        fontNumber_ = -1;
        fontCodePage_ = 0;
        fontName_.clear();
        fontBytes_.clear();
    }

    // An entry with no \red, \green or \blue, like the leading ';', stays empty as the automatic
    // colour. Otherwise the parts pack as 0xRRGGBB: red 255, green 128, blue 0 give 0xFF8000.
    void finishColor() {
        colors_.push_back(colorGiven_ ? std::optional<unsigned>(static_cast<unsigned>(red_ << 16 | green_ << 8 | blue_))
                                      : std::nullopt);
        red_ = green_ = blue_ = 0;
        colorGiven_ = false;
    }

    // A reference; readRtf keeps the input alive for the whole parse.
    const QByteArray& in_;
    qsizetype pos_ = 0;
    bool finished_ = false;
    std::vector<GroupState> stack_;
    // Groups opened past kMaxDepth; their closing braces count it back down before the stack is
    // touched again.
    size_t overflow_ = 0;
    int skipFallback_ = 0;
    RichText text_;
    bool endedByParagraphMark_ = false;

    QByteArray pending_;
    int pendingCodePage_ = 0;
    // Until \ansicpg, \mac, \pc or \pca sets another.
    int ansiCodePage_ = 1252;
    int defaultFont_ = -1;

    // Font number to entry, filled by the font table and read by \f.
    QHash<int, FontEntry> fonts_;
    // The font table entry now being read; -1 until its \fN.
    int fontNumber_ = -1;
    int fontCodePage_ = 0;
    QString fontName_;
    QByteArray fontBytes_;

    // Indexed by the \cfN number; entries hold packed RGB values.
    std::vector<std::optional<unsigned>> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorGiven_ = false;
};

}  // namespace

// A plain byte comparison: it is case-sensitive, and leading blanks or a byte order mark make it
// false.
bool looksLikeRtf(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf");
}

RichText readRtf(const QByteArray& rtf) {
    return RtfParser(rtf).parse();
}

}  // namespace korvessa
