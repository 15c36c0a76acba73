#include "app/OpenWithDefault.h"

#include "app/Delay.h"
#include "app/UserDialogs.h"

#include <QCoreApplication>
#include <QProcess>

namespace korvessa {
namespace {

struct Opener {
    QString program;
    QStringList leadingArguments;
};

// Waits for the opener, which stays until the program it started has
// ended when the association runs the program directly, or until the
// application quits.
void waitForOpener(QProcess& process) {
    bool quitting = false;
    const auto connection =
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [&quitting] { quitting = true; });
    while (process.state() != QProcess::NotRunning && !quitting) Delay(10);
    QObject::disconnect(connection);
}

}  // namespace

bool OpenWithDefaultAndWait(const QString& path, UserDialogs& dialogs) {
    static const Opener openers[] = {{QStringLiteral("xdg-open"), {}},
                                     {QStringLiteral("gio"), {QStringLiteral("open")}}};
    for (const Opener& opener : openers) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(opener.program, opener.leadingArguments + QStringList{path});
        if (!process.waitForStarted()) continue;
        waitForOpener(process);
        if (process.state() != QProcess::NotRunning) return false;  // the application is closing
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) return true;
        break;
    }
    dialogs.showMessage(kProgramNotStartedMessage);
    return false;
}

}  // namespace korvessa
