#include "VornCapture/KeystrokePosting.hpp"

#include "Platform/Screen/SyntheticInput.hpp"
#include "VornCapture/CaptureLayerErrors.hpp"
#include "VornCapture/LiveX11.hpp"
#include "VornCapture/TISKeyboardLayout.hpp"
#include "VornCapture/VornCaptureModule.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

#include <spdlog/spdlog.h>

namespace vorn {

namespace {

// X key codes are the kernel's plus 8.
constexpr std::uint32_t xKeyCodeOffset = 8;

} // namespace

std::string KeystrokeEvent::description() const {
    std::string text = (isDown ? "down " : "up ") + std::to_string(keyCode);
    if ((flags & commandFlag) != 0) text += " " + StringCatalogue::text(strings::commandKeySymbol);
    return text;
}

std::vector<KeystrokeEvent> KeystrokeEvent::commandChord(std::uint16_t keyCode) {
    return {{KeyboardLayoutKeys::command, true, commandFlag},
            {keyCode, true, commandFlag},
            {keyCode, false, commandFlag},
            {KeyboardLayoutKeys::command, false, 0}};
}

const std::array<std::uint16_t, 51>& KeyboardLayoutKeys::candidates() {
    static const auto codes = [] {
        std::array<std::uint16_t, 51> all{};
        for (std::uint16_t i = 0; i < all.size(); ++i) all[i] = i;
        return all;
    }();
    return codes;
}

std::uint16_t KeyboardLayoutKeys::keyCode(const std::string& character,
                                          const KeyboardLayoutProviding& layout) {
    const std::string wanted = rootLowerCased(character);
    for (const bool command : {true, false})
        for (const auto code : candidates())
            if (const auto typed = layout.character(code, command);
                typed && rootLowerCased(*typed) == wanted)
                return code;
    return wanted == "c" ? ansiC : ansiV;
}

void XTestKeystrokeSink::post(const std::vector<KeystrokeEvent>& events) {
    const auto input = CaptureLayerErrors::orThrow(
        VornError::internalError("Could not create a key event source"),
        [] { return std::make_unique<platform::SyntheticInput>(LiveX11::connection()); });
    for (const auto& event : events) {
        if (CaptureLayerErrors::failureOf(
                [&] { input->key(event.keyCode + xKeyCodeOffset, event.isDown); })) {
            input->flush(); // the keys already sent still reach the server
            throw VornError::internalError("Could not create a key event");
        }
    }
    input->flush();
}

void KeystrokePosting::postCopy() {
    throw VornError::unsupported("This keystroke poster can't copy");
}

LiveKeystrokePoster::LiveKeystrokePoster(TrustCheck isTrusted, LayoutSource layout,
                                         std::shared_ptr<KeystrokeEventSink> sink)
    : m_isTrusted(std::move(isTrusted)), m_layout(std::move(layout)), m_sink(std::move(sink)),
      m_log(VornLog::logger(VornCaptureModule::name)) {
    if (!m_layout) m_layout = [] { return TISKeyboardLayout::current(); };
}

bool LiveKeystrokePoster::canPostEvents() { return m_isTrusted(); }

void LiveKeystrokePoster::postPaste() {
    postChord("v", "Accessibility access is needed to paste into other apps",
              "Posted paste with key code {}");
}

void LiveKeystrokePoster::postCopy() {
    postChord("c", "Accessibility access is needed to copy a selection",
              "Posted copy with key code {}");
}

void LiveKeystrokePoster::postChord(const std::string& character, const char* refusal,
                                    const char* logFormat) {
    if (!m_isTrusted()) throw VornError::permissionDenied(refusal);
    const auto layout = m_layout();
    const std::uint16_t keyCode =
        layout ? KeyboardLayoutKeys::keyCode(character, *layout)
               : KeyboardLayoutKeys::keyCode(character, TISKeyboardLayout::empty());
    m_sink->post(KeystrokeEvent::commandChord(keyCode));
    m_log->debug(fmt::runtime(logFormat), keyCode);
}

bool ModifierKeyState::anyHeld(bool shift, bool control, bool alt, bool super) {
    return shift || control || alt || super;
}

bool ModifierKeyState::anyHeld() {
    return CaptureLayerErrors::valueOr(false, [] {
        const auto pointer = platform::SyntheticInput(LiveX11::connection()).pointer();
        return anyHeld(pointer.shift, pointer.control, pointer.alt, pointer.super);
    });
}

} // namespace vorn
