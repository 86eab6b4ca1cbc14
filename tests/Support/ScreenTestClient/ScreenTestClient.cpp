// A small X11 client for the screen tests: it maps windows of known colours, titles, process
// and positions, paints them on every expose, and reports what input reaches them.
//
//   ScreenTestClient --window TITLE X Y WIDTH HEIGHT RRGGBB [TYPE] ...
//
// TYPE is "override" (an unmanaged window) or any _NET_WM_WINDOW_TYPE in lower case: normal
// (the default), dialog, dock, desktop, notification...
//
// It prints "window TITLE ID" for each window once mapped and painted, then "ready". Afterwards
// it prints "key press CODE STATE", "key release CODE STATE" and "button N" for the input its
// windows receive. Lines on standard input: "close TITLE" (answers "closed TITLE"),
// "focus TITLE" (answers "focused TITLE"), "quit".
#include <xcb/xcb.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct WindowSpec {
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    std::uint32_t colour = 0;
    std::string type = "normal";
    xcb_window_t id = 0;
    bool painted = false;
};

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void paint(xcb_connection_t* c, xcb_screen_t* screen, const WindowSpec& w) {
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t values[] = {w.colour};
    xcb_create_gc(c, gc, w.id, XCB_GC_FOREGROUND, values);
    const xcb_rectangle_t all{0, 0, static_cast<std::uint16_t>(w.width),
                              static_cast<std::uint16_t>(w.height)};
    xcb_poly_fill_rectangle(c, w.id, gc, 1, &all);
    // A white marker in the top-left 4x4 pixels shows the picture is not shifted or flipped.
    const std::uint32_t white[] = {screen->white_pixel};
    xcb_change_gc(c, gc, XCB_GC_FOREGROUND, white);
    const xcb_rectangle_t marker{0, 0, 4, 4};
    xcb_poly_fill_rectangle(c, w.id, gc, 1, &marker);
    xcb_free_gc(c, gc);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<WindowSpec> windows;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") != 0 || i + 6 >= argc) {
            std::cerr << "usage: ScreenTestClient --window TITLE X Y W H RRGGBB [type] ...\n";
            return 2;
        }
        WindowSpec w;
        w.title = argv[i + 1];
        w.x = std::atoi(argv[i + 2]);
        w.y = std::atoi(argv[i + 3]);
        w.width = std::atoi(argv[i + 4]);
        w.height = std::atoi(argv[i + 5]);
        w.colour = static_cast<std::uint32_t>(std::strtoul(argv[i + 6], nullptr, 16));
        i += 6;
        if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) w.type = argv[++i];
        windows.push_back(w);
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::cerr << "ScreenTestClient: cannot connect to the X server\n";
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_atom_t netWmName = intern(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = intern(c, "UTF8_STRING");
    const xcb_atom_t netWmPid = intern(c, "_NET_WM_PID");
    const xcb_atom_t windowType = intern(c, "_NET_WM_WINDOW_TYPE");
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());

    for (auto& w : windows) {
        w.id = xcb_generate_id(c);
        const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK;
        const std::uint32_t values[] = {
            w.colour, w.type == "override" ? 1u : 0u,
            XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w.id, screen->root,
                          static_cast<std::int16_t>(w.x), static_cast<std::int16_t>(w.y),
                          static_cast<std::uint16_t>(w.width), static_cast<std::uint16_t>(w.height),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, mask, values);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, netWmName, utf8, 8,
                            static_cast<std::uint32_t>(w.title.size()), w.title.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(w.title.size()), w.title.data());
        static const char wmClass[] = "kivvotest\0KivvoTest";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof wmClass, wmClass);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, netWmPid, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        if (w.type != "override") {
            const std::string typeName = "_NET_WM_WINDOW_TYPE_" + [&] {
                std::string upper = w.type;
                for (auto& ch : upper) ch = static_cast<char>(std::toupper(ch));
                return upper;
            }();
            const xcb_atom_t type = intern(c, typeName.c_str());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, windowType, XCB_ATOM_ATOM, 32, 1,
                                &type);
            // Ask the window manager to keep the position and size we chose.
            std::uint32_t hints[18] = {};
            hints[0] = 1 | 2 | 4 | 8; // USPosition, USSize, PPosition, PSize
            hints[1] = static_cast<std::uint32_t>(w.x);
            hints[2] = static_cast<std::uint32_t>(w.y);
            hints[3] = static_cast<std::uint32_t>(w.width);
            hints[4] = static_cast<std::uint32_t>(w.height);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w.id, XCB_ATOM_WM_NORMAL_HINTS,
                                XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        }
        xcb_map_window(c, w.id);
    }
    xcb_flush(c);

    std::map<xcb_window_t, WindowSpec*> byID;
    for (auto& w : windows) byID[w.id] = &w;
    bool announced = false;
    std::string pendingInput;
    setvbuf(stdout, nullptr, _IOLBF, 0);

    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_EXPOSE) {
                const auto* expose = reinterpret_cast<xcb_expose_event_t*>(event);
                if (auto found = byID.find(expose->window); found != byID.end()) {
                    paint(c, screen, *found->second);
                    found->second->painted = true;
                }
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
                if (auto found = byID.find(configure->window); found != byID.end()) {
                    found->second->width = configure->width;
                    found->second->height = configure->height;
                }
            } else if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
                const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                std::printf("key %s %u %u\n", type == XCB_KEY_PRESS ? "press" : "release",
                            key->detail, key->state);
            } else if (type == XCB_BUTTON_PRESS) {
                const auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
                std::printf("button %u\n", button->detail);
            }
            std::free(event);
        }
        xcb_flush(c);
        if (xcb_connection_has_error(c) != 0) return 1;
        if (!announced) {
            bool all = true;
            for (const auto& w : windows) all = all && w.painted;
            if (all) {
                // A round trip: the paint requests are done before anyone looks.
                std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                for (const auto& w : windows) std::printf("window %s %u\n", w.title.c_str(), w.id);
                std::printf("ready\n");
                announced = true;
            }
        }

        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, 2, 100) < 0) continue;
        if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[256];
            const ssize_t n = read(0, buffer, sizeof buffer);
            if (n <= 0) return 0; // the test went away
            pendingInput.append(buffer, static_cast<std::size_t>(n));
            std::size_t newline;
            while ((newline = pendingInput.find('\n')) != std::string::npos) {
                std::istringstream line(pendingInput.substr(0, newline));
                pendingInput.erase(0, newline + 1);
                std::string command, title;
                line >> command >> title;
                if (command == "quit") return 0;
                for (auto& w : windows) {
                    if (w.title != title || w.id == 0) continue;
                    if (command == "close") {
                        xcb_destroy_window(c, w.id);
                        byID.erase(w.id);
                        w.id = 0;
                        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                        std::printf("closed %s\n", title.c_str());
                    } else if (command == "focus") {
                        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w.id,
                                            XCB_CURRENT_TIME);
                        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
                        std::printf("focused %s\n", title.c_str());
                    }
                }
            }
        }
    }
}
