#pragma once
// Writing a dropped item's content stream to a file.
#include <QtGlobal>

class QIODevice;

namespace korvessa {

inline constexpr qint64 kDropChunkSize = 131072;

// Copies exactly `announcedSize` bytes of `in` to `out`, read in chunks of
// at most kDropChunkSize bytes; each chunk is written when full or when the
// announced size is reached. A read that returns no bytes ends the copy
// (what was read is still written). Returns the bytes written, or -1 when
// writing failed.
qint64 copyInChunks(QIODevice& in, QIODevice& out, qint64 announcedSize);

}  // namespace korvessa
