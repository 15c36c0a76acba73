#pragma once
// Values that are longer than their archive column. A mail is stored with
// every text cut to its column's length in characters rather than refused;
// the stored mail file itself stays whole.
#include <QString>

namespace korvessa {

// The lengths of the archive's text columns, in characters.
namespace columnlength {
inline constexpr int MessageId = 256;
inline constexpr int AccountKey = 256;
inline constexpr int Name = 64;      // Sender_Name, Recieve_Name
inline constexpr int Address = 256;  // Sender_Address, Recieve_Address
inline constexpr int Subject = 256;
inline constexpr int FileName = 256;
inline constexpr int FileExt = 16;
}  // namespace columnlength

// The first `length` characters of `text`; a character outside the basic
// plane counts as one and is never split.
QString cutToColumn(const QString& text, int length);

// The key text a Message-ID is stored under. One that fits is stored as it
// stands. A longer one keeps its beginning and ends with "#" and 16 hex
// digits of the SHA-256 of the whole value: the same mail always gets the
// same key, and two IDs that differ anywhere (even past the cut) get
// different keys.
QString storedMessageId(const QString& messageId);

}  // namespace korvessa
