#include "Platform/Accessibility/Accessible.hpp"

#include "Platform/Accessibility/AccessibleRoles.hpp"

#include <atspi/atspi-constants.h>
#include <gio/gio.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>

namespace vorn::platform {

namespace {

// We speak the bus protocol over our own GDBus connection instead of through libatspi. libatspi
// dispatches the bus's signals from inside a waiting call, and a signal handler that asks the
// bus again blocks forever on libdbus's dispatch lock, which its own caller holds; its
// time-out is also one global setting, stretched to 15 seconds for an application it has just
// met. This connection subscribes to no signal, and each call carries its own time-out, so a
// request ends when the application answers or its time-out passes, on any thread.
struct Reference {
    std::string busName;
    std::string path;
};

struct VariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantDeleter>;

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The kind of failure is only in the error's text: the D-Bus error name the peer or the bus
// daemon sent, or GDBus's own words for a call that timed out or a connection that closed.
[[noreturn]] void throwError(GError* error) {
    const std::string message = error->message != nullptr ? error->message : "";
    const bool timedOut = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
    const bool closed = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED);
    const int code = error->code;
    g_error_free(error);
    AccessibleStatus status = AccessibleStatus::failed;
    if (timedOut || contains(message, "Did not receive a reply") || contains(message, "Timeout") ||
        contains(message, "timed out") || contains(message, "NoReply"))
        status = AccessibleStatus::cannotComplete;
    else if (closed)
        status = AccessibleStatus::disabled;
    else if (contains(message, "Unknown object") || contains(message, "UnknownObject") ||
             contains(message, "was not provided by any") || contains(message, "ServiceUnknown") ||
             contains(message, "NameHasNoOwner") || contains(message, "doesn't exist") ||
             contains(message, "does not exist") || contains(message, "defunct") ||
             contains(message, "not connected"))
        status = AccessibleStatus::invalidElement;
    else if (contains(message, "No such interface") || contains(message, "UnknownMethod") ||
             contains(message, "UnknownInterface") || contains(message, "UnknownProperty") ||
             contains(message, "Unknown method") || contains(message, "not implemented"))
        status = AccessibleStatus::unsupported;
    throw AccessibleError(status, code, message);
}

[[noreturn]] void throwUnexpected(std::string_view what) {
    throw AccessibleError(AccessibleStatus::failed, 0, "unexpected answer to " + std::string(what));
}

// The address of the session's accessibility bus, asked of its launcher on the session bus.
std::optional<std::string> accessibilityBusAddress() {
    GError* error = nullptr;
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (session == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    g_object_unref(session);
    if (reply == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    std::optional<std::string> result;
    if (address != nullptr && *address != '\0') result = address;
    g_variant_unref(reply);
    return result;
}

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Connection = std::unique_ptr<GDBusConnection, ObjectDeleter>;

// The connection to the accessibility bus, made on first use and shared by every thread; each
// caller gets its own reference, so a closed connection replaced here stays alive for calls
// still using it. A failed attempt is tried again on the next request: the bus may start later.
Connection accessibilityBus() {
    static std::mutex mutex;
    static GDBusConnection* shared = nullptr;
    std::lock_guard lock(mutex);
    if (shared != nullptr && g_dbus_connection_is_closed(shared)) g_clear_object(&shared);
    if (shared == nullptr) {
        const auto address = accessibilityBusAddress();
        if (!address) return nullptr;
        GError* error = nullptr;
        shared = g_dbus_connection_new_for_address_sync(
            address->c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (shared == nullptr) {
            g_clear_error(&error);
            return nullptr;
        }
    }
    return Connection(static_cast<GDBusConnection*>(g_object_ref(shared)));
}

Connection requireBus() {
    Connection connection = accessibilityBus();
    if (!connection)
        throw AccessibleError(AccessibleStatus::disabled, 0,
                              "the accessibility bus is unreachable");
    return connection;
}

int milliseconds(double seconds) {
    const double value = std::isfinite(seconds) && seconds > 0 ? seconds * 1000 : 800;
    return static_cast<int>(std::clamp(value, 1.0, double(std::numeric_limits<int>::max())));
}

// One request; `parameters` is taken over (floating references are sunk by GDBus).
Variant call(const Reference& target, const char* interface, const char* method,
             GVariant* parameters, double timeout) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        requireBus().get(), target.busName.c_str(), target.path.c_str(), interface, method,
        parameters, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, milliseconds(timeout), nullptr,
        &error);
    if (reply == nullptr) throwError(error);
    return Variant(reply);
}

// The reply's only value, unboxed from the (v) of a property or the one-element tuple of a
// method; checked against `type` so a peer's odd answer is a failure, not a crash.
Variant single(Variant reply, const char* type, std::string_view what) {
    if (!g_variant_is_container(reply.get()) || g_variant_n_children(reply.get()) != 1)
        throwUnexpected(what);
    Variant value(g_variant_get_child_value(reply.get(), 0));
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT))
        value = Variant(g_variant_get_variant(value.get()));
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE(type))) throwUnexpected(what);
    return value;
}

