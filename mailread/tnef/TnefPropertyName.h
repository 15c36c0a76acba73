#pragma once
// The name of a named property (ids 0x8000 to 0xFFFE): a property set GUID
// with either a numeric id or a string name.
#include "mailread/tnef/TnefPropertyConsts.h"

#include <QString>
#include <QUuid>

namespace korvessa {

class TTnefPropertyName {
public:
    TTnefPropertyName(const QUuid& guid, quint32 id) : FKind(TTnefNameIdKind::ikId), FGuid(guid), FId(id) {}
    TTnefPropertyName(const QUuid& guid, const QString& name)
        : FKind(TTnefNameIdKind::ikName), FName(name), FGuid(guid) {}

    TTnefNameIdKind kind() const { return FKind; }
    const QString& name() const { return FName; }
    const QUuid& guid() const { return FGuid; }
    quint32 id() const { return FId; }

private:
    TTnefNameIdKind FKind;
    QString FName;
    QUuid FGuid;
    quint32 FId = 0;
};

}  // namespace korvessa
