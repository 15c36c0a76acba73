#pragma once
// Writing parts of a .msg file out as compound files of their own, and
// copying stream contents without holding them in memory.
#include <QString>
#include <functional>
#include <gsf/gsf-infile.h>

namespace korvessa {

// Hands the rest of `input` to `sink` in pieces of at most 64 KiB. Throws
// MsgError when the file ends before the size its directory gives, or when
// that size exceeds `limit`: no stream holds more than the file it is in,
// and a damaged chain of blocks that loops back would never end.
void readChunks(GsfInput* input, qint64 limit, const std::function<void(const char*, qsizetype)>& sink);

// Writes the storage of an embedded item as a .msg file: its property
// stream gets the header of a top-level item, and the named-property map of
// the file it came from (`nameIds`, may be null) goes with it.
void writeEmbeddedItem(GsfInfile* item, GsfInfile* nameIds, const QString& path, qint64 limit);

// Writes an OLE object's storage as a compound file as it stands.
void writeStorage(GsfInfile* storage, const QString& path, qint64 limit);

}  // namespace korvessa
