/*
 * Splits a raw type code into a base type and a multi-valued flag, and tests ids for the named
 * range.
 */
#include "mailread/tnef/TnefPropertyTag.h"

namespace korvessa {
namespace {

bool hasMultiValuedBit(quint16 rawType) {
    // For example, 0x1003 gives base 0x0003, which the table maps to ptLong, with FMultiValued
    // set; 0x0003 alone leaves the flag clear.
    return (rawType & kMultiValuedFlag) != 0 && rawType != kMultiValuedFlag;
}

}  // namespace

TTnefPropertyTag::TTnefPropertyTag(quint16 rawType, quint16 rawId)
    : FPropertyType(propertyTypeFromRaw(hasMultiValuedBit(rawType) ? rawType & ~kMultiValuedFlag : rawType)),
      FId(propertyIdFromRaw(rawId)),
      FRawId(static_cast<qint16>(rawId)),
      FRawType(rawType),
      FMultiValued(hasMultiValuedBit(rawType)) {}

bool TTnefPropertyTag::isNamed() const {
    const auto id = static_cast<quint16>(FRawId);
    return id >= 0x8000 && id <= 0xFFFE;
}

}  // namespace korvessa
