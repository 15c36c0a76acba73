// Every part of an arbitrary mail as presentation reads it: the part list,
// each part's decoded content and its text in the declared charset, the
// single-part body and content type, the header section.
#include "mailread/MessageParts.h"
#include "mailread/MimeMessageReader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static korvessa::MimeMessageReader reader;
    if (!reader.loadBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)))) return 0;
    korvessa::headerSectionText(reader);
    if (korvessa::hasMimeParts(reader)) {
        for (const korvessa::MessagePart& part : korvessa::messageParts(reader)) {
            korvessa::decodedContent(part.object);
            korvessa::asBodyLines(korvessa::partText(part.object));
        }
    } else {
        korvessa::singlePartContentType(reader);
        korvessa::asBodyLines(korvessa::singlePartBodyText(reader));
    }
    return 0;
}
