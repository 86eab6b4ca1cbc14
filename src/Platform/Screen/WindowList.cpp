#include "Platform/Screen/WindowList.hpp"

#include "Platform/Screen/Detail/XReply.hpp"

#include <unicode/utf8.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <map>

namespace vorn::platform {

using detail::XReply;

namespace {

XReply<xcb_get_property_reply_t> property(xcb_connection_t* c, XID window, XID name, XID type,
                                          std::uint32_t longs = 1u << 16) {
    if (name == XCB_ATOM_NONE) return nullptr;
    return XReply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, longs), nullptr));
}

std::vector<std::uint32_t> cardinals(const XReply<xcb_get_property_reply_t>& reply) {
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::optional<std::string> text(const XReply<xcb_get_property_reply_t>& reply) {
    if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE) return std::nullopt;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// A text property read as UTF-8 by its type; a type that is no text gives none.
std::optional<std::string> utf8Text(XConnection& connection,
                                    const XReply<xcb_get_property_reply_t>& reply) {
    const auto bytes = text(reply);
    if (!bytes) return std::nullopt;
    if (reply->type == connection.atom("UTF8_STRING"))
        return utf8FromXText(*bytes, XTextEncoding::utf8);
    if (reply->type == XCB_ATOM_STRING) return utf8FromXText(*bytes, XTextEncoding::latin1);
    if (reply->type == connection.atom("COMPOUND_TEXT"))
        return utf8FromXText(*bytes, XTextEncoding::compoundText);
    return std::nullopt;
}

// The root's child that holds `window`, or none when the window is gone.
std::optional<XID> topLevel(xcb_connection_t* c, XID root, XID window) {
    XID current = window;
    for (int depth = 0; depth < 64; ++depth) {
        XReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree) return std::nullopt;
        if (tree->parent == root || tree->parent == XCB_NONE) return current;
        current = tree->parent;
    }
    return current;
}

std::optional<PixelBox> rootBoxOf(xcb_connection_t* c, XID root, XID window) {
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    XReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!geometry || !origin) return std::nullopt;
    // Translation gives the inside corner; the border lies outside it.
    const int border = geometry->border_width;
    return PixelBox{origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                    geometry->height + 2 * border};
}

std::vector<std::string> atomNames(XConnection& connection,
                                   const std::vector<std::uint32_t>& atoms) {
    std::vector<std::string> names;
    for (const auto atom : atoms) names.push_back(connection.atomName(atom));
    return names;
}

} // namespace

