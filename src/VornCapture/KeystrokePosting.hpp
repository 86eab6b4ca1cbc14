#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace spdlog {
class logger;
}

namespace vorn {

// One key transition. Key codes are the kernel's (evdev) key codes, the X key code minus 8;
// flags use the design's modifier bits, with Command standing for the Control key that
// performs its shortcuts here.
struct KeystrokeEvent {
    static constexpr std::uint64_t commandFlag = 0x100000;

    std::uint16_t keyCode = 0;
    bool isDown = false;
    std::uint64_t flags = 0;

    bool operator==(const KeystrokeEvent&) const = default;

    // "down 46 Ctrl": the transition, the key code, and the command key's name when Command is
    // set.
    std::string description() const;

    // Command down, the key down and up with Command, Command up without flags.
    static std::vector<KeystrokeEvent> commandChord(std::uint16_t keyCode);
};

// What a key types in some keyboard layout.
class KeyboardLayoutProviding {
public:
    virtual ~KeyboardLayoutProviding() = default;
    virtual std::optional<std::string> character(std::uint16_t keyCode, bool command) const = 0;
};

// The key codes of the US layout, which the search falls back to, and the keys searched.
namespace KeyboardLayoutKeys {
inline constexpr std::uint16_t ansiV = 47;   // KEY_V
inline constexpr std::uint16_t ansiC = 46;   // KEY_C
inline constexpr std::uint16_t command = 29; // KEY_LEFTCTRL: Control performs ⌘'s shortcuts
// Key codes 0...50: every letter key of the main block.
const std::array<std::uint16_t, 51>& candidates();
// The key that types `character` (one character): first with Command held, then without,
// lowest code first, ignoring case; else ansiC for "c" and ansiV for anything else.
std::uint16_t keyCode(const std::string& character, const KeyboardLayoutProviding& layout);
} // namespace KeyboardLayoutKeys

// Where keystrokes go. Fails with a VornError.
class KeystrokeEventSink {
public:
    virtual ~KeystrokeEventSink() = default;
    virtual void post(const std::vector<KeystrokeEvent>& events) = 0;
};

// Posts keys through XTest on the X display, to whichever window has the keyboard focus.
class XTestKeystrokeSink final : public KeystrokeEventSink {
public:
    // internal_error "Could not create a key event source" without a display that takes
    // synthetic keys; "Could not create a key event" for a key code X cannot send (the events
    // before it stay posted).
    void post(const std::vector<KeystrokeEvent>& events) override;
};

// Copy and paste chords for other applications.
class KeystrokePosting {
public:
    virtual ~KeystrokePosting() = default;
    virtual bool canPostEvents() = 0;
    virtual void postPaste() = 0;
    // By default: unsupported "This keystroke poster can't copy".
    virtual void postCopy();
};

class LiveKeystrokePoster final : public KeystrokePosting {
public:
    using TrustCheck = std::function<bool()>;
    using LayoutSource = std::function<std::shared_ptr<const KeyboardLayoutProviding>()>;

    // An empty layout source reads TISKeyboardLayout::current().
    LiveKeystrokePoster(TrustCheck isTrusted, LayoutSource layout,
                        std::shared_ptr<KeystrokeEventSink> sink);

    bool canPostEvents() override;
    // permission_denied without trust; the sink's errors unchanged.
    void postPaste() override;
    void postCopy() override;

private:
    void postChord(const std::string& character, const char* refusal, const char* logFormat);

    TrustCheck m_isTrusted;
    LayoutSource m_layout;
    std::shared_ptr<KeystrokeEventSink> m_sink;
    std::shared_ptr<spdlog::logger> m_log;
};

// Whether Shift, Control, Alt or Super is held right now (Caps Lock does not count). False
// without a display.
namespace ModifierKeyState {
bool anyHeld();
// The rule over the four modifiers the X server reports.
bool anyHeld(bool shift, bool control, bool alt, bool super);
} // namespace ModifierKeyState

} // namespace vorn
