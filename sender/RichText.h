#pragma once
// The template's rich text as plain data: paragraphs of runs that share one
// character format. It is what the RTF codec reads and writes and what the
// editor's document is filled from, so the text sent and the text shown
// come from the same place.
#include <QString>
#include <optional>
#include <vector>

namespace korvessa {

struct RichTextFormat {
    QString fontFamily;           // empty: the editor's default font
    int halfPoints = 0;           // font size in half points; 0: default size
    std::optional<unsigned> rgb;  // 0xRRGGBB; none: the automatic colour
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const RichTextFormat&) const = default;
};

struct RichTextRun {
    QString text;  // may hold tabs and U+2028 line breaks, never a paragraph end
    RichTextFormat format;
    bool operator==(const RichTextRun&) const = default;
};

using RichTextParagraph = std::vector<RichTextRun>;

// A line break inside a paragraph, as the editor's document keeps it.
inline constexpr char16_t kLineSeparator = u'\u2028';

class RichText {
public:
    RichText();  // one empty paragraph, as an empty editor holds

    static RichText fromPlainText(const QString& text);

    const std::vector<RichTextParagraph>& paragraphs() const { return paragraphs_; }
    // Appends to the last paragraph, merging with its last run when the
    // format is the same. Line feeds, carriage returns and U+2029 start a
    // new paragraph; control characters other than the tab, and the
    // editor's frame marks, are dropped.
    void append(const QString& text, const RichTextFormat& format);
    void startParagraph();
    // Removes the last paragraph when it is empty and not the only one.
    void dropEmptyLastParagraph();

    // The text as the editor hands it out: paragraphs and line breaks become
    // "\n", non-breaking spaces plain blanks.
    QString plainText() const;

    bool operator==(const RichText&) const = default;

private:
    std::vector<RichTextParagraph> paragraphs_;
};

}  // namespace korvessa
