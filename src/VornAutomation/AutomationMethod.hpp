#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace vorn {

class JSONReader;

// What a client must hold before a method runs. The declaration order is the scopes' order:
// sorting a set of scopes lists them this way.
enum class ConsentScope {
    capture,
    uiTree,
    record,
    library,
    collections,
    photos,
    clipboard,
    clipboardWrite,
    markupThemes,
    screenDraw,
    share,
    device,
};

// The protocol's fixed catalogue of methods, in declaration order.
enum class AutomationMethod {
    hello,
    listDisplays,
    listWindows,
    capture,
    ocr,
    uiTree,
    annotate,
    redact,
    requestUserCapture,
    requestReview,
    recordStart,
    recordStop,
    librarySearch,
    libraryGet,
    libraryFind,
    captureScrolling,
    collectionList,
    collectionGet,
    collectionCreate,
    collectionUpdate,
    collectionExport,
    diagnostics,
    targetGet,
    targetCheck,
    compare,
    combine,
    convert,
    simplify,
    clipboardHistory,
    clipboardGet,
    clipboardSet,
    articleCapture,
    articleGet,
    articleExport,
    clipboardKeep,
    pinboardList,
    pinboardGet,
    pinboardAdd,
    pinboardRemove,
    markupThemeList,
    markupThemeGet,
    markupThemeCreate,
    markupThemeUpdate,
    markupThemeDelete,
    markupThemeSetDefault,
    markupThemeApply,
    markupThemeImport,
    markupThemeExport,
    markupThemeFromImage,
    inspectColor,
    checkContrast,
    measure,
    screenDraw,
    shareLink,
    redactBatch,
    beautify,
    beautifyLooksList,
    highlightCapture,
    highlightsList,
    highlightAdd,
    listDevices,
    removeBackground,
};

// Wire names are matched exactly: no case folding, no trimming, no aliases.
std::string_view rawValue(ConsentScope scope);
std::optional<ConsentScope> consentScopeFromRawValue(std::string_view raw);
// A short verb phrase for the messages a client shows while it waits ("capture your screen").
std::string_view activityDescription(ConsentScope scope);
std::span<const ConsentScope> allConsentScopes();

std::string_view rawValue(AutomationMethod method);
std::optional<AutomationMethod> automationMethodFromRawValue(std::string_view raw);
// The one scope the method itself needs; none for methods that need no consent.
std::optional<ConsentScope> requiredScope(AutomationMethod method);
// Every method but hello and diagnostics.
bool isAgentTool(AutomationMethod method);
std::span<const AutomationMethod> allAutomationMethods();

// The method names of the protocol's notifications.
namespace AutomationNotificationName {
inline constexpr std::string_view progress = "progress";
inline constexpr std::string_view cancel = "cancel";
inline constexpr std::string_view consentPending = "consent_pending";
inline constexpr std::string_view consentResolved = "consent_resolved";
} // namespace AutomationNotificationName

template <>
struct JSONDecoding<ConsentScope> {
    static ConsentScope fromJSON(const JSONReader& in);
};
template <>
struct JSONEncoding<ConsentScope> {
    static nlohmann::ordered_json toJSON(ConsentScope scope);
};
template <>
struct JSONDecoding<AutomationMethod> {
    static AutomationMethod fromJSON(const JSONReader& in);
};
template <>
struct JSONEncoding<AutomationMethod> {
    static nlohmann::ordered_json toJSON(AutomationMethod method);
};

} // namespace vorn
