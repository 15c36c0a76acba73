#pragma once
// A small bitmap of the characters and character pairs a mail body holds,
// kept beside it so that a body search reads only the bodies that can
// match. It only ever rules bodies out: a body whose map lacks a bit the
// keyword needs cannot contain the keyword; every other body is still
// matched by the search itself, so results are exactly those of a full scan.
#include <QByteArray>
#include <QString>
#include <map>

namespace korvessa {

// Each byte carries six bits above a fixed 0x40, so the signature is plain
// ASCII: the database driver passes text bytes through, not binary ones.
inline constexpr int kBodySignatureBytes = 683;
inline constexpr int kBodySignatureBitsPerByte = 6;

// The signature of a stored body (kBodySignatureBytes bytes).
QByteArray bodySignature(const QString& body);

// The bits a body must have to contain `word` (byte index → mask). Letters
// are compared without case, as the search compares them.
std::map<int, unsigned> requiredSignatureBits(const QString& word);

}  // namespace korvessa
