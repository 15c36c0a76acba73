// window-watch SHOWN READY PROGRAM [ARGUMENTS...]: starts PROGRAM and prints,
// in milliseconds from its start, when a top-level window whose title holds
// SHOWN is mapped, when it is first painted, and when a title holding READY
// appears; then the program is left running, its output discarded, and its
// process id printed last. Run it on a display with a black root window
// (Xvfb -br): a mapped window shows black until the program paints it.
//
// The X server tells this watcher of each new window and title change, so
// nothing polls while the program starts: a polling loop of xwininfo calls
// takes processor time from the very start it measures on two cores.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t atom(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

std::string title(xcb_connection_t* x, xcb_window_t w, xcb_atom_t netWmName, xcb_atom_t utf8) {
    using Asked = std::pair<xcb_atom_t, xcb_atom_t>;
    for (const auto& [property, type] : {Asked{netWmName, utf8}, Asked{XCB_ATOM_WM_NAME, XCB_ATOM_ANY}}) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(x, xcb_get_property(x, 0, w, property, type, 0, 1024), nullptr);
        std::string text;
        if (reply) {
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        xcb_get_property_value_length(reply));
            std::free(reply);
        }
        if (!text.empty()) return text;
    }
    return {};
}

// Whether the middle of `window` shows anything but the black beneath it.
bool painted(xcb_connection_t* x, xcb_window_t window) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (!geometry) return false;
    constexpr uint16_t kSide = 16;
    const auto left = static_cast<int16_t>(geometry->width / 2 - kSide / 2);
    const auto top = static_cast<int16_t>(geometry->height / 2 - kSide / 2);
    std::free(geometry);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, left, top, kSide, kSide, ~0u), nullptr);
    if (!image) return false;
    const uint8_t* bytes = xcb_get_image_data(image);
    const bool drawn = std::any_of(bytes, bytes + xcb_get_image_data_length(image), [](uint8_t b) { return b != 0; });
    std::free(image);
    return drawn;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: window-watch SHOWN READY PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    const std::string shownTitle = argv[1], readyTitle = argv[2];
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "window-watch: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &rootEvents);
    const xcb_atom_t netWmName = atom(x, "_NET_WM_NAME"), utf8 = atom(x, "UTF8_STRING");
    xcb_flush(x);

    const Clock::time_point start = Clock::now();
    const pid_t program = fork();
    if (program == 0) {
        // The program's output would hold open a pipe the caller reads the
        // figures from.
        const int nowhere = open("/dev/null", O_WRONLY);
        dup2(nowhere, STDOUT_FILENO);
        dup2(nowhere, STDERR_FILENO);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    const auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    };

    std::optional<long long> shown, drawn, ready;
    xcb_window_t shownWindow = XCB_WINDOW_NONE;
    while (!drawn || !ready) {
        // Until the window is painted, its pixels are looked at between
        // events.
        const bool watchPixels = shown && !drawn;
        xcb_generic_event_t* event = watchPixels ? xcb_poll_for_event(x) : xcb_wait_for_event(x);
        if (!event) {
            if (xcb_connection_has_error(x)) break;
            if (painted(x, shownWindow)) drawn = elapsed();
            else usleep(1000);
            continue;
        }
        xcb_window_t window = XCB_WINDOW_NONE;
        bool mapped = false;
        switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                // Titles are set on windows that are not mapped yet.
                const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                const xcb_window_t created = reinterpret_cast<xcb_create_notify_event_t*>(event)->window;
                xcb_change_window_attributes(x, created, XCB_CW_EVENT_MASK, &events);
                xcb_flush(x);
                break;
            }
            case XCB_MAP_NOTIFY:
                window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                mapped = true;
                break;
            case XCB_PROPERTY_NOTIFY:
                window = reinterpret_cast<xcb_property_notify_event_t*>(event)->window;
                break;
        }
        std::free(event);
        if (window == XCB_WINDOW_NONE) continue;
        const std::string name = title(x, window, netWmName, utf8);
        if (mapped && !shown && name.find(shownTitle) != std::string::npos) {
            shown = elapsed();
            shownWindow = window;
        }
        if (shown && !ready && name.find(readyTitle) != std::string::npos) ready = elapsed();
    }
    xcb_disconnect(x);
    if (!drawn || !ready) return 1;
    std::printf("%lld %lld %lld %d\n", *shown, *drawn, *ready, static_cast<int>(program));
    return 0;
}
