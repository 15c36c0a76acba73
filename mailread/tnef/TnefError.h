#pragma once
// The one kind of failure the TNEF reader and parser raise. Its text is shown
// to the user as it stands, so every text lives here once.
#include <QString>
#include <stdexcept>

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

class TnefError : public std::runtime_error {
public:
    explicit TnefError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    explicit TnefError(const char* text) : TnefError(QString::fromLatin1(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

}  // namespace korvessa
