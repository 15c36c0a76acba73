/*
 * Shows a fixed 297-pixel square frameless window that stays on top and is centred on the primary
 * screen; it paints its picture stretched to fill it and deletes itself when closed. storedTheme
 * reads a number from the running program's settings file.
 */
#include "ui/SplashView.h"

#include "app/AppFolders.h"
#include "app/IniFile.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace korvessa::ui {

SplashView::SplashView(const QString& imagePath)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      image_(imagePath) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(297, 297);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), image_);
}

int storedTheme() {
    const AppFolders folders = AppFolders::forRunningProgram();
    return IniFile::load(folders.IniFilePath).readInteger(QStringLiteral("Condition"), QStringLiteral("Theme"), 0);
}

}  // namespace korvessa::ui
