#pragma once

#include "Platform/Accessibility/Accessible.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vorn::fakes {

// Starts the Qt test application with accessibility on, waits until it is on the bus, and stops
// the process it started at the end. Why the live tests cannot run, when they cannot.
class LiveAccessibilityApp {
public:
    LiveAccessibilityApp() = default;
    ~LiveAccessibilityApp();
    LiveAccessibilityApp(const LiveAccessibilityApp&) = delete;
    LiveAccessibilityApp& operator=(const LiveAccessibilityApp&) = delete;

    // Empty on success, else the reason to skip.
    std::string start(const std::string& argument = {});

    std::int32_t processID() const { return m_pid; }
    // Whether a window of another application on the bus covers the point. The display and its
    // bus are shared with other suites, and a hit test anywhere may land in their windows.
    bool othersCover(double x, double y) const;
    platform::Accessible application() const { return m_application; }

private:
    std::int32_t m_pid = 0;
    platform::Accessible m_application;
};

// The window geometry the application asks for; the window manager may shift it, so tests
// read the real place from the window and compare relative positions.
inline constexpr double fixtureWidth = 600;
inline constexpr double fixtureHeight = 400;
inline constexpr const char* fixtureTitle = "Kivvo Accessibility Fixture";

class LiveAccessibilityTest : public ::testing::Test {
public:
    void SetUp() override { checkStarted(app.start()); }

    // A missing desktop is a reason to skip; an application of ours that fails to come up on a
    // working desktop is a failure.
    static void checkStarted(const std::string& reason) {
        if (reason.empty()) return;
        if (reason.starts_with("needs") || reason.starts_with("the accessibility bus"))
            GTEST_SKIP() << reason;
        GTEST_FAIL() << reason;
    }

protected:
    LiveAccessibilityApp app;
};

} // namespace vorn::fakes
