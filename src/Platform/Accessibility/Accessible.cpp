#include "Platform/Accessibility/Accessible.hpp"

#include "Platform/Accessibility/AccessibleRoles.hpp"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <cmath>
#include <mutex>
#include <string_view>

namespace vorn::platform {

namespace {

// libatspi keeps one bus connection and global caches without locks of its own, and its
// messaging time-out is a global: every call goes through this lock, with the caller's
// time-out set just before. Recursive, because dropping a handle inside a call unreferences.
std::recursive_mutex& busMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

bool initialise() {
    static const bool ready = [] {
        // 0: connected; 1: already connected by someone else in this process.
        const int result = atspi_init();
        return result == 0 || result == 1;
    }();
    return ready;
}

struct Call {
    explicit Call(double timeout) : lock(busMutex()) {
        if (!initialise())
            throw AccessibleError(AccessibleStatus::disabled, 0,
                                  "the accessibility bus is unreachable");
        const double milliseconds = std::isfinite(timeout) && timeout > 0 ? timeout * 1000 : 800;
        atspi_set_timeout(static_cast<int>(std::max(1.0, milliseconds)), 15000);
    }
    std::unique_lock<std::recursive_mutex> lock;
};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// libatspi reports every bus failure as one IPC error whose text is the D-Bus error's; the
// kind of failure is only in that text.
[[noreturn]] void throwError(GError* error) {
    const std::string message = error->message != nullptr ? error->message : "";
    const int code = error->code;
    g_error_free(error);
    AccessibleStatus status = AccessibleStatus::failed;
    if (contains(message, "Did not receive a reply") || contains(message, "Timeout") ||
        contains(message, "timed out") || contains(message, "NoReply"))
        status = AccessibleStatus::cannotComplete;
    else if (contains(message, "Unknown object") || contains(message, "UnknownObject") ||
             contains(message, "was not provided by any") || contains(message, "ServiceUnknown") ||
             contains(message, "doesn't exist") || contains(message, "does not exist") ||
             contains(message, "defunct") || contains(message, "not connected"))
        status = AccessibleStatus::invalidElement;
    else if (contains(message, "No such interface") || contains(message, "UnknownMethod") ||
             contains(message, "UnknownInterface") || contains(message, "Unknown method") ||
             contains(message, "not implemented"))
        status = AccessibleStatus::unsupported;
    throw AccessibleError(status, code, message);
}

void check(GError* error) {
    if (error != nullptr) throwError(error);
}

std::string takeString(gchar* text) {
    if (text == nullptr) return {};
    std::string result(text);
    g_free(text);
    return result;
}

AccessibleRect rectFrom(AtspiRect* rect) {
    AccessibleRect result{static_cast<double>(rect->x), static_cast<double>(rect->y),
                          static_cast<double>(rect->width), static_cast<double>(rect->height)};
    g_free(rect);
    return result;
}

} // namespace

// Wraps and unwraps the library's objects; kept here so the header names no library type.
class AccessibleAccess {
public:
    static AtspiAccessible* object(const Accessible& element) {
        if (!element.m_object)
            throw AccessibleError(AccessibleStatus::invalidElement, 0, "no element");
        return static_cast<AtspiAccessible*>(element.m_object.get());
    }
    static double timeout(const Accessible& element) { return element.m_timeout; }

