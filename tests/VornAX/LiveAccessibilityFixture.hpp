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
protected:
    void SetUp() override {
        const std::string reason = app.start();
        if (!reason.empty()) GTEST_SKIP() << reason;
    }

    LiveAccessibilityApp app;
};

} // namespace vorn::fakes
