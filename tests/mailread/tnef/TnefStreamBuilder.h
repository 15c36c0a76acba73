#pragma once
// Builds TNEF streams byte by byte for the cases the real samples do not
// show. Checksums are computed unless a test asks for a wrong one.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <optional>

namespace korvessa::test {

inline QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline quint16 checksumOf(const QByteArray& value) {
    quint16 sum = 0;
    for (const char c : value) sum = static_cast<quint16>(sum + static_cast<unsigned char>(c));
    return sum;
}

inline QByteArray padded(QByteArray data) {
    while (data.size() % 4) data.append('\0');
    return data;
}

inline QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) bytes += le16(c.unicode());
    return bytes;
}

// Raw attribute ids.
inline constexpr quint32 kAttachData = 0x0006800F, kAttachTitle = 0x00018010, kAttachRenderData = 0x00069002,
                         kMapiProperties = 0x00069003, kAttachment = 0x00069005, kOemCodepage = 0x00069007,
                         kSubject = 0x00018004;
inline constexpr quint8 kMessage = 1, kAttachmentLevel = 2;

class TnefStreamBuilder {
public:
    TnefStreamBuilder& attribute(quint8 level, quint32 id, const QByteArray& value,
                                 std::optional<quint16> checksum = std::nullopt) {
        bytes_ += char(level) + le32(id) + le32(static_cast<quint32>(value.size())) + value +
                  le16(checksum.value_or(checksumOf(value)));
        return *this;
    }
    // One attachment as Outlook writes it: render data, data, then names.
    TnefStreamBuilder& attachment(const QByteArray& data, const QByteArray& properties) {
        attribute(kAttachmentLevel, kAttachRenderData, QByteArray(14, '\1'));
        attribute(kAttachmentLevel, kAttachData, data);
        return attribute(kAttachmentLevel, kAttachment, properties);
    }
    QByteArray bytes() const { return le32(0x223E9F78) + le16(0x1234) + bytes_; }

private:
    QByteArray bytes_;
};

// A MAPI property list: the count, then each property as added.
class PropertyListBuilder {
public:
    PropertyListBuilder& raw(quint16 type, quint16 id, const QByteArray& valueBytes) {
        ++count_;
        bytes_ += le16(type) + le16(id) + valueBytes;
        return *this;
    }
    // One variable-length value (ptString8, ptUnicode, ptBinary, ptObject).
    PropertyListBuilder& variable(quint16 type, quint16 id, const QByteArray& data) {
        return raw(type, id, le32(1) + le32(static_cast<quint32>(data.size())) + padded(data));
    }
    PropertyListBuilder& string8(quint16 id, const QByteArray& text) { return variable(0x001E, id, text + '\0'); }
    PropertyListBuilder& unicode(quint16 id, const QString& text) {
        return variable(0x001F, id, utf16le(text) + QByteArray(2, '\0'));
    }
    PropertyListBuilder& longValue(quint16 id, quint32 value) { return raw(0x0003, id, le32(value)); }
    QByteArray bytes() const { return le32(count_) + bytes_; }

private:
    quint32 count_ = 0;
    QByteArray bytes_;
};

// Property ids used by the tests.
inline constexpr quint16 kBody = 0x1000, kRtfCompressed = 0x1009, kBodyHtml = 0x1013, kDisplayName = 0x3001,
                         kAttachDataObj = 0x3701, kAttachFilename = 0x3704, kAttachLongFilename = 0x3707;

}  // namespace korvessa::test
