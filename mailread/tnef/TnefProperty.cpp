/*
 * Each loader asks the property reader for the first value and, when there is none, leaves its
 * field as constructed. The stream loader copies the padded length, while the data loader copies
 * only the value's own bytes and leaves the padding for the reader's next step to skip.
 */
#include "mailread/tnef/TnefProperty.h"

#include "mailread/tnef/TnefError.h"
#include "mailread/tnef/TnefPropertyReader.h"

namespace korvessa {
namespace {

constexpr qint64 kGuidSize = 16;

}  // namespace

void TAttachStringProperty::load() {
    FValue = FPropertyReader.nextValue() ? FPropertyReader.readStringValue() : QString();
}

void TAttachStreamProperty::load() {
    if (FPropertyReader.nextValue()) FPropertyReader.readBytes(FContent, FPropertyReader.valueLength());
}

void TAttachDataProperty::load() {
    if (!FPropertyReader.nextValue()) return;
    qint64 length = FPropertyReader.valueDataLength();
    if (FPropertyReader.propertyTag().propertyType() == TTnefPropertyType::ptObject) {
        // A ptObject value shorter than 16 bytes cannot hold the GUID, and subtracting the GUID
        // size would make length negative.
        if (length < kGuidSize) throw TnefError(tneftext::kPropertyOverread);
        FGuid = FPropertyReader.readGuid();
        length -= kGuidSize;
    }
    FPropertyReader.readBytes(FContent, length);
}

}  // namespace korvessa
