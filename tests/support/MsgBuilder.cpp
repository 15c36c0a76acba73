/*
 * Writes an OLE compound file laid out as an Outlook item, using libgsf. BuiltItem::write opens
 * the file and its root storage, and writeItem and writeAttachment recurse through attachments and
 * embedded items. writeProperties writes each storage's property stream, plus one value stream for
 * each variable-size property. BuiltProperties only collects entries, each a tag with either an
 * 8-byte fixed value or variable bytes, and nothing reaches disk before write. Every output made
 * by child is ended with finish after its own children are written, and failed creates or writes
 * throw std::runtime_error.
 */
#include "tests/support/MsgBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QtEndian>
#include <glib-object.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <stdexcept>

namespace korvessa::test {
namespace {

QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le64(quint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Builds the value stream name from eight upper-case hex digits of the tag, e.g. 0x37001F gives
// "__substg1.0_0037001F".
QByteArray streamName(quint32 tag) {
    return "__substg1.0_" + QByteArray::number(tag, 16).rightJustified(8, '0').toUpper();
}

// Empty bytes are skipped rather than written; a failed write throws.
void put(GsfOutput* out, const QByteArray& bytes) {
    if (!bytes.isEmpty() && !gsf_output_write(out, size_t(bytes.size()), reinterpret_cast<const guint8*>(bytes.constData())))
        throw std::runtime_error("write failed");
}

GsfOutput* child(GsfOutfile* parent, const QByteArray& name, bool storage) {
    GsfOutput* out = gsf_outfile_new_child(parent, name.constData(), storage);
    if (!out) throw std::runtime_error("cannot create " + name.toStdString());
    return out;
}

// Closes and releases the output, so it must not be used afterwards.
void finish(GsfOutput* out) {
    gsf_output_close(out);
    g_object_unref(out);
}

void stream(GsfOutfile* parent, const QByteArray& name, const QByteArray& bytes) {
    GsfOutput* out = child(parent, name, false);
    put(out, bytes);
    finish(out);
}

// Each value equals the byte size of that level's property-stream header: 8 zero bytes, plus 16
// for items, plus 8 more at the top level (8, 24, 32).
enum class Level { Item = 32, EmbeddedItem = 24, Attachment = 8 };

void writeProperties(GsfOutfile* storage, const BuiltProperties& properties, Level level, quint32 attachments,
                     const std::vector<quint32>& extraTags) {
    QByteArray header(8, '\0');
    // The attachment count goes into the header twice; attachment storages get only the 8 zero
    // bytes.
    if (level != Level::Attachment) header += le32(0) + le32(attachments) + le32(0) + le32(attachments);
    if (level == Level::Item) header += QByteArray(8, '\0');
    QByteArray entries = header;
    for (const auto& e : properties.entries()) {
        // Every entry takes 16 bytes: tag, the constant 6, then 8 value bytes.
        entries += le32(e.tag) + le32(6);
        if (e.fixed.isEmpty()) {
            // A variable-size value lists its length and goes to its own stream named after its
            // tag.
            entries += le32(quint32(e.variable.size())) + le32(0);
            stream(storage, streamName(e.tag), e.variable);
        } else {
            entries += e.fixed;
        }
    }
    // These tags are listed with 0xFFFFFFFF in place of a length because writeAttachment writes
    // their contents itself, as a substorage or a streamed value.
    for (const quint32 tag : extraTags) entries += le32(tag) + le32(6) + le32(0xFFFFFFFF) + le32(0);
    stream(storage, "__properties_version1.0", entries);
}

void writeItem(GsfOutfile* storage, const BuiltItem& item, Level level);

void writeAttachment(GsfOutfile* storage, const BuiltAttachment& a) {
    std::vector<quint32> extra;
    if (a.embedded) extra.push_back(0x3701000D);
    if (a.generatedSize >= 0) extra.push_back(0x37010102);
    writeProperties(storage, a.properties, Level::Attachment, 0, extra);
    if (a.embedded) {
        GsfOutput* sub = child(storage, streamName(0x3701000D), true);
        writeItem(GSF_OUTFILE(sub), *a.embedded, Level::EmbeddedItem);
        finish(sub);
    }
    if (a.generatedSize >= 0) {
        GsfOutput* out = child(storage, streamName(0x37010102), false);
        // One 1 MiB buffer is reused, so a huge attachment never sits in memory. For example, 2.5
        // MiB is written as 1 MiB, 1 MiB and 0.5 MiB, each byte taken from generate(absolute
        // index). A size of 0 writes an empty stream.
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        for (qint64 done = 0; done < a.generatedSize; done += chunk.size()) {
            const qint64 n = std::min<qint64>(chunk.size(), a.generatedSize - done);
            for (qint64 i = 0; i < n; ++i) chunk[i] = a.generate(done + i);
            put(out, chunk.left(n));
        }
        finish(out);
    }
}

void writeItem(GsfOutfile* storage, const BuiltItem& item, Level level) {
    writeProperties(storage, item.properties, level, quint32(item.attachments.size()), {});
    for (size_t i = 0; i < item.attachments.size(); ++i) {
        // Attachment storages are numbered by index in eight hex digits, e.g. the first is
        // "__attach_version1.0_#00000000".
        const QByteArray name = "__attach_version1.0_#" + QByteArray::number(quint32(i), 16).rightJustified(8, '0').toUpper();
        GsfOutput* sub = child(storage, name, true);
        writeAttachment(GSF_OUTFILE(sub), item.attachments[i]);
        finish(sub);
    }
}

}  // namespace

void BuiltProperties::unicode(quint16 id, const QString& text) {
    QStringEncoder utf16(QStringConverter::Utf16LE);
    // The text is stored as UTF-16LE followed by a two-byte zero terminator.
    entries_.push_back({(quint32(id) << 16) | 0x001F, {}, QByteArray(utf16.encode(text)) + QByteArray(2, '\0')});
}

void BuiltProperties::string8(quint16 id, const QByteArray& bytes) {
    entries_.push_back({(quint32(id) << 16) | 0x001E, {}, bytes + '\0'});
}

void BuiltProperties::binary(quint16 id, const QByteArray& bytes) {
    entries_.push_back({(quint32(id) << 16) | 0x0102, {}, bytes});
}

void BuiltProperties::integer(quint16 id, qint32 value) {
    // The 32-bit value fills the first four bytes of the 8-byte fixed field, and zeros pad the
    // rest. A negative value keeps its two's-complement bits.
    entries_.push_back({(quint32(id) << 16) | 0x0003, le32(quint32(value)) + le32(0), {}});
}

void BuiltProperties::time(quint16 id, const QDateTime& when) {
    // Shifts milliseconds since 1970 by the offset to 1601 and scales them to 100-nanosecond
    // ticks, e.g. the 1970 epoch gives 116444736000000000.
    const quint64 fileTime = quint64(when.toMSecsSinceEpoch() + 11644473600000LL) * 10000;
    entries_.push_back({(quint32(id) << 16) | 0x0040, le64(fileTime), {}});
}

BuiltAttachment& BuiltItem::attachFile(const QString& name, const QByteArray& data) {
    BuiltAttachment& a = attachments.emplace_back();
    a.properties.integer(0x3705, 1);
    a.properties.unicode(0x3707, name);
    // The extension keeps only what follows the last dot, e.g. "a.tar.gz" gives ".gz". A name with
    // no suffix gets no extension property.
    if (const QString suffix = QFileInfo(name).suffix(); !suffix.isEmpty()) a.properties.unicode(0x3703, u'.' + suffix);
    a.properties.binary(0x3701, data);
    return a;
}

void BuiltItem::write(const QString& path) const {
    gsf_init();
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!sink) throw std::runtime_error("cannot create " + path.toStdString());
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    // The class id Outlook gives a saved item.
    const guint8 clsid[16] = {0x0B, 0x0D, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(root), clsid);
    writeItem(root, *this, Level::Item);
    // The named-property storage holds three empty streams.
    GsfOutput* names = child(root, "__nameid_version1.0", true);
    for (const char* s : {"__substg1.0_00020102", "__substg1.0_00030102", "__substg1.0_00040102"})
        stream(GSF_OUTFILE(names), s, {});
    finish(names);
    // Only the close of the root reports whether the file was really written; both objects are
    // released before the error is thrown.
    const bool written = gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    g_object_unref(sink);
    if (!written) throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace korvessa::test
