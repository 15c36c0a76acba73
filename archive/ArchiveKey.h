#pragma once
// The pair that identifies one message in both archive tables.
#include <QDateTime>
#include <QString>

namespace korvessa {

struct ArchiveKey {
    QString Message_ID;
    // Local wall-clock time, passed on exactly as read: it is compared for
    // equality by every statement that addresses the message.
    QDateTime Message_Date;
};

}  // namespace korvessa
