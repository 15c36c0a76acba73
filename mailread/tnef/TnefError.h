#pragma once
// The one kind of failure the TNEF reader and parser raise. Its text is shown
// to the user as it stands, so every text lives here once.
#include "mailread/ReaderError.h"

namespace korvessa {

namespace tneftext {
inline constexpr char kInvalidFormat[] = "Invalid TNEF format";
inline constexpr char kStreamEnded[] = "Invalid Stream";
inline constexpr char kSkipPastEnd[] = "Invalid stream";
inline constexpr char kAttributeOverread[] = "The attribute was read incorrectly";
inline constexpr char kPropertyOverread[] = "The property was read incorrectly";
inline constexpr char kInvalidLevel[] = "Invalid attribute level";
inline constexpr char kInvalidChecksum[] = "Invalid checksum";
inline constexpr char kInvalidPropertyCount[] = "Invalid Property Count";
inline constexpr char kInvalidPropertyType[] = "Invalid Property Type";
inline constexpr char kInvalidPropertyValue[] = "Invalid property value";
inline constexpr char kInvalidNameId[] = "Invalid NameId";
inline constexpr char kInvalidBodyFormat[] = "Invalid tnef format for the message body";
}  // namespace tneftext

class TnefError : public ReaderError {
public:
    explicit TnefError(const QString& text) : ReaderError(text) {}
    explicit TnefError(const char* text) : TnefError(QString::fromLatin1(text)) {}
};

}  // namespace korvessa
