/*
 * Starts a program with a given environment, discards its standard output and forwards its error
 * output. It then spins on Delay until a finished or failed-to-start signal sets the caller's
 * flag.
 */
#include "archive/ProcessWait.h"

#include "app/Delay.h"

#include <QObject>
#include <QProcess>

namespace korvessa {

bool runHiddenAndWait(const QString& program, const QStringList& arguments, bool& TerminateState,
                      const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    bool started = true;
    QObject::connect(&process, &QProcess::finished, [&TerminateState] { TerminateState = true; });
    // Other errors, such as a crash, are followed by finished, so only a failure to start has to
    // end the wait here.
    QObject::connect(&process, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        started = false;
        TerminateState = true;
    });
    TerminateState = false;
    process.start(program, arguments);
    while (!TerminateState) Delay(10);
    return started;
}

}  // namespace korvessa
