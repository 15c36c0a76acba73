/*
 * Reads the properties of one storage. The constructor parses the fixed-size entries of the
 * property stream into a table keyed by tag. The getters either look up fixed values there or open
 * the stream named after a value's id and type. The bag does not own its storage, so whoever
 * builds it must keep the storage alive. Every stream read goes through readAll and is bounded by
 * the bag's size limit.
 */
#include "mailread/msg/MsgPropertyBag.h"

#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgPropertyTags.h"
#include "mailread/msg/MsgStorageCopy.h"

#include <QtEndian>
#include <gsf/gsf-input.h>

namespace korvessa {
namespace {

constexpr int kEntrySize = 16;
constexpr char kPropertyStream[] = "__properties_version1.0";
// FILETIME counts 100 ns steps from 1601-01-01; the Unix epoch is this many
// milliseconds later.
constexpr qint64 kFileTimeEpochMs = 11644473600000LL;

// Example: id 0x0037 with type 0x001F gives 0x0037001F, padded to eight hex digits and uppercased,
// so the stream is named __substg1.0_0037001F.
QByteArray valueName(quint16 id, quint16 type) {
    return QByteArrayLiteral("__substg1.0_") +
           QByteArray::number((quint32(id) << 16) | type, 16).rightJustified(8, '0').toUpper();
}

// A child counts as a storage only when it is an infile that reports zero or more children;
// anything else is read as a stream.
bool isStorage(GsfInput* input) {
    return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

}  // namespace

QByteArray readAll(GsfInput* input, qint64 limit) {
    QByteArray bytes;
    readChunks(input, limit, [&](const char* data, qsizetype size) { bytes.append(data, size); });
    return bytes;
}

MsgPropertyBag::MsgPropertyBag(GsfInfile* storage, int headerSize, qint64 sizeLimit)
    : storage_(storage), sizeLimit_(sizeLimit) {
    const auto stream = adoptGObject(gsf_infile_child_by_name(storage, kPropertyStream));
    if (!stream || isStorage(stream.get())) throw MsgError(msgtext::kNotAnItem);
    const QByteArray entries = readAll(stream.get(), sizeLimit_);
    if (entries.size() < headerSize) throw MsgError(msgtext::kDamaged, QString::fromLatin1(kPropertyStream));
    // Entries are 16 bytes each, starting after the header: the tag is in the first four bytes and
    // the value in the last eight. With a 32-byte header, an 80-byte stream holds entries at 32,
    // 48 and 64. A partial trailing entry is skipped, and a repeated tag keeps its last entry.
    for (qsizetype at = headerSize; at + kEntrySize <= entries.size(); at += kEntrySize) {
        const quint32 tag = qFromLittleEndian<quint32>(entries.constData() + at);
        fixed_.insert(tag, entries.mid(at + 8, 8));
    }
}

std::optional<qint32> MsgPropertyBag::integer(quint16 id) const {
    const auto it = fixed_.constFind((quint32(id) << 16) | mapi::kTypeInteger32);
    if (it == fixed_.cend()) return std::nullopt;
    return qFromLittleEndian<qint32>(it->constData());
}

std::optional<QDateTime> MsgPropertyBag::time(quint16 id) const {
    const auto it = fixed_.constFind((quint32(id) << 16) | mapi::kTypeTime);
    if (it == fixed_.cend()) return std::nullopt;
    const quint64 fileTime = qFromLittleEndian<quint64>(it->constData());
    // Beyond year 30000 a value is damage, not a date.
    if (fileTime > 0x0AFFFFFFFFFFFFFFULL) return std::nullopt;
    // Example: 116444736000000000 divides to 11644473600000 ms, and subtracting the epoch offset
    // yields 0, which is midnight 1970-01-01 UTC.
    const qint64 ms = static_cast<qint64>(fileTime / 10000) - kFileTimeEpochMs;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
}

std::optional<QString> MsgPropertyBag::string(quint16 id) const {
    if (const auto unicode = openValue(id, mapi::kTypeUnicode)) return decodeUtf16LeText(readAll(unicode.get(), sizeLimit_));
    if (const auto ansi = openValue(id, mapi::kTypeString8)) {
        QByteArray bytes = readAll(ansi.get(), sizeLimit_);
        const qsizetype end = bytes.indexOf('\0');
        if (end >= 0) bytes.truncate(end);
        // Decoded with the bag's encoding, so setEncoding must come before 8-bit strings are read;
        // until then the default 932 applies.
        return encoding_.decode(bytes);
    }
    return std::nullopt;
}

QByteArray MsgPropertyBag::binary(quint16 id) const {
    return readValue(id, mapi::kTypeBinary);
}

QByteArray MsgPropertyBag::readValue(quint16 id, quint16 type) const {
    const auto value = openValue(id, type);
    // A missing value and an empty stream both give an empty array.
    return value ? readAll(value.get(), sizeLimit_) : QByteArray();
}

GObjectPtr<GsfInput> MsgPropertyBag::openValue(quint16 id, quint16 type) const {
    auto input = adoptGObject(gsf_infile_child_by_name(storage_, valueName(id, type).constData()));
    if (input && isStorage(input.get())) return {};
    return input;
}

GObjectPtr<GsfInfile> MsgPropertyBag::openStorage(quint16 id, quint16 type) const {
    auto input = adoptGObject(gsf_infile_child_by_name(storage_, valueName(id, type).constData()));
    if (!input || !isStorage(input.get())) return {};
    return GObjectPtr<GsfInfile>(GSF_INFILE(input.release()));
}

QStringList MsgPropertyBag::storagesNamed(const char* prefix) const {
    QStringList names;
    const int count = gsf_infile_num_children(storage_);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(gsf_infile_name_by_index(storage_, i));
        if (name.startsWith(QLatin1String(prefix))) names.append(name);
    }
    names.sort();
    return names;
}

}  // namespace korvessa
