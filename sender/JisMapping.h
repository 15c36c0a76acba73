#pragma once
// Replaces the characters that ISO-2022-JP (JIS X 0208) cannot carry but has
// a near twin for. Applied to every subject, body and attachment name sent,
// whatever the charset, so that all recipients read the same text.
#include <QString>
#include <vector>

namespace korvessa {

bool IsHighSurrogate(char16_t unit);
bool IsLowSurrogate(char16_t unit);

// Code points followed by one terminating zero; unpaired surrogates dropped.
std::vector<char32_t> Utf16ToUcs4(const QString& text);
// The inverse; a final zero element is not converted.
QString Ucs4ToUtf16(const std::vector<char32_t>& codePoints);

QString ReplaceBmpForJis(const QString& text);
void ReplaceSupplementaryForJis(std::vector<char32_t>& codePoints);

QString MapForJis(const QString& text);

}  // namespace korvessa
