/*
 * Writes the recipients' results of a send run to a CSV file named by the run's start time, and
 * builds the report shown at the end. finishSendRun joins the steps: the path comes from
 * sendResultLogPath, the bytes from sendResultCsv, the write from writeFileReportingError, and the
 * text from closingMessage. A write error is added to that text and does not replace it.
 */
#include "sender/delivery/SendResultLog.h"

#include "app/TextCodec.h"
#include "sender/FileWrite.h"

namespace korvessa {
namespace {

// Every field is quoted and inner double quotes are doubled, so commas and line breaks in a name
// or detail stay inside one field; for example a"b becomes "a""b".
QString csvField(QString text) {
    // A leading formula sign would be run by a spreadsheet that opens the log.
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front())) text.prepend(u'\'');
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

}  // namespace

// NotSent falls out of the switch and gets the same not-sent text as any value the cases do not
// name.
QString statusText(DeliveryStatus status) {
    switch (status) {
    case DeliveryStatus::Sent: return QStringLiteral("送信済み");
    case DeliveryStatus::Refused: return QStringLiteral("拒否");
    case DeliveryStatus::NotSent: break;
    }
    return QStringLiteral("未送信");
}

QString sendResultLogPath(const QString& folder, const QDateTime& started) {
    return folder + QStringLiteral("$SendResult_%1.csv").arg(started.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

QByteArray sendResultCsv(const std::vector<RecipientOutcome>& outcomes) {
    QString text = QStringLiteral("\"番号\",\"宛先名\",\"アドレス\",\"結果\",\"詳細\"\r\n");
    for (const RecipientOutcome& o : outcomes) {
        // Position 0 marks the copy to the sender, which gets a label in place of a number.
        const QString position = o.position == 0 ? QStringLiteral("控え") : QString::number(o.position);
        text += QStringList{csvField(position), csvField(o.name), csvField(o.address), csvField(statusText(o.status)),
                            csvField(o.detail)}
                    .join(u',') +
                QStringLiteral("\r\n");
    }
    // With a byte-order mark spreadsheet programs read the Japanese right.
    return utf8WithBom(text);
}

QString writeSendResultLog(const QString& path, const std::vector<RecipientOutcome>& outcomes) {
    return writeFileReportingError(path, sendResultCsv(outcomes));
}

SendRunReport finishSendRun(const std::vector<RecipientOutcome>& outcomes, const QString& dataFolder,
                            const QDateTime& started) {
    const QString path = sendResultLogPath(dataFolder, started);
    const QString error = writeSendResultLog(path, outcomes);
    QString message = closingMessage(outcomes, path);
    // A failed write still leaves the path in the message, and the error text follows it on its
    // own line.
    if (!error.isEmpty()) message += QStringLiteral("\r\n送信記録を書けませんでした: ") + error;
    return {path, message};
}

}  // namespace korvessa
