#include "LiveAccessibilityFixture.hpp"

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vorn::fakes {

namespace {

// Switches accessibility on for this test session's bus; false when there is no bus to ask.
bool enableAccessibilityBus() {
    GError* error = nullptr;
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (session == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    g_object_unref(session);
    if (reply == nullptr) {
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

} // namespace

std::string LiveAccessibilityApp::start(const std::string& argument) {
    if (std::getenv("DISPLAY") == nullptr)
        return "needs an X display (run under scripts/with-display)";
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
        return "needs a session bus (run under scripts/with-display)";
    if (!enableAccessibilityBus())
        return "the accessibility bus (at-spi2-core) cannot be started on this session bus";

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!std::string_view(*entry).starts_with("ASAN_OPTIONS=")) variables.emplace_back(*entry);
    // Under the sanitizer build the app is instrumented too; the strict string checks trip over
    // the toolkit's own libraries, and its leaks at exit are none of these tests' business.
    variables.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    variables.emplace_back("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1");
    variables.emplace_back("QT_ACCESSIBILITY=1");
    variables.emplace_back("QT_QPA_PLATFORM=xcb");
    std::vector<char*> environment;
    for (auto& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "cannot make a pipe";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string path = KIVVO_ACCESSIBILITY_TEST_APP;
    std::string extra = argument;
    char* arguments[] = {path.data(), extra.empty() ? nullptr : extra.data(), nullptr};
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, path.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return "cannot start the test application";
    }
    m_pid = pid;
    char buffer[16] = {};
    const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer - 1); // blocks until "ready"
    close(pipeEnds[0]);
    if (got <= 0) return "the test application ended before showing its window";

    // Registration on the bus follows the window; give it a generous while.
    for (int attempt = 0; attempt < 200; ++attempt) {
        try {
            platform::Accessible desktop = platform::Accessible::desktop();
            desktop.setMessagingTimeout(2);
            const auto count = desktop.childCount();
            for (std::int64_t i = 0; i < count; ++i) {
                platform::Accessible application = desktop.childAt(i);
                if (!application || application.processID() != m_pid) continue;
                application.setMessagingTimeout(2);
                if (application.childCount() > 0) {
                    m_application = application;
                    return {};
                }
            }
        } catch (const platform::AccessibleError&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "the test application never appeared on the accessibility bus";
}

bool LiveAccessibilityApp::othersCover(double x, double y) const {
    const auto covers = [&](const platform::Accessible& window) {
        try {
            const auto frame = window.extents();
            return frame && x >= frame->x && x < frame->x + frame->width && y >= frame->y &&
                   y < frame->y + frame->height;
        } catch (const platform::AccessibleError&) {
            return false; // unreadable: a hit test passes it over too
        }
    };
    platform::Accessible desktop = platform::Accessible::desktop();
    desktop.setMessagingTimeout(2);
    for (std::int64_t i = 0, count = desktop.childCount(); i < count; ++i) {
        try {
            platform::Accessible application = desktop.childAt(i);
            if (!application || application.processID() == m_pid) continue;
            application.setMessagingTimeout(2);
            for (std::int64_t w = 0, windows = application.childCount(); w < windows; ++w)
                if (covers(application.childAt(w))) return true;
        } catch (const platform::AccessibleError&) {
        }
    }
    return false;
}

LiveAccessibilityApp::~LiveAccessibilityApp() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

} // namespace vorn::fakes
