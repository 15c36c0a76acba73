#pragma once
// The properties of one storage of a .msg file (the item, an attachment, an
// embedded item): the fixed-size values listed in its property stream and
// the variable-size ones kept in streams of their own. 8-bit strings are
// decoded in the code page the bag was given.
#include "mailread/GObjectPtr.h"
#include "mailread/tnef/TnefEncoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <gsf/gsf-infile.h>
#include <optional>

namespace korvessa {

class MsgPropertyBag {
public:
    // Bytes before the first property entry of each kind of storage.
    static constexpr int kItemHeader = 32;
    static constexpr int kEmbeddedItemHeader = 24;
    static constexpr int kAttachmentHeader = 8;

    // Throws MsgError when the storage has no property stream. No value is
    // read that is larger than `sizeLimit`, the size of the whole file.
    MsgPropertyBag(GsfInfile* storage, int headerSize, qint64 sizeLimit);

    void setEncoding(const TTnefEncoding& encoding) { encoding_ = encoding; }
    const TTnefEncoding& encoding() const { return encoding_; }

    std::optional<qint32> integer(quint16 id) const;
    // A PtypTime value as local time.
    std::optional<QDateTime> time(quint16 id) const;
    // The Unicode value, else the 8-bit one; nothing when neither exists.
    std::optional<QString> string(quint16 id) const;
    // The whole value of a binary property; empty when it is missing.
    QByteArray binary(quint16 id) const;

    // The stream or storage that holds a variable-size value; null when
    // there is none.
    GObjectPtr<GsfInput> openValue(quint16 id, quint16 type) const;
    GObjectPtr<GsfInfile> openStorage(quint16 id, quint16 type) const;

    // The child storages whose names begin with `prefix`, in name order.
    QStringList storagesNamed(const char* prefix) const;
    GsfInfile* storage() const { return storage_; }
    qint64 sizeLimit() const { return sizeLimit_; }

private:
    QByteArray readValue(quint16 id, quint16 type) const;

    GsfInfile* storage_;
    qint64 sizeLimit_;
    QHash<quint32, QByteArray> fixed_;  // tag -> the entry's 8 value bytes
    TTnefEncoding encoding_{932};
};

// Reads a whole stream, a chunk at a time, so that a size the directory
// claims but the file does not hold never reserves memory (see readChunks).
QByteArray readAll(GsfInput* input, qint64 limit);

}  // namespace korvessa
