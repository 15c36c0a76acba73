/*
 * Maps text for JIS in two passes. Characters in the Basic Multilingual Plane are swapped one
 * UTF-16 unit at a time. The text is then widened to zero-terminated code points, so that kanji
 * outside that plane can be swapped too, and narrowed back. Unpaired surrogates are dropped on the
 * way, so the result can be shorter than the input.
 */
#include "sender/JisMapping.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvessa {
namespace {

constexpr std::array<std::pair<char16_t, char16_t>, 8> kBmpReplacements{{
    {u'\u2014', u'\u2015'},  // EM DASH -> HORIZONTAL BAR
    {u'\u203E', u'\uFFE3'},  // OVERLINE -> FULLWIDTH MACRON
    {u'\u2225', u'\u2016'},  // PARALLEL TO -> DOUBLE VERTICAL LINE
    {u'\uFF0D', u'\u2212'},  // FULLWIDTH HYPHEN-MINUS -> MINUS SIGN
    {u'\uFF5E', u'\u301C'},  // FULLWIDTH TILDE -> WAVE DASH
    {u'\uFFE0', u'\u00A2'},  // FULLWIDTH CENT SIGN -> CENT SIGN
    {u'\uFFE1', u'\u00A3'},  // FULLWIDTH POUND SIGN -> POUND SIGN
    {u'\uFFE2', u'\u00AC'},  // FULLWIDTH NOT SIGN -> NOT SIGN
}};

// Newer kanji forms to the forms JIS X 0208 holds.
constexpr std::array<std::pair<char32_t, char32_t>, 4> kCodePointReplacements{{
    {U'\u525D', U'\u5265'},
    {U'\u5861', U'\u586B'},
    {U'\u9830', U'\u982C'},
    {U'\U00020B9F', U'\u53F1'},
}};

// A linear search of a small table; a character that no row names comes back unchanged.
template <class Table, class Char>
Char replaced(const Table& table, Char c) {
    const auto hit = std::find_if(table.begin(), table.end(), [c](const auto& row) { return row.first == c; });
    return hit == table.end() ? c : hit->second;
}

// Example: combine(0xD842, 0xDF9F) is ((0x042 << 10) | 0x39F) + 0x10000 = 0x10B9F + 0x10000 =
// U+20B9F.
char32_t combine(char16_t high, char16_t low) {
    return ((static_cast<char32_t>(high & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000;
}

}  // namespace

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::vector<char32_t> Utf16ToUcs4(const QString& text) {
    std::vector<char32_t> out;
    // One extra slot is kept for the terminating zero; surrogate pairs only make the output
    // shorter.
    out.reserve(static_cast<size_t>(text.size()) + 1);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        if (IsHighSurrogate(unit)) {
            // A high surrogate with no low one after it is skipped. A lone low surrogate is
            // skipped by the else branch.
            if (i + 1 < n && IsLowSurrogate(text[i + 1].unicode())) {
                out.push_back(combine(unit, text[i + 1].unicode()));
                ++i;
            }
        } else if (!IsLowSurrogate(unit)) {
            out.push_back(unit);
        }
    }
    out.push_back(0);
    return out;
}

QString Ucs4ToUtf16(const std::vector<char32_t>& codePoints) {
    size_t n = codePoints.size();
    // Only one trailing zero is stripped; a zero anywhere else becomes U+0000 in the text.
    if (n > 0 && codePoints[n - 1] == 0) --n;
    QString text;
    text.reserve(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i) {
        const char32_t cp = codePoints[i];
        if (cp > 0xFFFF) {
            // The inverse of combine: for U+20B9F, 0x10B9F >> 10 = 0x42 gives 0xD842, and 0x10B9F
            // & 0x3FF = 0x39F gives 0xDF9F.
            text += QChar(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            text += QChar(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            text += QChar(static_cast<char16_t>(cp));
        }
    }
    return text;
}

QString ReplaceBmpForJis(const QString& text) {
    QString out = text;
    // Works on each UTF-16 unit alone; no table key is a surrogate, so surrogate halves pass
    // through untouched.
    for (QChar& c : out) c = QChar(replaced(kBmpReplacements, c.unicode()));
    return out;
}

void ReplaceSupplementaryForJis(std::vector<char32_t>& codePoints) {
    // The terminating zero is left alone.
    for (size_t i = 0; i + 1 < codePoints.size(); ++i) codePoints[i] = replaced(kCodePointReplacements, codePoints[i]);
}

QString MapForJis(const QString& text) {
    std::vector<char32_t> codePoints = Utf16ToUcs4(ReplaceBmpForJis(text));
    ReplaceSupplementaryForJis(codePoints);
    return Ucs4ToUtf16(codePoints);
}

}  // namespace korvessa
