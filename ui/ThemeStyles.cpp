/*
 * Maps a theme number to a Qt style and palette and installs both for the whole application. Theme
 * 0 returns to the style the program started with, 1 is plain Fusion, 2 and 3 are Fusion with the
 * dark or light palette built here, and 4 is the Windows style; other numbers change nothing.
 */
#include "ui/ThemeStyles.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace korvessa::ui {
namespace {

QPalette darkPalette() {
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 30), text(230, 230, 230), accent(0, 120, 215);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(90, 160, 240));
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    return p;
}

QPalette coolLightPalette() {
    // Starts from Fusion's standard colours and tints only the window, button, alternate-row and
    // highlight roles.
    QPalette p = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
    p.setColor(QPalette::Window, QColor(232, 240, 248));
    p.setColor(QPalette::Button, QColor(220, 232, 244));
    p.setColor(QPalette::AlternateBase, QColor(240, 246, 252));
    p.setColor(QPalette::Highlight, QColor(40, 110, 180));
    return p;
}

void setStyle(const QString& name, const QPalette* palette) {
    QStyle* style = QStyleFactory::create(name);
    // A style name the platform does not offer leaves both the style and the palette as they were.
    if (!style) return;
    QApplication::setStyle(style);
    // Without a palette the style's standard one is set, which also clears a dark or tinted
    // palette left by an earlier theme.
    QApplication::setPalette(palette ? *palette : style->standardPalette());
}

}  // namespace

void applyTheme(int styleNum) {
    // The static is filled on the first call, before this function has changed any style, so theme
    // 0 keeps returning to that style.
    static const QString platformStyle = QApplication::style()->name();
    switch (styleNum) {
        case 0: setStyle(platformStyle, nullptr); break;
        case 1: setStyle(QStringLiteral("Fusion"), nullptr); break;
        case 2: {
            const QPalette dark = darkPalette();
            setStyle(QStringLiteral("Fusion"), &dark);
            break;
        }
        case 3: {
            const QPalette cool = coolLightPalette();
            setStyle(QStringLiteral("Fusion"), &cool);
            break;
        }
        case 4: setStyle(QStringLiteral("Windows"), nullptr); break;
        default: break;
    }
}

}  // namespace korvessa::ui
