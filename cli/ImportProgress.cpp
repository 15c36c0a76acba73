/*
 * Draws the import's progress on one standard-error line, redrawn at most every 250 ms and only on
 * a terminal. update throttles, draw rewrites the line in place, and finish draws the full byte
 * total and ends the line.
 */
#include "cli/ImportProgress.h"

#include "cli/CliCommand.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace korvessa::cli {
namespace {

// Often enough to look alive, rarely enough to cost nothing.
constexpr qint64 kRedrawMs = 250;

QString minutesAndSeconds(qint64 seconds) {
    // The seconds are padded to two digits, so 125 gives 2:05.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

ImportProgress::ImportProgress(qint64 totalBytes, bool onTerminal) : totalBytes_(totalBytes), onTerminal_(onTerminal) {
    elapsed_.start();
}

bool ImportProgress::stderrIsTerminal() {
    return isatty(fileno(stderr)) == 1;
}

QString ImportProgress::line(int messages, qint64 elapsedMs, qint64 bytesDone, qint64 totalBytes) {
    QString text = QStringLiteral("%1 messages").arg(messages);
    // Until time and bytes have both passed, no rate can be reckoned, so only the count is shown.
    if (elapsedMs <= 0 || bytesDone <= 0) return text;
    text += QStringLiteral(", %1/s").arg(qRound64(messages * 1000.0 / static_cast<double>(elapsedMs)));
    const qint64 leftBytes = std::max<qint64>(totalBytes - bytesDone, 0);
    const double msPerByte = static_cast<double>(elapsedMs) / static_cast<double>(bytesDone);
    // The rest is assumed to read at the average rate so far: after 4000 ms for 1,000,000 of
    // 3,000,000 bytes, the remaining 2,000,000 bytes take 8000 ms, shown as 0:08.
    return text + QStringLiteral(", %1 left").arg(minutesAndSeconds(qRound64(leftBytes * msPerByte / 1000.0)));
}

void ImportProgress::update(int messages, qint64 bytesDone) {
    if (!onTerminal_) return;
    const qint64 now = elapsed_.elapsed();
    // A value of -1 means nothing has been drawn yet, so the first update always draws.
    if (lastShownMs_ >= 0 && now - lastShownMs_ < kRedrawMs) return;
    lastShownMs_ = now;
    draw(messages, bytesDone);
}

void ImportProgress::finish(int messages) {
    if (!onTerminal_) return;
    draw(messages, totalBytes_);
    printErr(QStringLiteral("\n"));
}

void ImportProgress::draw(int messages, qint64 bytesDone) {
    const QString text = line(messages, elapsed_.elapsed(), bytesDone, totalBytes_);
    // Blanks cover what a longer previous line left behind.
    printErr(u'\r' + text + QString(std::max<qsizetype>(lastWidth_ - text.size(), 0), u' '));
    lastWidth_ = text.size();
}

}  // namespace korvessa::cli