Variant property(const Reference& target, const char* interface, const char* name, const char* type,
                 double timeout) {
    return single(call(target, "org.freedesktop.DBus.Properties", "Get",
                       g_variant_new("(ss)", interface, name), timeout),
                  type, name);
}

std::string stringOf(const Variant& value) { return g_variant_get_string(value.get(), nullptr); }

std::int32_t intProperty(const Reference& target, const char* interface, const char* name,
                         double timeout) {
    return g_variant_get_int32(property(target, interface, name, "i", timeout).get());
}

std::string stringProperty(const Reference& target, const char* interface, const char* name,
                           double timeout) {
    return stringOf(property(target, interface, name, "s", timeout));
}

// An (so) reference; none for the protocol's null object.
std::optional<Reference> referenceFrom(const Variant& value) {
    const gchar* busName = nullptr;
    const gchar* path = nullptr;
    g_variant_get(value.get(), "(&s&o)", &busName, &path);
    if (busName == nullptr || *busName == '\0' || path == nullptr ||
        std::string_view(path) == ATSPI_DBUS_PATH_NULL)
        return std::nullopt;
    return Reference{busName, path};
}

// Extents come as four integers, bare or wrapped in one structure, depending on the method.
AccessibleRect rectFrom(const Variant& reply, std::string_view what) {
    Variant rect(g_variant_ref(reply.get()));
    if (g_variant_is_of_type(rect.get(), G_VARIANT_TYPE("((iiii))")))
        rect = Variant(g_variant_get_child_value(rect.get(), 0));
    if (!g_variant_is_of_type(rect.get(), G_VARIANT_TYPE("(iiii)"))) throwUnexpected(what);
    gint32 x = 0, y = 0, width = 0, height = 0;
    g_variant_get(rect.get(), "(iiii)", &x, &y, &width, &height);
    return {double(x), double(y), double(width), double(height)};
}

} // namespace

// Wraps and unwraps our references; kept here so the header names no bus type.
class AccessibleAccess {
public:
    static const Reference& object(const Accessible& element) {
        if (!element.m_object)
            throw AccessibleError(AccessibleStatus::invalidElement, 0, "no element");
        return *static_cast<const Reference*>(element.m_object.get());
    }

    static Accessible adopt(std::optional<Reference> reference, double timeout) {
        if (!reference) return {};
        return Accessible(std::make_shared<Reference>(std::move(*reference)), timeout);
    }

    // The element an (so) answer names, or a null handle.
    static Accessible adopt(const Variant& value, double timeout) {
        return adopt(referenceFrom(value), timeout);
    }
};

