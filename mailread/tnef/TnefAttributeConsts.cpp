/*
 * Maps attribute tags to raw ids and back through one table indexed by the enum's order.
 */
#include "mailread/tnef/TnefAttributeConsts.h"

#include <array>

namespace korvessa {
namespace {

// Indexed by the enumeration's order.
constexpr std::array<quint32, 33> kRawIds = {
    0x00000000, 0x00060000, 0x00060001, 0x00060002, 0x00070006, 0x00030006, 0x00030007,
    0x00050008, 0x00040009, 0x00008000, 0x00018004, 0x00038005, 0x00038006, 0x00068007,
    0x00078008, 0x00018009, 0x0001800A, 0x0001800B, 0x0002800C, 0x0004800D, 0x0006800F,
    0x00018010, 0x00068011, 0x00038012, 0x00038013, 0x00038020, 0x00069001, 0x00069002,
    0x00069003, 0x00069004, 0x00069005, 0x00089006, 0x00069007,
};
// Keeps the table's length equal to the number of members up to agOemCodepage, so a missing or
// extra entry fails to compile.
static_assert(kRawIds.size() == static_cast<size_t>(TTnefAttributeTag::agOemCodepage) + 1);

}  // namespace

TTnefAttributeTag attributeTagFromRaw(quint32 rawId) {
    // A linear search starting at 1, so the agNull slot never matches; an unknown id also returns
    // agNull.
    for (size_t i = 1; i < kRawIds.size(); ++i)
        if (kRawIds[i] == rawId) return static_cast<TTnefAttributeTag>(i);
    return TTnefAttributeTag::agNull;
}

quint32 rawAttributeId(TTnefAttributeTag tag) {
    return kRawIds[static_cast<size_t>(tag)];
}

}  // namespace korvessa
