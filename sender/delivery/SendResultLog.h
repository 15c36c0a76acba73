#pragma once
// The record of a send run, kept in the data folder so that the user knows
// afterwards whom to send to again: one CSV line (UTF-8) per recipient.
#include "sender/delivery/SendRun.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace korvessa {

// "送信済み", "拒否" or "未送信".
QString statusText(DeliveryStatus status);

// "$SendResult_yyyyMMdd_HHmmss.csv" in `folder` (with its trailing separator).
QString sendResultLogPath(const QString& folder, const QDateTime& started);

QByteArray sendResultCsv(const std::vector<RecipientOutcome>& outcomes);

// Returns the failure's text, or empty on success.
QString writeSendResultLog(const QString& path, const std::vector<RecipientOutcome>& outcomes);

struct SendRunReport {
    QString logPath;
    QString message;  // the closing message, naming the log when someone did not get the message
};
// The end of a run: the log written into `dataFolder` and the closing
// message to show (which also says when the log could not be written).
SendRunReport finishSendRun(const std::vector<RecipientOutcome>& outcomes, const QString& dataFolder,
                            const QDateTime& started);

}  // namespace korvessa
