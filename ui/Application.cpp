/*
 * Sets the desktop entry name, then loads Qt's Japanese translator parented to the application; if
 * loading fails, the translator is deleted and nothing is installed.
 */
#include "ui/Application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace korvessa::ui {

bool setUpApplication(QApplication& app) {
    QApplication::setDesktopFileName(QStringLiteral("korvessa"));
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qt_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

}  // namespace korvessa::ui
