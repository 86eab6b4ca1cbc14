#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace vorn {

// The application a selection is read from.
struct SelectionTarget {
    std::int32_t processID = 0;
    std::optional<std::string> bundleIdentifier = std::nullopt;
    std::optional<std::string> appName = std::nullopt;
    bool operator==(const SelectionTarget&) const = default;
};

// How a selected text was obtained; written in JSON as its raw value.
enum class SelectionVia { ax, copy, ocr, review, agent };
std::string_view rawValue(SelectionVia via);
std::optional<SelectionVia> selectionViaFromRawValue(std::string_view raw);
void to_json(nlohmann::ordered_json& out, SelectionVia via);
void from_json(const nlohmann::ordered_json& in, SelectionVia& via); // throws for an unknown value

// Where a selection was made; every field optional.
struct SelectionContext {
    std::optional<std::string> windowTitle = std::nullopt;
    std::optional<std::string> webTitle = std::nullopt;
    std::optional<std::string> url = std::nullopt;
    std::optional<std::string> documentURL = std::nullopt;
    std::optional<std::string> prefix = std::nullopt;
    std::optional<std::string> suffix = std::nullopt;
    std::optional<ScreenRect> bounds = std::nullopt;

    static constexpr std::int64_t quoteContextLength = 30;
    bool operator==(const SelectionContext&) const = default;
};

struct SelectedText {
    std::string text; // exactly as read
    SelectionVia via = SelectionVia::ax;
    SelectionTarget target;
    SelectionContext context;
    bool operator==(const SelectedText&) const = default;
};

enum class SelectionRefusal { secureInput, secureField, excludedApp, ownApp, notTrusted };
std::string_view rawValue(SelectionRefusal refusal);

// The probe's answer: a usable text, nothing (with what context was found), or a refusal.
class SelectionProbeResult {
public:
    struct Nothing {
        std::optional<SelectionContext> context;
        bool operator==(const Nothing&) const = default;
    };

    static SelectionProbeResult text(SelectedText selected) {
        return SelectionProbeResult(std::move(selected));
    }
    static SelectionProbeResult nothing(std::optional<SelectionContext> context) {
        return SelectionProbeResult(Nothing{std::move(context)});
    }
    static SelectionProbeResult refused(SelectionRefusal refusal) {
        return SelectionProbeResult(refusal);
    }

    bool operator==(const SelectionProbeResult&) const = default;

    const SelectedText* selectedText() const { return std::get_if<SelectedText>(&m_value); }
    const Nothing* nothingValue() const { return std::get_if<Nothing>(&m_value); }
    std::optional<SelectionRefusal> refusal() const;

private:
    template <class T>
    explicit SelectionProbeResult(T value) : m_value(std::move(value)) {}
    std::variant<SelectedText, Nothing, SelectionRefusal> m_value;
};

// What to read. Excluded identifiers are kept lower-cased, so case never lets one through.
class SelectionProbeRequest {
public:
    SelectionProbeRequest(SelectionTarget target, bool allowsCopy,
                          const std::set<std::string>& excludedBundleIDs,
                          std::string ownBundleIdentifier);

    SelectionTarget target;
    bool allowsCopy;
    std::set<std::string> excludedBundleIDs;
    std::string ownBundleIdentifier;
};

// One accessibility read of a selection.
struct AXSelectionRead {
    bool focusedIsSecure = false;
    std::optional<std::string> text = std::nullopt;
    SelectionContext context;
    bool operator==(const AXSelectionRead&) const = default;
};

// The copy fallback's answer: copied text with the page it came from, or nothing.
struct SelectionCopyResult {
    struct Copied {
        std::string text;
        std::optional<std::string> sourceURL;
        bool operator==(const Copied&) const = default;
    };
    std::optional<Copied> copied; // none: nothing was copied
    bool operator==(const SelectionCopyResult&) const = default;
};

} // namespace vorn
