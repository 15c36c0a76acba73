#pragma once
// The type and id of one MAPI property. A type code with the multi-valued bit
// (0x1000) added is read as its base type with several values; the bare code
// 0x1000 stays ptMultiValued, which has no values to read.
#include "mailread/tnef/TnefPropertyConsts.h"

namespace korvessa {

class TTnefPropertyTag {
public:
    TTnefPropertyTag(quint16 rawType, quint16 rawId);

    TTnefPropertyType propertyType() const { return FPropertyType; }
    TTnefPropertyId id() const { return FId; }
    qint16 rawId() const { return FRawId; }
    quint16 rawType() const { return FRawType; }
    bool isNamed() const;
    bool isMultiValued() const { return FMultiValued || FPropertyType == TTnefPropertyType::ptMultiValued; }

private:
    TTnefPropertyType FPropertyType;
    TTnefPropertyId FId;
    qint16 FRawId;
    quint16 FRawType;
    bool FMultiValued;
};

}  // namespace korvessa