    // Takes over one reference; null gives a null handle.
    static Accessible adopt(AtspiAccessible* object, double timeout) {
        if (object == nullptr) return {};
        // Without an event loop the library's cache would never learn of changes: ask the
        // application every time.
        if (AtspiApplication* application = ATSPI_OBJECT(object)->app)
            application->cache = ATSPI_CACHE_NONE;
        std::shared_ptr<void> owner(object, [](void* pointer) {
            std::lock_guard lock(busMutex());
            g_object_unref(pointer);
        });
        return Accessible(std::move(owner), timeout);
    }
};

namespace {

using Access = AccessibleAccess;

template <class Interface>
Interface* interfaceOf(Interface* (*get)(AtspiAccessible*), const Accessible& element) {
    return get(Access::object(element));
}

} // namespace

Accessible Accessible::desktop() {
    Call call(0.8);
    return Access::adopt(atspi_get_desktop(0), 0.8);
}

bool Accessible::isBusEnabled() {
    GError* error = nullptr;
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (session == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    g_object_unref(session);
    if (reply == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GVariant* boxed = nullptr;
    g_variant_get(reply, "(v)", &boxed);
    const bool enabled = boxed != nullptr && g_variant_is_of_type(boxed, G_VARIANT_TYPE_BOOLEAN) &&
                         g_variant_get_boolean(boxed);
    if (boxed != nullptr) g_variant_unref(boxed);
    g_variant_unref(reply);
    return enabled && initialise();
}

bool Accessible::operator==(const Accessible& other) const {
    if (m_object == other.m_object) return true;
    if (!m_object || !other.m_object) return false;
    return identity() == other.identity();
}

std::string Accessible::identity() const {
    if (!m_object) return {};
    std::lock_guard lock(busMutex());
    auto* object = static_cast<AtspiAccessible*>(m_object.get());
    const AtspiObject* base = ATSPI_OBJECT(object);
    const char* bus =
        base->app != nullptr && base->app->bus_name != nullptr ? base->app->bus_name : "";
    return std::string(bus) + ":" + (base->path != nullptr ? base->path : "");
}

std::string Accessible::role() const {
    Call call(m_timeout);
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(Access::object(*this), &error);
    check(error);
    // Toolkits give single- and multi-line editors the same role; the state tells them apart.
    const bool needsStates = role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY;
    const bool multiLine = needsStates && states().multiLine;
    // An application's direct children are its top-level windows, whatever role the toolkit
    // gives them (Qt calls a plain top-level widget a filler).
    if (role == ATSPI_ROLE_FILLER || role == ATSPI_ROLE_PANEL) {
        AtspiAccessible* parent = atspi_accessible_get_parent(Access::object(*this), &error);
        if (error != nullptr) g_clear_error(&error);
        if (parent != nullptr) {
            const AtspiRole parentRole = atspi_accessible_get_role(parent, &error);
            if (error != nullptr) g_clear_error(&error);
            g_object_unref(parent);
            if (parentRole == ATSPI_ROLE_APPLICATION) return "AXWindow";
        }
    }
    return std::string(axRole(static_cast<int>(role), multiLine));
}

std::optional<std::string> Accessible::subrole() const {
    Call call(m_timeout);
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(Access::object(*this), &error);
    check(error);
    bool isProtected = false;
    if (role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_TEXT) isProtected = states().protectedText;
    const auto subrole = axSubrole(static_cast<int>(role), isProtected);
    if (subrole.empty()) return std::nullopt;
    return std::string(subrole);
}

std::string Accessible::name() const {
    Call call(m_timeout);
    GError* error = nullptr;
    std::string result = takeString(atspi_accessible_get_name(Access::object(*this), &error));
    check(error);
    return result;
}

std::string Accessible::description() const {
    Call call(m_timeout);
    GError* error = nullptr;
    std::string result =
        takeString(atspi_accessible_get_description(Access::object(*this), &error));
    check(error);
    return result;
}

std::string Accessible::accessibleID() const {
    Call call(m_timeout);
    GError* error = nullptr;
    std::string result =
        takeString(atspi_accessible_get_accessible_id(Access::object(*this), &error));
    if (error != nullptr) {
        // Toolkits older than the property answer with an unknown-property error.
        g_clear_error(&error);
        return {};
    }
    return result;
}

std::int32_t Accessible::processID() const {
    Call call(m_timeout);
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(Access::object(*this), &error);
    check(error);
    return static_cast<std::int32_t>(pid);
}

AccessibleStates Accessible::states() const {
    Call call(m_timeout);
    AtspiStateSet* set = atspi_accessible_get_state_set(Access::object(*this));
    if (set == nullptr) throw AccessibleError(AccessibleStatus::noValue, 0, "no states");
    AccessibleStates states;
    states.enabled = atspi_state_set_contains(set, ATSPI_STATE_ENABLED) ||
                     atspi_state_set_contains(set, ATSPI_STATE_SENSITIVE);
    states.focused = atspi_state_set_contains(set, ATSPI_STATE_FOCUSED);
    states.active = atspi_state_set_contains(set, ATSPI_STATE_ACTIVE);
    states.editable = atspi_state_set_contains(set, ATSPI_STATE_EDITABLE);
    states.vertical = atspi_state_set_contains(set, ATSPI_STATE_VERTICAL);
    states.horizontal = atspi_state_set_contains(set, ATSPI_STATE_HORIZONTAL);
    states.multiLine = atspi_state_set_contains(set, ATSPI_STATE_MULTI_LINE);
    states.showing = atspi_state_set_contains(set, ATSPI_STATE_SHOWING);
    const bool defunct = atspi_state_set_contains(set, ATSPI_STATE_DEFUNCT);
    g_object_unref(set);
    if (defunct)
        throw AccessibleError(AccessibleStatus::invalidElement, 0, "the element is defunct");
    // A password entry carries the role or, in some toolkits, only the protected state, which
    // libatspi has no constant for; the role is the one every toolkit sets.
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(Access::object(*this), &error);
    if (error != nullptr) g_clear_error(&error);
    states.protectedText = role == ATSPI_ROLE_PASSWORD_TEXT;
    return states;
}

std::optional<AccessibleRect> Accessible::extents() const {
    Call call(m_timeout);
    AtspiComponent* component = interfaceOf(atspi_accessible_get_component_iface, *this);
    if (component == nullptr) return std::nullopt;
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    check(error);
    if (rect == nullptr) return std::nullopt;
    return rectFrom(rect);
}

std::int64_t Accessible::childCount() const {
    Call call(m_timeout);
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(Access::object(*this), &error);
    check(error);
    return std::max(0, count);
}

Accessible Accessible::childAt(std::int64_t index) const {
    Call call(m_timeout);
    GError* error = nullptr;
    AtspiAccessible* child = atspi_accessible_get_child_at_index(Access::object(*this),
                                                                 static_cast<gint>(index), &error);
    check(error);
    return Access::adopt(child, m_timeout);
}

Accessible Accessible::parent() const {
    Call call(m_timeout);
    GError* error = nullptr;
    AtspiAccessible* parent = atspi_accessible_get_parent(Access::object(*this), &error);
    check(error);
    return Access::adopt(parent, m_timeout);
}

Accessible Accessible::application() const {
    Call call(m_timeout);
    GError* error = nullptr;
    AtspiAccessible* application = atspi_accessible_get_application(Access::object(*this), &error);
    check(error);
    return Access::adopt(application, m_timeout);
}

std::vector<std::string> Accessible::actionNames() const {
    Call call(m_timeout);
    AtspiAction* action = interfaceOf(atspi_accessible_get_action_iface, *this);
    if (action == nullptr) return {};
    std::vector<std::string> names;
    GError* error = nullptr;
    const gint count = atspi_action_get_n_actions(action, &error);
    for (gint i = 0; error == nullptr && i < count; ++i) {
        std::string name = takeString(atspi_action_get_action_name(action, i, &error));
        if (error == nullptr && !name.empty()) names.push_back(std::move(name));
    }
    g_object_unref(action);
    check(error);
    return names;
}

Accessible Accessible::accessibleAt(double x, double y) const {
    Call call(m_timeout);
    AtspiComponent* component = interfaceOf(atspi_accessible_get_component_iface, *this);
    if (component == nullptr)
        throw AccessibleError(AccessibleStatus::unsupported, 0, "no component");
    GError* error = nullptr;
    AtspiAccessible* found = atspi_component_get_accessible_at_point(
        component, static_cast<gint>(std::floor(x)), static_cast<gint>(std::floor(y)),
        ATSPI_COORD_TYPE_SCREEN, &error);
    g_object_unref(component);
    check(error);
    return Access::adopt(found, m_timeout);
}

namespace {

template <class Body>
auto withText(const Accessible& element, Body body)
    -> decltype(body(static_cast<AtspiText*>(nullptr))) {
    AtspiText* text = interfaceOf(atspi_accessible_get_text_iface, element);
    if (text == nullptr) return std::nullopt;
    try {
        auto result = body(text);
        g_object_unref(text);
        return result;
    } catch (...) {
        g_object_unref(text);
        throw;
    }
}

} // namespace

std::optional<std::int64_t> Accessible::characterCount() const {
    Call call(m_timeout);
    return withText(*this, [](AtspiText* text) -> std::optional<std::int64_t> {
        GError* error = nullptr;
        const gint count = atspi_text_get_character_count(text, &error);
        check(error);
        return std::max(0, count);
    });
}

std::optional<std::string> Accessible::text(std::int64_t start, std::int64_t end) const {
    Call call(m_timeout);
    return withText(*this, [&](AtspiText* text) -> std::optional<std::string> {
        GError* error = nullptr;
        std::string result = takeString(
            atspi_text_get_text(text, static_cast<gint>(start), static_cast<gint>(end), &error));
        check(error);
        return result;
    });
}

std::optional<std::int64_t> Accessible::caretOffset() const {
    Call call(m_timeout);
    return withText(*this, [](AtspiText* text) -> std::optional<std::int64_t> {
        GError* error = nullptr;
        const gint offset = atspi_text_get_caret_offset(text, &error);
        check(error);
        if (offset < 0) return std::nullopt;
        return offset;
    });
}

std::optional<std::pair<std::int64_t, std::int64_t>> Accessible::selection() const {
    Call call(m_timeout);
    return withText(
        *this, [](AtspiText* text) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
            GError* error = nullptr;
            const gint count = atspi_text_get_n_selections(text, &error);
            check(error);
            if (count < 1) return std::nullopt;
            AtspiRange* range = atspi_text_get_selection(text, 0, &error);
            check(error);
            if (range == nullptr) return std::nullopt;
            std::pair<std::int64_t, std::int64_t> result{range->start_offset, range->end_offset};
            g_free(range);
            if (result.second < result.first) std::swap(result.first, result.second);
            if (result.first == result.second) return std::nullopt;
            return result;
        });
}

std::optional<AccessibleRect> Accessible::rangeExtents(std::int64_t start, std::int64_t end) const {
    Call call(m_timeout);
    return withText(*this, [&](AtspiText* text) -> std::optional<AccessibleRect> {
        GError* error = nullptr;
        AtspiRect* rect =
            atspi_text_get_range_extents(text, static_cast<gint>(start), static_cast<gint>(end),
                                         ATSPI_COORD_TYPE_SCREEN, &error);
        check(error);
        if (rect == nullptr) return std::nullopt;
        return rectFrom(rect);
    });
}

std::optional<AccessibleRect> Accessible::characterExtents(std::int64_t offset) const {
    Call call(m_timeout);
    return withText(*this, [&](AtspiText* text) -> std::optional<AccessibleRect> {
        GError* error = nullptr;
        AtspiRect* rect = atspi_text_get_character_extents(text, static_cast<gint>(offset),
                                                           ATSPI_COORD_TYPE_SCREEN, &error);
        check(error);
        if (rect == nullptr) return std::nullopt;
        return rectFrom(rect);
    });
}

std::optional<AccessibleValueRange> Accessible::valueRange() const {
    Call call(m_timeout);
    AtspiValue* value = interfaceOf(atspi_accessible_get_value_iface, *this);
    if (value == nullptr) return std::nullopt;
    GError* error = nullptr;
    AccessibleValueRange range;
    range.current = atspi_value_get_current_value(value, &error);
    if (error == nullptr) range.minimum = atspi_value_get_minimum_value(value, &error);
    if (error == nullptr) range.maximum = atspi_value_get_maximum_value(value, &error);
    g_object_unref(value);
    check(error);
    return range;
}

std::optional<std::string> Accessible::documentAttribute(const std::string& name) const {
    Call call(m_timeout);
    AtspiDocument* document = interfaceOf(atspi_accessible_get_document_iface, *this);
    if (document == nullptr) return std::nullopt;
    GError* error = nullptr;
    std::string key = name; // the library takes a mutable string it never changes
    gchar* value = atspi_document_get_document_attribute_value(document, key.data(), &error);
    g_object_unref(document);
    check(error);
    if (value == nullptr) return std::nullopt;
    std::string result = takeString(value);
    if (result.empty()) return std::nullopt;
    return result;
}

} // namespace vorn::platform
