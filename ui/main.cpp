// The program entry: one instance per session, the splash while the main
// window comes up, then the event loop.
#include "app/AppFolders.h"
#include "app/Delay.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/Themes.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/SplashView.h"
#include "ui/ThemeStyles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <optional>

using namespace korvessa;

namespace {

// The archive opens on this thread, and a first start makes it first: the
// window is painted before that, or it would stand as an empty frame until
// the archive is open.
void showPainted(QWidget& window) {
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle()->isExposed() && waited.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    window.repaint();
}

// Runs the program until its window closes. The arguments of the next start
// when it is to start again.
std::optional<QStringList> run() {
    SingleInstance instance(QString::fromLatin1(kExecutableName));
    switch (instance.start()) {
        case SingleInstance::Role::Secondary:
            // The running instance opens the files; this start ends quietly.
            instance.notifyRunning(parseStartArguments(QApplication::arguments().mid(1)).mailFiles);
            return std::nullopt;
        case SingleInstance::Role::Failed:
            QMessageBox::critical(nullptr, kProgramTitle,
                                  QStringLiteral("プログラムを起動できません。"));
            return std::nullopt;
        case SingleInstance::Role::Primary:
            break;
    }

    if (const auto failure = AppFolders::prepareForRunningProgram())
        QMessageBox::warning(nullptr, QApplication::applicationDisplayName(),
                             QStringLiteral("ユーザーフォルダー %1 を作成できません。\r\n"
                                            "設定とアーカイブはプログラムのフォルダーに保存されます。")
                                 .arg(*failure));
    const AppFolders folders = AppFolders::forRunningProgram();
    ui::applyTheme(ui::storedTheme());
    auto* splash = new ui::SplashView(folders.ProgramFolder + QStringLiteral("Korvessa.jpg"));
    if (splash->hasImage()) {
        splash->show();
        QApplication::processEvents();
    }

    const StartArguments arguments = parseStartArguments(QApplication::arguments().mid(1));
    ui::MainWindow window(folders, arguments);
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &ui::MainWindow::bringToFront);
    if (window.startRefused()) {
        splash->close();
        return std::nullopt;
    }
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, &QWidget::close);
    showPainted(window);
    window.openArchive();

    // The splash stays for a second after everything is up, however long that took.
    Delay(1000);
    splash->close();
    QTimer::singleShot(0, &window, [&window, &arguments] { window.openMailFiles(arguments.mailFiles); });
    QApplication::exec();
    if (!window.restartRequested()) return std::nullopt;
    return window.restartArguments();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::setUpApplication(app);

    // Started again only after the instance marker of this run is released.
    if (const std::optional<QStringList> restart = run())
        QProcess::startDetached(QApplication::applicationFilePath(), *restart);
    return 0;
}
