/*
 * Copies a stream of announced length to another device through one reused buffer, sized to the
 * smaller of the announcement and kDropChunkSize.
 */
#include "mailread/DropCopy.h"

#include <QByteArray>
#include <QIODevice>
#include <algorithm>

namespace korvessa {

qint64 copyInChunks(QIODevice& in, QIODevice& out, qint64 announcedSize) {
    // A negative announcement gives an empty buffer and no loop. For example, 300000 bytes go out
    // as chunks of 131072, 131072 and 37856.
    QByteArray chunk(static_cast<qsizetype>(std::min(kDropChunkSize, std::max<qint64>(announcedSize, 0))), '\0');
    qint64 written = 0;
    bool ended = false;
    while (written < announcedSize && !ended) {
        const qint64 want = std::min(kDropChunkSize, announcedSize - written);
        qint64 filled = 0;
        while (filled < want) {
            const qint64 got = in.read(chunk.data() + filled, want - filled);
            if (got <= 0) {
                ended = true;
                break;
            }
            filled += got;
        }
        if (filled == 0) break;
        if (out.write(chunk.constData(), filled) != filled) return -1;
        written += filled;
    }
    return written;
}

}  // namespace korvessa
