#include "Platform/ImageIO/XMP.hpp"

#include <cstdint>
#include <cstdlib>

namespace vorn::platform::xmp {

namespace {

void appendUTF8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // Entities are short: looking further for the ';' would make text full of bare '&'
        // quadratic to read.
        const std::size_t semicolon = text.substr(i + 1, 10).find(';');
        if (semicolon == std::string_view::npos) {
            out += '&';
            continue;
        }
        const std::size_t end = i + 1 + semicolon;
        const std::string_view entity = text.substr(i + 1, end - i - 1);
        if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string digits(entity.substr(hex ? 2 : 1));
            char* stop = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (digits.empty() || *stop != '\0') {
                out += '&';
                continue;
            }
            appendUTF8(out, static_cast<std::uint32_t>(code));
        } else {
            out += '&';
            continue;
        }
        i = end;
    }
    return out;
}

bool isNameEnd(char c) {
    return c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\n' || c == '\r' || c == '=';
}

// The next start tag "<name" at or after `from` whose name is exactly `name`.
std::size_t findStartTag(std::string_view packet, std::string_view name, std::size_t from) {
    const std::string open = "<" + std::string(name);
    for (std::size_t at = packet.find(open, from); at != std::string_view::npos;
         at = packet.find(open, at + 1))
        if (at + open.size() < packet.size() && isNameEnd(packet[at + open.size()])) return at;
    return std::string_view::npos;
}

// The attribute ` name="value"` (or single quotes) inside a start tag [begin, end).
std::optional<std::pair<std::size_t, std::size_t>>
findAttribute(std::string_view packet, std::string_view name, std::size_t begin, std::size_t end) {
    // Searching only the tag keeps a packet of many descriptions linear to read.
    const std::string_view tag = packet.substr(0, end);
    for (std::size_t at = tag.find(name, begin); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        const char before = packet[at - 1];
        if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
        std::size_t cursor = at + name.size();
        while (cursor < end &&
               (packet[cursor] == ' ' || packet[cursor] == '\n' || packet[cursor] == '\t'))
            ++cursor;
        if (cursor >= end || packet[cursor] != '=') continue;
        ++cursor;
        while (cursor < end &&
               (packet[cursor] == ' ' || packet[cursor] == '\n' || packet[cursor] == '\t'))
            ++cursor;
        if (cursor >= end || (packet[cursor] != '"' && packet[cursor] != '\'')) continue;
        const std::size_t close = tag.find(packet[cursor], cursor + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return std::make_pair(at, close + 1);
    }
    return std::nullopt;
}

std::string innerText(std::string_view content) {
    // A language alternative holds rdf:li entries; prefer x-default.
    // A tag cannot start inside another, so each search goes on after the tag just read and
    // the whole scan stays linear.
    std::size_t chosen = std::string_view::npos;
    for (std::size_t at = findStartTag(content, "rdf:li", 0); at != std::string_view::npos;) {
        const std::size_t tagEnd = content.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        if (chosen == std::string_view::npos) chosen = at;
        if (content.substr(at, tagEnd - at).find("x-default") != std::string_view::npos) {
            chosen = at;
            break;
        }
        at = findStartTag(content, "rdf:li", tagEnd + 1);
    }
    if (chosen != std::string_view::npos) {
        const std::size_t tagEnd = content.find('>', chosen);
        const std::size_t close = content.find("</rdf:li>", tagEnd);
        if (tagEnd != std::string_view::npos && close != std::string_view::npos)
            return unescaped(content.substr(tagEnd + 1, close - tagEnd - 1));
        return {};
    }
    return unescaped(content);
}

constexpr std::string_view packetHead =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
    "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
constexpr std::string_view packetTail = "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";

} // namespace

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#xD;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<std::string> property(std::string_view packet, std::string_view name) {
    if (const std::size_t at = findStartTag(packet, name, 0); at != std::string_view::npos) {
        const std::size_t tagEnd = packet.find('>', at);
        if (tagEnd == std::string_view::npos) return std::nullopt;
        if (packet[tagEnd - 1] == '/') return std::string();
        const std::string close = "</" + std::string(name) + ">";
        const std::size_t end = packet.find(close, tagEnd);
        if (end == std::string_view::npos) return std::nullopt;
        return innerText(packet.substr(tagEnd + 1, end - tagEnd - 1));
    }
    for (std::size_t at = findStartTag(packet, "rdf:Description", 0);
         at != std::string_view::npos;) {
        const std::size_t tagEnd = packet.find('>', at);
        if (tagEnd == std::string_view::npos) break;
        if (const auto attribute = findAttribute(packet, name, at, tagEnd)) {
            const std::string_view whole =
                packet.substr(attribute->first, attribute->second - attribute->first);
            const std::size_t quote = whole.find_first_of("\"'");
            return unescaped(whole.substr(quote + 1, whole.size() - quote - 2));
        }
        at = findStartTag(packet, "rdf:Description", tagEnd + 1);
    }
    return std::nullopt;
}

std::string removingProperties(std::string_view packet,
                               const std::vector<std::string_view>& names) {
    std::string out(packet);
    for (const auto name : names) {
        // Elements, including empty ones, copied around in one pass: erasing each in place
        // would move the rest of the packet once per element.
        std::string kept;
        std::size_t copied = 0;
        for (std::size_t at = findStartTag(out, name, 0); at != std::string::npos;) {
            const std::size_t tagEnd = out.find('>', at);
            if (tagEnd == std::string::npos) break;
            std::size_t end = tagEnd + 1;
            if (out[tagEnd - 1] != '/') {
                const std::string close = "</" + std::string(name) + ">";
                const std::size_t closeAt = out.find(close, tagEnd);
                if (closeAt == std::string::npos) break;
                end = closeAt + close.size();
            }
            kept.append(out, copied, at - copied);
            copied = end;
            at = findStartTag(out, name, end);
        }
        kept.append(out, copied);
        out = std::move(kept);
        // Attributes on rdf:Description, likewise.
        kept.clear();
        copied = 0;
        for (std::size_t at = findStartTag(out, "rdf:Description", 0); at != std::string::npos;) {
            const std::size_t tagEnd = out.find('>', at);
            if (tagEnd == std::string::npos) break;
            if (const auto attribute = findAttribute(out, name, at, tagEnd)) {
                kept.append(out, copied, attribute->first - 1 - copied);
                copied = attribute->second;
            }
            at = findStartTag(out, "rdf:Description", tagEnd + 1);
        }
        kept.append(out, copied);
        out = std::move(kept);
    }
    return out;
}

std::string addingProperties(std::string_view packet, const std::vector<Value>& values) {
    std::string description =
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
        "xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\">\n";
    for (const auto& value : values) {
        const std::string name(value.name);
        if (value.languageAlternative)
            description += "<" + name + "><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
                           escaped(value.text) + "</rdf:li></rdf:Alt></" + name + ">\n";
        else
            description += "<" + name + ">" + escaped(value.text) + "</" + name + ">\n";
    }
    description += "</rdf:Description>\n";

    const std::size_t rdf = findStartTag(packet, "rdf:RDF", 0);
    const std::size_t rdfEnd = rdf == std::string_view::npos ? rdf : packet.find('>', rdf);
    if (rdfEnd == std::string_view::npos || packet[rdfEnd - 1] == '/')
        return std::string(packetHead) + description + std::string(packetTail);
    std::string out(packet);
    out.insert(rdfEnd + 1, "\n" + description);
    return out;
}

} // namespace vorn::platform::xmp
