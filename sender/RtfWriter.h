#pragma once
// Writes rich text as RTF that LibreOffice, WordPad and this program's reader
// read back with the same text: Japanese as \uN with a CP932 fallback, each
// run in a group of its own with its font, size, colour and styles.
#include "sender/RichText.h"

#include <QByteArray>

namespace korvessa {

QByteArray writeRtf(const RichText& text);

}  // namespace korvessa
