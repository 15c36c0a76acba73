#pragma once
// Runs GnuPG on one input file and waits for it the way every external
// program is waited for: the process's end arrives as an event on this
// thread and sets TerminateState, while the wait keeps handling events. A
// watchdog ends the wait when the key agent never answers.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace korvessa {
class UserDialogs;

inline const QString kGpgAgentSilentMessage = QStringLiteral(
    "GPG(Kleopatra) が機能していません\r\nパスキー入力画面が表示しないときはKleopatraを起動して再度実行してください");

// The arguments after the program: output, quiet, decrypt, input, in this
// order and nothing else, so the agent may prompt for the passphrase.
QStringList GpgCommandLine(const QString& output, const QString& input);

struct GpgRun {
    bool started = false;
    bool timedOut = false;    // the watchdog ended the wait; the process was stopped
    bool normalExit = false;  // false when the process crashed or was killed
    int exitCode = -1;
    QString diagnostics;      // what gpg wrote to its error channel
    bool succeeded() const { return started && !timedOut && normalExit && exitCode == 0; }
};

class GpgRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int kWatchdogMilliseconds = 75000;

    explicit GpgRunner(UserDialogs& dialogs, QObject* parent = nullptr);

    // Tests shorten the watchdog instead of waiting 75 seconds.
    void setWatchdogInterval(int milliseconds) { Timer1.setInterval(milliseconds); }
    // True while a run waits; a second run must not start then.
    bool isWaiting() const { return waiting_; }

    // Shows `statusText`, starts `program` with GpgCommandLine(output, input)
    // and waits until it ends or the watchdog fires. A process the watchdog
    // gave up on is stopped, so that it cannot write into files the caller
    // is about to remove.
    GpgRun WaitForDecryption(const QString& program, const QString& output, const QString& input,
                             const QString& statusText);

private:
    void Timer1Timer();

    UserDialogs& dialogs_;
    QTimer Timer1;
    bool TerminateState = true;
    bool waiting_ = false;
    bool timedOut_ = false;
};

}  // namespace korvessa
