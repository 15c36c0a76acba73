/*
 * Starts gpg on an input file and waits until it finishes, fails to start, or a single-shot
 * watchdog fires. The answer is a GpgRun with the exit state and stderr. TerminateState is shared
 * by the process signals, the watchdog and the wait loop, and it is the only thing that ends the
 * wait.
 */
#include "mailread/pgp/GpgRunner.h"

#include "app/Delay.h"
#include "app/UserDialogs.h"

#include <QProcess>
#include <sys/stat.h>

namespace korvessa {

// gpg writes the decrypted text to `output` itself, reading from `input`.
QStringList GpgCommandLine(const QString& output, const QString& input) {
    return {QStringLiteral("--output"), output, QStringLiteral("--quiet"), QStringLiteral("--decrypt"), input};
}

GpgRunner::GpgRunner(UserDialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {
    Timer1.setInterval(kWatchdogMilliseconds);
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &GpgRunner::Timer1Timer);
}

void GpgRunner::Timer1Timer() {
    // A timeout after the process has already ended changes nothing.
    if (TerminateState) return;
    timedOut_ = true;
    TerminateState = true;
    dialogs_.showMessage(kGpgAgentSilentMessage);
}

GpgRun GpgRunner::WaitForDecryption(const QString& program, const QString& output, const QString& input,
                                     const QString& statusText) {
    dialogs_.setStatusText(statusText);
    GpgRun run;
    QProcess process;
    // The decrypted text is written by gpg itself: only the user may read it.
    process.setChildProcessModifier([] { ::umask(077); });
    // With stdin on the null device, gpg cannot sit waiting for console input.
    process.setStandardInputFile(QProcess::nullDevice());
    connect(&process, &QProcess::finished, this, [this] { TerminateState = true; });
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) TerminateState = true;
    });
    // Flags are reset before the timer and the process start, so stale state from an earlier run
    // cannot end this wait.
    TerminateState = false;
    timedOut_ = false;
    waiting_ = true;
    Timer1.start();
    process.start(program, GpgCommandLine(output, input));
    while (!TerminateState) Delay(10);
    Timer1.stop();
    waiting_ = false;

    run.started = process.error() != QProcess::FailedToStart;
    run.timedOut = timedOut_;
    // A process still running after the watchdog is killed and given up to 5 seconds to end.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.diagnostics = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A start failure with nothing on stderr is described by QProcess's own error text.
    if (!run.started && run.diagnostics.isEmpty()) run.diagnostics = process.errorString();
    return run;
}

}  // namespace korvessa
