#pragma once
// The import's progress on a terminal: messages so far, their rate and the
// time left, on one line that is rewritten in place. Silent when standard
// error is not a terminal, so that scripts read only the results.
#include <QElapsedTimer>
#include <QString>

namespace korvessa::cli {

class ImportProgress {
public:
    // `totalBytes`: the size of everything to be read, which the time left
    // is reckoned from (an mbox's message count is not known in advance).
    ImportProgress(qint64 totalBytes, bool onTerminal);
    static bool stderrIsTerminal();

    void update(int messages, qint64 bytesDone);
    // The final state (with the whole run's rate) on a line of its own,
    // before the summary is printed.
    void finish(int messages);

    // The line for a state, e.g. "1200 messages, 350/s, 0:42 left".
    static QString line(int messages, qint64 elapsedMs, qint64 bytesDone, qint64 totalBytes);

private:
    void draw(int messages, qint64 bytesDone);

    qint64 totalBytes_;
    bool onTerminal_;
    QElapsedTimer elapsed_;
    qint64 lastShownMs_ = -1;
    qsizetype lastWidth_ = 0;
};

}  // namespace korvessa::cli
