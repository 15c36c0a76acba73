/*
 * The fixed-field loads read their values in stream order and then validate the checksum; the data
 * attribute instead copies attributeLength bytes into its device.
 */
#include "mailread/tnef/TnefAttribute.h"

#include "mailread/tnef/TnefReader.h"

namespace korvessa {

void TTnefVersionAttribute::load() {
    FTnefVersion = FReader.readInt32();
    FReader.validateChecksum();
}

void TTnefOemCodePageAttribute::load() {
    FOemCodePage = FReader.readInt32();
    FReader.readInt32();  // the secondary code page, which nothing uses
    FReader.validateChecksum();
}

void TAttachTitleAttribute::load() {
    FTitle = FReader.readString();
    FReader.validateChecksum();
}

void TAttachDataAttribute::load() {
    FReader.readBytes(FContent, FReader.attributeLength());
}

}  // namespace korvessa