std::optional<std::string> utf8FromXText(std::string_view bytes, XTextEncoding encoding) {
    constexpr char escape = '\x1b';
    if (encoding == XTextEncoding::compoundText) {
        // Compound text starts out in Latin-1; an escape sequence switches to another set.
        if (bytes.find(escape) != std::string_view::npos) return std::nullopt;
        encoding = XTextEncoding::latin1;
    }
    if (encoding == XTextEncoding::latin1) {
        // Latin-1 bytes are the first 256 code points.
        std::string out;
        out.reserve(bytes.size());
        for (const char byte : bytes) {
            const auto c = static_cast<unsigned char>(byte);
            if (c < 0x80) {
                out += byte;
            } else {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int64_t>(bytes.size());
    for (std::int64_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(data, i, length, c);
        if (c < 0) return std::nullopt;
    }
    return std::string(bytes);
}

std::int64_t windowLayer(const std::vector<std::string>& types,
                         const std::vector<std::string>& states) {
    const auto has = [&states](std::string_view state) {
        return std::find(states.begin(), states.end(), state) != states.end();
    };
    static const std::map<std::string, std::int64_t, std::less<>> typeLayers = {
        {"_NET_WM_WINDOW_TYPE_DESKTOP", XWindowLayers::desktop},
        {"_NET_WM_WINDOW_TYPE_DOCK", XWindowLayers::dock},
        {"_NET_WM_WINDOW_TYPE_TOOLBAR", XWindowLayers::floating},
        {"_NET_WM_WINDOW_TYPE_UTILITY", XWindowLayers::floating},
        {"_NET_WM_WINDOW_TYPE_MENU", XWindowLayers::popUpMenu},
        {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", XWindowLayers::popUpMenu},
        {"_NET_WM_WINDOW_TYPE_POPUP_MENU", XWindowLayers::popUpMenu},
        {"_NET_WM_WINDOW_TYPE_TOOLTIP", XWindowLayers::popUpMenu},
        {"_NET_WM_WINDOW_TYPE_NOTIFICATION", XWindowLayers::popUpMenu},
        {"_NET_WM_WINDOW_TYPE_COMBO", XWindowLayers::popUpMenu},
        {"_NET_WM_WINDOW_TYPE_DND", XWindowLayers::popUpMenu},
        {"_NET_WM_WINDOW_TYPE_SPLASH", XWindowLayers::normal},
        {"_NET_WM_WINDOW_TYPE_DIALOG", XWindowLayers::normal},
        {"_NET_WM_WINDOW_TYPE_NORMAL", XWindowLayers::normal},
    };
    std::int64_t layer = XWindowLayers::normal;
    for (const auto& type : types)
        if (auto found = typeLayers.find(type); found != typeLayers.end()) {
            layer = found->second;
            break;
        }
    if (layer == XWindowLayers::normal) {
        if (has("_NET_WM_STATE_ABOVE")) return XWindowLayers::floating;
        if (has("_NET_WM_STATE_BELOW")) return XWindowLayers::below;
    }
    return layer;
}

std::optional<XWindowRecord> describeWindow(XConnection& connection, XID id) {
    xcb_connection_t* c = connection.get();
    const XID root = connection.root();
    XReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!attributes || id == root) return std::nullopt;
    const auto frame = topLevel(c, root, id);
    if (!frame) return std::nullopt;
    const auto clientBox = rootBoxOf(c, root, id);
    const auto frameBox = *frame == id ? clientBox : rootBoxOf(c, root, *frame);
    if (!clientBox || !frameBox) return std::nullopt;

    XWindowRecord record;
    record.id = id;
    record.frame = *frame;
    record.clientBox = *clientBox;
    record.frameBox = *frameBox;
    record.isViewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;

    // A _NET_WM_NAME that is not UTF-8 is passed over for WM_NAME, as if the window had none.
    record.title = utf8Text(connection, property(c, id, connection.atom("_NET_WM_NAME"),
                                                 connection.atom("UTF8_STRING")));
    if (!record.title)
        record.title = utf8Text(connection, property(c, id, XCB_ATOM_WM_NAME, XCB_ATOM_ANY));
    if (const auto wmClass =
            utf8Text(connection, property(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING))) {
        // "instance\0Class\0"
        const auto split = wmClass->find('\0');
        if (split != std::string::npos) {
            std::string className = wmClass->substr(split + 1);
            if (!className.empty() && className.back() == '\0') className.pop_back();
            if (!className.empty()) record.className = std::move(className);
        }
    }
    const auto pid = cardinals(property(c, id, connection.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL));
    if (!pid.empty()) record.processID = static_cast<std::int32_t>(pid.front());
    const auto types = atomNames(
        connection,
        cardinals(property(c, id, connection.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM)));
    const auto states = atomNames(
        connection, cardinals(property(c, id, connection.atom("_NET_WM_STATE"), XCB_ATOM_ATOM)));
    record.layer = windowLayer(types, states);
    record.windowTypes = types;
    record.isHidden =
        std::find(states.begin(), states.end(), "_NET_WM_STATE_HIDDEN") != states.end();
    return record;
}

std::vector<XWindowRecord> listWindows(XConnection& connection) {
    xcb_connection_t* c = connection.get();
    const XID root = connection.root();
    std::vector<std::uint32_t> clients =
        cardinals(property(c, root, connection.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW));

    XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    connection.checkAlive();
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int childCount = xcb_query_tree_children_length(tree.get());
    // The root's children come bottom to top: that is the true stacking of every frame.
    std::map<XID, int> stackPosition;
    for (int i = 0; i < childCount; ++i) stackPosition[children[i]] = i;

    if (clients.empty()) {
        // No EWMH window manager: every viewable child of the root that is not override-redirect
        // is a window of its own.
        for (int i = 0; i < childCount; ++i) {
            XReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
                c, xcb_get_window_attributes(c, children[i]), nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                attributes->override_redirect == 0 &&
                attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
                clients.push_back(children[i]);
        }
    }

    std::vector<XWindowRecord> records;
    for (const auto client : clients)
        if (auto record = describeWindow(connection, client)) records.push_back(std::move(*record));
    const auto position = [&stackPosition](const XWindowRecord& record) {
        const auto found = stackPosition.find(record.frame);
        return found == stackPosition.end() ? -1 : found->second;
    };
    // Front to back; frames the tree no longer shows go last.
    std::stable_sort(records.begin(), records.end(),
                     [&position](const XWindowRecord& a, const XWindowRecord& b) {
                         return position(a) > position(b);
                     });
    return records;
}

} // namespace vorn::platform

namespace vorn::platform {

std::vector<XStackedWindow> listStackedWindows(XConnection& connection) {
    connection.checkAlive();
    xcb_connection_t* c = connection.get();
    XReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, connection.root()), nullptr));
    if (!tree) connection.checkAlive();
    std::vector<XStackedWindow> stacked;
    if (!tree) return stacked;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Ask for everything first, then read the answers: one round trip for the whole list.
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    for (int i = 0; i < count; ++i) {
        attributeCookies.push_back(xcb_get_window_attributes(c, children[i]));
        geometryCookies.push_back(xcb_get_geometry(c, children[i]));
    }
    for (int i = 0; i < count; ++i) {
        XReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, attributeCookies[i], nullptr));
        XReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c, geometryCookies[i], nullptr));
        if (!attributes || !geometry) continue;
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        const int border = geometry->border_width;
        stacked.push_back({children[i],
                           {geometry->x, geometry->y, geometry->width + 2 * border,
                            geometry->height + 2 * border}});
    }
    return stacked;
}

std::optional<XID> rootBackgroundPixmap(XConnection& connection) {
    const XID name = connection.atom("_XROOTPMAP_ID");
    if (name == 0) return std::nullopt;
    const auto reply = property(connection.get(), connection.root(), name, XCB_ATOM_PIXMAP, 1);
    const auto values = cardinals(reply);
    if (values.empty() || values.front() == XCB_NONE) return std::nullopt;
    return values.front();
}

} // namespace vorn::platform
