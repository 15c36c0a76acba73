// Stands in for Thunderbird in the tests: records its arguments and the body
// file named by message=, opens a focused window and waits for Ctrl+Enter.
// The record goes to $KORVESSA_STANDIN_RECORD: arguments separated by NUL
// bytes; ".body" beside it holds the body file's bytes, ".keys" "ctrl-enter"
// once the key arrived.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string messageFile(const std::string& compose) {
    const std::string key = "message='";
    const auto start = compose.find(key);
    if (start == std::string::npos) return {};
    const auto end = compose.find('\'', start + key.size());
    return compose.substr(start + key.size(), end - start - key.size());
}

}  // namespace

int main(int argc, char** argv) {
    const char* record = std::getenv("KORVESSA_STANDIN_RECORD");
    if (!record) return 2;
    {
        std::ofstream out(record, std::ios::binary);
        for (int i = 1; i < argc; ++i) out << argv[i] << '\0';
    }
    if (argc > 2) {
        std::ifstream body(messageFile(argv[2]), std::ios::binary);
        std::ofstream copy(std::string(record) + ".body", std::ios::binary);
        copy << std::string(std::istreambuf_iterator<char>(body), {});
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    XSelectInput(display, window, KeyPressMask | ExposureMask | StructureNotifyMask);
    XMapRaised(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify) break;
    }
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress && (event.xkey.state & ControlMask) &&
                XLookupKeysym(&event.xkey, 0) == XK_Return) {
                std::ofstream(std::string(record) + ".keys") << "ctrl-enter";
                XCloseDisplay(display);
                return 0;
            }
        }
        struct timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
    XCloseDisplay(display);
    return 1;
}
