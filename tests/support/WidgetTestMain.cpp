// The one main of the widget tests: a widget application on the offscreen
// platform, Japanese local time as the mails have it, and the program's
// folder among the library paths, where the HTML view finds its browser.
#include "ui/Application.h"

#include <QApplication>
#include <ctime>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // Also when the build lists the tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QCoreApplication::addLibraryPath(QStringLiteral(KORVESSA_BIN_DIR));
    korvessa::ui::setUpApplication(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
