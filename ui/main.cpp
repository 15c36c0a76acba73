// The program entry: one instance per session, the splash while the main
// window comes up, then the event loop.
#include "app/AppFolders.h"
#include "app/Delay.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "ui/MainWindow.h"
#include "ui/SplashView.h"
#include "ui/Themes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>

using namespace korvessa;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Korvessa管理"));

    SingleInstance instance(QString::fromLatin1(kExecutableName));
    switch (instance.start()) {
        case SingleInstance::Role::Secondary:
            instance.notifyRunning(QApplication::arguments().mid(1));
            return 0;
        case SingleInstance::Role::Failed:
            QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                                  QStringLiteral("プログラムを起動できません。"));
            return 1;
        case SingleInstance::Role::Primary:
            break;
    }

    const AppFolders folders = AppFolders::forRunningProgram();
    ui::applyTheme(ui::storedTheme());
    auto* splash = new ui::SplashView(folders.ProgramFolder + QStringLiteral("Korvessa.jpg"));
    if (splash->hasImage()) {
        splash->show();
        QApplication::processEvents();
    }

    ui::MainWindow window(folders);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &ui::MainWindow::bringToFront);
    if (window.startRefused()) {
        splash->close();
        return 0;
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, &QWidget::close);
    window.show();

    // The splash stays for a second after everything is up, however long that took.
    Delay(1000);
    splash->close();
    return QApplication::exec();
}
