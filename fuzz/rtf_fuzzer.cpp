// The RTF reader on arbitrary bytes: it must neither crash nor hang, and
// whatever it read must survive our own writer and reader unchanged.
#include "sender/RtfReader.h"
#include "sender/RtfWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const korvessa::RichText text = korvessa::readRtf(bytes);
    (void)text.plainText();
    if (!(korvessa::readRtf(korvessa::writeRtf(text)) == text)) std::abort();
    return 0;
}