namespace {

using Access = AccessibleAccess;

constexpr const char* accessibleInterface = ATSPI_DBUS_INTERFACE_ACCESSIBLE;

std::uint32_t roleOf(const Reference& target, double timeout) {
    return g_variant_get_uint32(
        single(call(target, accessibleInterface, "GetRole", nullptr, timeout), "u", "GetRole")
            .get());
}

// The interfaces the element implements; a method of one it lacks is not asked at all,
// because toolkits answer such calls with errors that look like a vanished element.
bool implements(const Reference& target, const char* interface, double timeout) {
    const Variant names =
        single(call(target, accessibleInterface, "GetInterfaces", nullptr, timeout), "as",
               "GetInterfaces");
    GVariantIter iterator;
    g_variant_iter_init(&iterator, names.get());
    const gchar* name = nullptr;
    while (g_variant_iter_next(&iterator, "&s", &name))
        if (std::string_view(name) == interface) return true;
    return false;
}

bool hasState(const std::vector<std::uint32_t>& words, AtspiStateType state) {
    const auto index = static_cast<std::size_t>(state);
    return index / 32 < words.size() && (words[index / 32] >> (index % 32) & 1U) != 0;
}

std::vector<std::uint32_t> stateWords(const Reference& target, double timeout) {
    const Variant array =
        single(call(target, accessibleInterface, "GetState", nullptr, timeout), "au", "GetState");
    gsize count = 0;
    const auto* words =
        static_cast<const std::uint32_t*>(g_variant_get_fixed_array(array.get(), &count, 4));
    return std::vector<std::uint32_t>(words, words + count);
}

} // namespace

Accessible Accessible::desktop() {
    requireBus();
    return Access::adopt(Reference{ATSPI_DBUS_NAME_REGISTRY, ATSPI_DBUS_PATH_ROOT}, 0.8);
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
    return enabled && accessibilityBus() != nullptr;
}

bool Accessible::operator==(const Accessible& other) const {
    if (m_object == other.m_object) return true;
    if (!m_object || !other.m_object) return false;
    return identity() == other.identity();
}

std::string Accessible::identity() const {
    if (!m_object) return {};
    const Reference& reference = Access::object(*this);
    return reference.busName + ":" + reference.path;
}

std::string Accessible::role() const {
    const Reference& target = Access::object(*this);
    const std::uint32_t role = roleOf(target, m_timeout);
    // Toolkits give single- and multi-line editors the same role; the state tells them apart.
    const bool needsStates = role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_ENTRY;
    const bool multiLine = needsStates && states().multiLine;
    // An application's direct children are its top-level windows, whatever role the toolkit
    // gives them (Qt calls a plain top-level widget a filler).
    if (role == ATSPI_ROLE_FILLER || role == ATSPI_ROLE_PANEL) {
        try {
            const Accessible up = parent();
            if (up && roleOf(Access::object(up), m_timeout) == ATSPI_ROLE_APPLICATION)
                return "AXWindow";
        } catch (const AccessibleError&) {
        }
    }
    return std::string(axRole(static_cast<int>(role), multiLine));
}

std::optional<std::string> Accessible::subrole() const {
    const std::uint32_t role = roleOf(Access::object(*this), m_timeout);
    bool isProtected = false;
    if (role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_TEXT) isProtected = states().protectedText;
    const auto subrole = axSubrole(static_cast<int>(role), isProtected);
    if (subrole.empty()) return std::nullopt;
    return std::string(subrole);
}

std::string Accessible::name() const {
    return stringProperty(Access::object(*this), accessibleInterface, "Name", m_timeout);
}

std::string Accessible::description() const {
    return stringProperty(Access::object(*this), accessibleInterface, "Description", m_timeout);
}

std::string Accessible::accessibleID() const {
    try {
        return stringProperty(Access::object(*this), accessibleInterface, "AccessibleId",
                              m_timeout);
    } catch (const AccessibleError& error) {
        // Toolkits older than the property answer with an unknown-property error.
        if (error.status() == AccessibleStatus::cannotComplete) throw;
        return {};
    }
}

