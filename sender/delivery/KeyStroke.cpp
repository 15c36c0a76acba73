#include "sender/delivery/KeyStroke.h"

#ifdef KORVESSA_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace korvessa {

#ifdef KORVESSA_HAVE_XTEST
QString sendCtrlEnter() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return QStringLiteral("X ディスプレイがないため送信キー (Ctrl+Enter) を送れません");
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return QStringLiteral("X サーバーに XTest がないため送信キー (Ctrl+Enter) を送れません");
    }
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode enter = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, enter, True, CurrentTime);
    XTestFakeKeyEvent(display, enter, False, CurrentTime);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return {};
}
#else
QString sendCtrlEnter() {
    return QStringLiteral("このビルドには XTest がないため送信キー (Ctrl+Enter) を送れません");
}
#endif

}  // namespace korvessa
