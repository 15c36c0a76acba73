#pragma once
// The character set of the 8-bit strings of a stream, given by the Windows
// code page of its agOemCodepage attribute. A code page this platform cannot
// decode (and code page 0, "none given") falls back to the system ANSI code
// page, which for this program is CP932.
#include <QByteArray>
#include <QString>

namespace korvessa {

class TTnefEncoding {
public:
    explicit TTnefEncoding(quint32 codePage);

    QString decode(const QByteArray& bytes) const;
    // The converter's name, empty for the CP932 fallback.
    const QByteArray& charsetName() const { return charset_; }

private:
    QByteArray charset_;
};

// UTF-16LE text as properties and names store it: an odd last byte is
// ignored and trailing zero characters are dropped.
QString decodeUtf16LeText(const QByteArray& bytes);

}  // namespace korvessa
