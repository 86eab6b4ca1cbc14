#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::platform {

// How a request to another application over the accessibility bus ended.
enum class AccessibleStatus {
    unsupported,    // the element does not offer what was asked (no such interface)
    noValue,        // it offers it but holds nothing
    invalidElement, // the element or its application is gone
    cannotComplete, // the application did not answer within the messaging time-out
    disabled,       // the accessibility bus is off or unreachable
    failed,         // any other failure; `code` carries the library's error code
};

class AccessibleError : public std::runtime_error {
public:
    AccessibleError(AccessibleStatus status, int code, const std::string& message)
        : std::runtime_error(message), m_status(status), m_code(code) {}

    AccessibleStatus status() const { return m_status; }
    int code() const { return m_code; }

private:
    AccessibleStatus m_status;
    int m_code;
};

// A rectangle in global screen pixels, top-left origin, as the bus reports it.
struct AccessibleRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const AccessibleRect&) const = default;
};

struct AccessibleStates {
    bool enabled = false;
    bool focused = false;
    bool active = false;
    bool editable = false;
    bool protectedText = false; // a password entry: its text is never read
    bool vertical = false;
    bool horizontal = false;
    bool multiLine = false;
    bool showing = false;
};

struct AccessibleValueRange {
    double current = 0;
    double minimum = 0;
    double maximum = 0;
};

// One element of another application's accessibility tree: a reference-counted handle, cheap to
// copy, safe to use and drop on any thread; requests from several threads run side by side.
//
// Every request waits at most this handle's messaging time-out for the application to answer,
// then fails with cannotComplete; nothing else that arrives on the bus can hold it longer. Elements
// reached from this one (children, parent, the element at a point) start with the same time-out.
// Failures throw AccessibleError; an answer of "nothing there" is an empty optional, a null handle
// or an empty list.
class Accessible {
public:
    Accessible() = default;

    // The desktop: its children are the applications registered on the bus. Throws disabled when
    // the bus cannot be reached.
    static Accessible desktop();
    // Whether the bus is reachable and accessibility is switched on for the session.
    static bool isBusEnabled();

    explicit operator bool() const { return m_object != nullptr; }
    // The same element (the bus name and object path agree).
    bool operator==(const Accessible& other) const;
    // "bus-name:object-path": equal for two handles of one element.
    std::string identity() const;

    void setMessagingTimeout(double seconds) { m_timeout = seconds; }
    double messagingTimeout() const { return m_timeout; }

    // The role in the accessibility vocabulary ("AXButton", "AXTextArea", "AXSecureTextField"…)
    // and the subrole where the toolkit's role is finer than that vocabulary.
    std::string role() const;
    std::optional<std::string> subrole() const;
    std::string name() const;
    std::string description() const;
    std::string accessibleID() const;
    std::int32_t processID() const;
    AccessibleStates states() const;
    std::optional<AccessibleRect> extents() const; // none without the component interface

    std::int64_t childCount() const;
    Accessible childAt(std::int64_t index) const;
    Accessible parent() const; // null at the top
    Accessible application() const;
    std::vector<std::string> actionNames() const;
    // The deepest element under a screen point, asked of this element's component.
    Accessible accessibleAt(double x, double y) const;

    // The text interface; offsets count code points. nullopt: the element has no text.
    std::optional<std::int64_t> characterCount() const;
    std::optional<std::string> text(std::int64_t start, std::int64_t end) const;
    std::optional<std::int64_t> caretOffset() const;
    // The first selected range, or none when nothing is selected.
    std::optional<std::pair<std::int64_t, std::int64_t>> selection() const;
    std::optional<AccessibleRect> rangeExtents(std::int64_t start, std::int64_t end) const;
    std::optional<AccessibleRect> characterExtents(std::int64_t offset) const;

    std::optional<AccessibleValueRange> valueRange() const;
    // A document attribute, such as the address of a web document.
    std::optional<std::string> documentAttribute(const std::string& name) const;

private:
    friend class AccessibleAccess;
    explicit Accessible(std::shared_ptr<void> object, double timeout)
        : m_object(std::move(object)), m_timeout(timeout) {}

    std::shared_ptr<void> m_object; // the bus name and object path, immutable
    double m_timeout = 0.8;
};

} // namespace vorn::platform