std::int32_t Accessible::processID() const {
    // The bus daemon knows every connection's process; the application need not answer.
    const Reference daemon{"org.freedesktop.DBus", "/org/freedesktop/DBus"};
    const Variant pid =
        single(call(daemon, "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                    g_variant_new("(s)", Access::object(*this).busName.c_str()), m_timeout),
               "u", "GetConnectionUnixProcessID");
    return static_cast<std::int32_t>(g_variant_get_uint32(pid.get()));
}

AccessibleStates Accessible::states() const {
    const Reference& target = Access::object(*this);
    const std::vector<std::uint32_t> words = stateWords(target, m_timeout);
    if (hasState(words, ATSPI_STATE_DEFUNCT))
        throw AccessibleError(AccessibleStatus::invalidElement, 0, "the element is defunct");
    AccessibleStates states;
    states.enabled = hasState(words, ATSPI_STATE_ENABLED) || hasState(words, ATSPI_STATE_SENSITIVE);
    states.focused = hasState(words, ATSPI_STATE_FOCUSED);
    states.active = hasState(words, ATSPI_STATE_ACTIVE);
    states.editable = hasState(words, ATSPI_STATE_EDITABLE);
    states.vertical = hasState(words, ATSPI_STATE_VERTICAL);
    states.horizontal = hasState(words, ATSPI_STATE_HORIZONTAL);
    states.multiLine = hasState(words, ATSPI_STATE_MULTI_LINE);
    states.showing = hasState(words, ATSPI_STATE_SHOWING);
    // A password entry carries the role or, in some toolkits, only a protected state the
    // protocol has no constant for; the role is the one every toolkit sets.
    try {
        states.protectedText = roleOf(target, m_timeout) == ATSPI_ROLE_PASSWORD_TEXT;
    } catch (const AccessibleError&) {
    }
    return states;
}

std::optional<AccessibleRect> Accessible::extents() const {
    const Reference& target = Access::object(*this);
    if (!implements(target, ATSPI_DBUS_INTERFACE_COMPONENT, m_timeout)) return std::nullopt;
    const Variant reply = call(target, ATSPI_DBUS_INTERFACE_COMPONENT, "GetExtents",
                               g_variant_new("(u)", guint32(ATSPI_COORD_TYPE_SCREEN)), m_timeout);
    return rectFrom(reply, "GetExtents");
}

std::int64_t Accessible::childCount() const {
    return std::max(
        0, intProperty(Access::object(*this), accessibleInterface, "ChildCount", m_timeout));
}

Accessible Accessible::childAt(std::int64_t index) const {
    const auto position =
        static_cast<gint32>(std::clamp<std::int64_t>(index, 0, std::numeric_limits<gint32>::max()));
    const Variant child = single(call(Access::object(*this), accessibleInterface, "GetChildAtIndex",
                                      g_variant_new("(i)", position), m_timeout),
                                 "(so)", "GetChildAtIndex");
    return Access::adopt(child, m_timeout);
}

Accessible Accessible::parent() const {
    return Access::adopt(
        property(Access::object(*this), accessibleInterface, "Parent", "(so)", m_timeout),
        m_timeout);
}

Accessible Accessible::application() const {
    const Variant application = single(
        call(Access::object(*this), accessibleInterface, "GetApplication", nullptr, m_timeout),
        "(so)", "GetApplication");
    return Access::adopt(application, m_timeout);
}

std::vector<std::string> Accessible::actionNames() const {
    const Reference& target = Access::object(*this);
    if (!implements(target, ATSPI_DBUS_INTERFACE_ACTION, m_timeout)) return {};
    const std::int32_t count =
        intProperty(target, ATSPI_DBUS_INTERFACE_ACTION, "NActions", m_timeout);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name = stringOf(single(call(target, ATSPI_DBUS_INTERFACE_ACTION, "GetName",
                                                g_variant_new("(i)", i), m_timeout),
                                           "s", "GetName"));
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

Accessible Accessible::accessibleAt(double x, double y) const {
    const Reference& target = Access::object(*this);
    if (!implements(target, ATSPI_DBUS_INTERFACE_COMPONENT, m_timeout))
        throw AccessibleError(AccessibleStatus::unsupported, 0, "no component");
    const Variant found = single(
        call(target, ATSPI_DBUS_INTERFACE_COMPONENT, "GetAccessibleAtPoint",
             g_variant_new("(iiu)", static_cast<gint32>(std::floor(x)),
                           static_cast<gint32>(std::floor(y)), guint32(ATSPI_COORD_TYPE_SCREEN)),
             m_timeout),
        "(so)", "GetAccessibleAtPoint");
    return Access::adopt(found, m_timeout);
}

namespace {

constexpr const char* textInterface = ATSPI_DBUS_INTERFACE_TEXT;

// `body`'s answer when the element has the text interface, else none.
template <class Body>
auto withText(const Accessible& element, Body body) -> decltype(body(Access::object(element))) {
    const Reference& target = Access::object(element);
    if (!implements(target, textInterface, element.messagingTimeout())) return std::nullopt;
    return body(target);
}

} // namespace

std::optional<std::int64_t> Accessible::characterCount() const {
    return withText(*this, [&](const Reference& target) -> std::optional<std::int64_t> {
        return std::max(0, intProperty(target, textInterface, "CharacterCount", m_timeout));
    });
}

std::optional<std::string> Accessible::text(std::int64_t start, std::int64_t end) const {
    return withText(*this, [&](const Reference& target) -> std::optional<std::string> {
        return stringOf(
            single(call(target, textInterface, "GetText",
                        g_variant_new("(ii)", static_cast<gint32>(start), static_cast<gint32>(end)),
                        m_timeout),
                   "s", "GetText"));
    });
}

std::optional<std::int64_t> Accessible::caretOffset() const {
    return withText(*this, [&](const Reference& target) -> std::optional<std::int64_t> {
        const std::int32_t offset = intProperty(target, textInterface, "CaretOffset", m_timeout);
        if (offset < 0) return std::nullopt;
        return offset;
    });
}

std::optional<std::pair<std::int64_t, std::int64_t>> Accessible::selection() const {
    return withText(
        *this,
        [&](const Reference& target) -> std::optional<std::pair<std::int64_t, std::int64_t>> {
            const Variant count =
                single(call(target, textInterface, "GetNSelections", nullptr, m_timeout), "i",
                       "GetNSelections");
            if (g_variant_get_int32(count.get()) < 1) return std::nullopt;
            const Variant range =
                call(target, textInterface, "GetSelection", g_variant_new("(i)", 0), m_timeout);
            if (!g_variant_is_of_type(range.get(), G_VARIANT_TYPE("(ii)")))
                throwUnexpected("GetSelection");
            gint32 first = 0, second = 0;
            g_variant_get(range.get(), "(ii)", &first, &second);
            std::pair<std::int64_t, std::int64_t> result{first, second};
            if (result.second < result.first) std::swap(result.first, result.second);
            if (result.first == result.second) return std::nullopt;
            return result;
        });
}

std::optional<AccessibleRect> Accessible::rangeExtents(std::int64_t start, std::int64_t end) const {
    return withText(*this, [&](const Reference& target) -> std::optional<AccessibleRect> {
        const Variant reply =
            call(target, textInterface, "GetRangeExtents",
                 g_variant_new("(iiu)", static_cast<gint32>(start), static_cast<gint32>(end),
                               guint32(ATSPI_COORD_TYPE_SCREEN)),
                 m_timeout);
        return rectFrom(reply, "GetRangeExtents");
    });
}

std::optional<AccessibleRect> Accessible::characterExtents(std::int64_t offset) const {
    return withText(*this, [&](const Reference& target) -> std::optional<AccessibleRect> {
        const Variant reply = call(
            target, textInterface, "GetCharacterExtents",
            g_variant_new("(iu)", static_cast<gint32>(offset), guint32(ATSPI_COORD_TYPE_SCREEN)),
            m_timeout);
        return rectFrom(reply, "GetCharacterExtents");
    });
}

std::optional<AccessibleValueRange> Accessible::valueRange() const {
    const Reference& target = Access::object(*this);
    constexpr const char* valueInterface = ATSPI_DBUS_INTERFACE_VALUE;
    if (!implements(target, valueInterface, m_timeout)) return std::nullopt;
    const auto number = [&](const char* name) {
        return g_variant_get_double(property(target, valueInterface, name, "d", m_timeout).get());
    };
    AccessibleValueRange range;
    range.current = number("CurrentValue");
    range.minimum = number("MinimumValue");
    range.maximum = number("MaximumValue");
    return range;
}

std::optional<std::string> Accessible::documentAttribute(const std::string& name) const {
    const Reference& target = Access::object(*this);
    constexpr const char* documentInterface = ATSPI_DBUS_INTERFACE_DOCUMENT;
    if (!implements(target, documentInterface, m_timeout)) return std::nullopt;
    std::string result = stringOf(single(call(target, documentInterface, "GetAttributeValue",
                                              g_variant_new("(s)", name.c_str()), m_timeout),
                                         "s", "GetAttributeValue"));
    if (result.empty()) return std::nullopt;
    return result;
}

} // namespace vorn::platform
