#pragma once
// Reads rich text files as this program, LibreOffice Writer and WordPad-style
// programs write them: text in any Windows code page (\'hh escapes, raw
// bytes), \uN with its fallback, fonts, sizes, colours, bold, italic,
// underline and strike-out. Pictures, objects, headers, style sheets and
// every other destination are skipped. Never fails: damaged input gives
// whatever text could be read.
#include "sender/RichText.h"

#include <QByteArray>

namespace korvessa {

// True for bytes that begin like an RTF file ("{\rtf").
bool looksLikeRtf(const QByteArray& bytes);

RichText readRtf(const QByteArray& rtf);

}  // namespace korvessa
