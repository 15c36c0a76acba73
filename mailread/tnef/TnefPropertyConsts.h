#pragma once
// MAPI property types, name kinds and the property ids the parser acts on.
#include <QtGlobal>

namespace korvessa {

enum class TTnefPropertyType {
    ptUnspecified,
    ptNull,
    ptI2,
    ptLong,
    ptR4,
    ptDouble,
    ptCurrency,
    ptAppTime,
    ptError,
    ptBoolean,
    ptObject,
    ptI8,
    ptString8,
    ptUnicode,
    ptSysTime,
    ptClassId,
    ptBinary,
    ptMultiValued,
};

enum class TTnefNameIdKind { ikId, ikName };

// Only the ids something acts on get a name; every other id reads as piNull
// and the tag keeps the raw id.
enum class TTnefPropertyId {
    piNull,
    piBody,
    piRtfCompressed,
    piBodyHtml,
    piDisplayName,
    piAttachData,
    piAttachFilename,
    piAttachLongFilename,
    piAttachMimeTag,
    piAttachContentBase,
    piAttachContentId,
    piAttachContentLocation,
    piAttachDisposition,
};

// Bit that marks a multi-valued type code (0x101F: several ptUnicode values).
inline constexpr quint16 kMultiValuedFlag = 0x1000;

// Exact lookup of a raw type code; ptUnspecified for a code not in the table.
TTnefPropertyType propertyTypeFromRaw(quint16 code);
quint16 rawPropertyType(TTnefPropertyType type);
// Bytes of one value of a fixed-length type; 0 for the variable-length types.
int fixedValueSize(TTnefPropertyType type);
// ptObject, ptString8, ptUnicode and ptBinary: a length precedes each value.
bool isVariableLength(TTnefPropertyType type);

TTnefPropertyId propertyIdFromRaw(quint16 id);
quint16 rawPropertyId(TTnefPropertyId id);

}  // namespace korvessa
