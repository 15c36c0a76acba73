/*
 * Copies a storage of an open .msg file into a new compound file on disk. writeCompoundFile
 * creates the output, carries over the source's class id, lets a fill function populate the root,
 * and removes the file when a MsgError escapes. copyChildren walks the tree recursively: storages
 * are copied as storages and streams chunk by chunk through readChunks. An embedded item saved
 * alone gets a top-level item's property header and, when it has no named-property map of its own,
 * a copy of the containing file's map.
 */
#include "mailread/msg/MsgStorageCopy.h"

#include "mailread/GObjectPtr.h"
#include "mailread/msg/MsgError.h"
#include "mailread/msg/MsgPropertyBag.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

namespace korvessa {
namespace {

constexpr char kPropertyStream[] = "__properties_version1.0";
constexpr char kNameIdStorage[] = "__nameid_version1.0";
// Storages nest a few levels in any real item (attachment, embedded item,
// its attachments); far deeper nesting is a damaged or hostile file.
constexpr int kMaxDepth = 32;

bool isStorage(GsfInput* input) {
    return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

// The class id is copied only when the source is an OLE infile that reports one; otherwise the
// output keeps its default.
void copyClassId(GsfInfile* from, GsfOutfile* to) {
    std::array<guint8, 16> clsid{};
    if (GSF_IS_INFILE_MSOLE(from) && gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(from), clsid.data()))
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(to), clsid.data());
}

void write(GsfOutput* out, const char* data, qsizetype size) {
    // An empty chunk writes nothing, so it cannot fail.
    if (size > 0 && !gsf_output_write(out, static_cast<size_t>(size), reinterpret_cast<const guint8*>(data)))
        throw MsgError(msgtext::kWriteFailed);
}

void close(GsfOutput* out) {
    if (!gsf_output_close(out)) throw MsgError(msgtext::kWriteFailed);
}

// Copies the children of `from` into `to`. When `asItem`, the property
// stream found here gets the eight reserved bytes a top-level item's header
// has and an embedded item's lacks.
void copyChildren(GsfInfile* from, GsfOutfile* to, bool asItem, int depth, qint64 limit) {
    if (depth > kMaxDepth) throw MsgError(msgtext::kDamaged);
    const int count = gsf_infile_num_children(from);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(from, i);
        const auto child = adoptGObject(gsf_infile_child_by_index(from, i));
        if (!name || !child) throw MsgError(msgtext::kDamaged);
        const bool storage = isStorage(child.get());
        const auto out = adoptGObject(gsf_outfile_new_child(to, name, storage));
        if (!out) throw MsgError(msgtext::kWriteFailed);
        if (storage) {
            copyClassId(GSF_INFILE(child.get()), GSF_OUTFILE(out.get()));
            // The recursive call passes asItem as false, so only the top-level property stream of
            // the item is widened.
            copyChildren(GSF_INFILE(child.get()), GSF_OUTFILE(out.get()), false, depth + 1, limit);
        } else if (asItem && qstrcmp(name, kPropertyStream) == 0) {
            QByteArray properties = readAll(child.get(), limit);
            if (properties.size() < MsgPropertyBag::kEmbeddedItemHeader) throw MsgError(msgtext::kDamaged);
            // Eight zero bytes go in at offset 24, so a stream of 24 + 16n bytes becomes 32 + 16n
            // and its entries line up with kItemHeader.
            properties.insert(MsgPropertyBag::kEmbeddedItemHeader,
                              QByteArray(MsgPropertyBag::kItemHeader - MsgPropertyBag::kEmbeddedItemHeader, '\0'));
            write(out.get(), properties.constData(), properties.size());
        } else {
            readChunks(child.get(), limit, [&](const char* data, qsizetype size) { write(out.get(), data, size); });
        }
        // Each child output is closed once its contents are written, and a failed close counts as
        // a failed write.
        close(out.get());
    }
}

// Writes a compound file at `path` from `fill`, which receives the root;
// nothing is left at `path` when it fails.
template <class Fill>
void writeCompoundFile(GsfInfile* source, const QString& path, Fill fill) {
    try {
        GError* error = nullptr;
        const auto sink = adoptGObject(gsf_output_stdio_new(QFile::encodeName(path).constData(), &error));
        if (!sink) {
            const QString reason = error ? QString::fromUtf8(error->message) : QString();
            if (error) g_error_free(error);
            throw MsgError(msgtext::kWriteFailed, reason);
        }
        const auto root = adoptGObject(gsf_outfile_msole_new(sink.get()));
        copyClassId(source, root.get());
        fill(root.get());
        // Closing the root writes the file and closes the sink with it.
        close(GSF_OUTPUT(root.get()));
        if (!gsf_output_is_closed(sink.get())) close(sink.get());
    } catch (const MsgError&) {
        // The handles declared in the try block are already released when the handler runs, so the
        // partial file is removed after they let go of it.
        QFile::remove(path);
        throw;
    }
}

}  // namespace

void readChunks(GsfInput* input, qint64 limit, const std::function<void(const char*, qsizetype)>& sink) {
    // The size the directory claims is checked against the limit before any byte is read.
    if (gsf_input_size(input) > limit) throw MsgError(msgtext::kDamaged, QString::fromUtf8(gsf_input_name(input)));
    constexpr gsf_off_t kChunk = 64 * 1024;
    // Reads from the current position in chunks of at most 64 KiB, so a 150 KiB stream gives 64,
    // 64 and 22 KiB. A failed read throws with the stream's name.
    for (gsf_off_t left = gsf_input_remaining(input); left > 0;) {
        const gsf_off_t n = std::min(left, kChunk);
        // No caller buffer is passed, so the sink must use the bytes during the call and not keep
        // the pointer.
        const guint8* data = gsf_input_read(input, static_cast<size_t>(n), nullptr);
        if (!data) throw MsgError(msgtext::kDamaged, QString::fromUtf8(gsf_input_name(input)));
        sink(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
        left -= n;
    }
}

void writeEmbeddedItem(GsfInfile* item, GsfInfile* nameIds, const QString& path, qint64 limit) {
    writeCompoundFile(item, path, [&](GsfOutfile* root) {
        copyChildren(item, root, true, 0, limit);
        const auto own = adoptGObject(gsf_infile_child_by_name(item, kNameIdStorage));
        // A map the item already has was copied along with its children; with neither its own map
        // nor a shared one, nothing is added.
        if (own || !nameIds) return;
        const auto out = adoptGObject(gsf_outfile_new_child(root, kNameIdStorage, TRUE));
        if (!out) throw MsgError(msgtext::kWriteFailed);
        // Depth starts at 1 because the map sits one level below the root.
        copyChildren(nameIds, GSF_OUTFILE(out.get()), false, 1, limit);
        close(out.get());
    });
}

void writeStorage(GsfInfile* storage, const QString& path, qint64 limit) {
    // The storage is copied as it stands, with no header change.
    writeCompoundFile(storage, path, [&](GsfOutfile* root) { copyChildren(storage, root, false, 0, limit); });
}

}  // namespace korvessa
