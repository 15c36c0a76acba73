/*
 * Maps between raw MAPI codes and the enumerations by position. The type table pairs each
 * TTnefPropertyType, in declaration order, with its raw code and its fixed value size, and the id
 * table pairs each TTnefPropertyId with its raw id. Lookups from raw values scan a table linearly,
 * and the reverse lookups index it by the enumerator. The static_asserts keep each table the same
 * length as its enumeration, so that indexing by an enumerator stays in range.
 */
#include "mailread/tnef/TnefPropertyConsts.h"

#include <array>

namespace korvessa {
namespace {

struct TypeInfo {
    quint16 code;
    int size;
};

// Indexed by the enumeration's order.
constexpr std::array<TypeInfo, 18> kTypes = {{
    {0x0000, 0}, {0x0001, 0}, {0x0002, 4}, {0x0003, 4}, {0x0004, 4}, {0x0005, 8},
    {0x0006, 8}, {0x0007, 8}, {0x000A, 4}, {0x000B, 4}, {0x000D, 0}, {0x0014, 8},
    {0x001E, 0}, {0x001F, 0}, {0x0040, 8}, {0x0048, 16}, {0x0102, 0}, {0x1000, 0},
}};
static_assert(kTypes.size() == static_cast<size_t>(TTnefPropertyType::ptMultiValued) + 1);

constexpr std::array<quint16, 13> kIds = {
    0x0000, 0x1000, 0x1009, 0x1013, 0x3001, 0x3701, 0x3704,
    0x3707, 0x370E, 0x3711, 0x3712, 0x3713, 0x3716,
};
static_assert(kIds.size() == static_cast<size_t>(TTnefPropertyId::piAttachDisposition) + 1);

}  // namespace

TTnefPropertyType propertyTypeFromRaw(quint16 code) {
    for (size_t i = 0; i < kTypes.size(); ++i)
        if (kTypes[i].code == code) return static_cast<TTnefPropertyType>(i);
    return TTnefPropertyType::ptUnspecified;
}

quint16 rawPropertyType(TTnefPropertyType type) {
    return kTypes[static_cast<size_t>(type)].code;
}

int fixedValueSize(TTnefPropertyType type) {
    return kTypes[static_cast<size_t>(type)].size;
}

bool isVariableLength(TTnefPropertyType type) {
    return type == TTnefPropertyType::ptObject || type == TTnefPropertyType::ptString8 ||
           type == TTnefPropertyType::ptUnicode || type == TTnefPropertyType::ptBinary;
}

TTnefPropertyId propertyIdFromRaw(quint16 id) {
    // The scan starts at 1, so a raw id that matches the piNull slot yields piNull, the same
    // result as any id not in the table.
    for (size_t i = 1; i < kIds.size(); ++i)
        if (kIds[i] == id) return static_cast<TTnefPropertyId>(i);
    return TTnefPropertyId::piNull;
}

quint16 rawPropertyId(TTnefPropertyId id) {
    return kIds[static_cast<size_t>(id)];
}

}  // namespace korvessa
