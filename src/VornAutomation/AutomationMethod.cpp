#include "VornAutomation/AutomationMethod.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

struct ScopeRow {
    ConsentScope scope;
    std::string_view rawValue;
    std::string_view activity;
};

constexpr std::array<ScopeRow, 12> scopeRows{{
    {ConsentScope::capture, "capture", "capture your screen"},
    {ConsentScope::uiTree, "ui_tree", "read other apps' windows"},
    {ConsentScope::record, "record", "record your screen"},
    {ConsentScope::library, "library", "search your past captures"},
    {ConsentScope::collections, "collections", "organize your Library collections"},
    {ConsentScope::photos, "photos", "add captures to your Photos library"},
    {ConsentScope::clipboard, "clipboard", "read your clipboard history"},
    {ConsentScope::clipboardWrite, "clipboard_write", "put things on your clipboard"},
    {ConsentScope::markupThemes, "markup_themes", "save and change your markup themes"},
    {ConsentScope::screenDraw, "screen_draw", "draw on your screen"},
    {ConsentScope::share, "share", "share captures as links in your own storage"},
    {ConsentScope::device, "device", "see and record your connected iPhone or iPad"},
}};

struct MethodRow {
    AutomationMethod method;
    std::string_view rawValue;
    std::optional<ConsentScope> scope;
    bool isAgentTool;
};

// One row per method in declaration order, so a row's index is its case's value.
constexpr std::array<MethodRow, 62> methodRows{{
    {AutomationMethod::hello, "hello", std::nullopt, false},
    {AutomationMethod::listDisplays, "list_displays", std::nullopt, true},
    {AutomationMethod::listWindows, "list_windows", ConsentScope::capture, true},
    {AutomationMethod::capture, "capture", ConsentScope::capture, true},
    {AutomationMethod::ocr, "ocr", ConsentScope::capture, true},
    {AutomationMethod::uiTree, "ui_tree", ConsentScope::uiTree, true},
    {AutomationMethod::annotate, "annotate", ConsentScope::capture, true},
    {AutomationMethod::redact, "redact", ConsentScope::capture, true},
    {AutomationMethod::requestUserCapture, "request_user_capture", ConsentScope::capture, true},
    {AutomationMethod::requestReview, "request_review", ConsentScope::capture, true},
    {AutomationMethod::recordStart, "record_start", ConsentScope::record, true},
    {AutomationMethod::recordStop, "record_stop", ConsentScope::record, true},
    {AutomationMethod::librarySearch, "library_search", ConsentScope::library, true},
    {AutomationMethod::libraryGet, "library_get", ConsentScope::library, true},
    {AutomationMethod::libraryFind, "library_find", ConsentScope::library, true},
    {AutomationMethod::captureScrolling, "capture_scrolling", ConsentScope::capture, true},
    {AutomationMethod::collectionList, "collection_list", ConsentScope::library, true},
    {AutomationMethod::collectionGet, "collection_get", ConsentScope::library, true},
    {AutomationMethod::collectionCreate, "collection_create", ConsentScope::collections, true},
    {AutomationMethod::collectionUpdate, "collection_update", ConsentScope::collections, true},
    {AutomationMethod::collectionExport, "collection_export", ConsentScope::library, true},
    {AutomationMethod::diagnostics, "diagnostics", std::nullopt, false},
    {AutomationMethod::targetGet, "target_get", ConsentScope::capture, true},
    {AutomationMethod::targetCheck, "target_check", ConsentScope::capture, true},
    {AutomationMethod::compare, "compare", ConsentScope::capture, true},
    {AutomationMethod::combine, "combine", ConsentScope::capture, true},
    {AutomationMethod::convert, "convert", ConsentScope::capture, true},
    {AutomationMethod::simplify, "simplify", ConsentScope::capture, true},
    {AutomationMethod::clipboardHistory, "clipboard_history", ConsentScope::clipboard, true},
    {AutomationMethod::clipboardGet, "clipboard_get", ConsentScope::clipboard, true},
    {AutomationMethod::clipboardSet, "clipboard_set", ConsentScope::clipboardWrite, true},
    {AutomationMethod::articleCapture, "article_capture", ConsentScope::capture, true},
    {AutomationMethod::articleGet, "article_get", ConsentScope::library, true},
    {AutomationMethod::articleExport, "article_export", ConsentScope::library, true},
    {AutomationMethod::clipboardKeep, "clipboard_keep", ConsentScope::clipboardWrite, true},
    {AutomationMethod::pinboardList, "pinboard_list", ConsentScope::clipboard, true},
    {AutomationMethod::pinboardGet, "pinboard_get", ConsentScope::clipboard, true},
    {AutomationMethod::pinboardAdd, "pinboard_add", ConsentScope::clipboardWrite, true},
    {AutomationMethod::pinboardRemove, "pinboard_remove", ConsentScope::clipboardWrite, true},
    {AutomationMethod::markupThemeList, "markup_theme_list", std::nullopt, true},
    {AutomationMethod::markupThemeGet, "markup_theme_get", std::nullopt, true},
    {AutomationMethod::markupThemeCreate, "markup_theme_create", ConsentScope::markupThemes, true},
    {AutomationMethod::markupThemeUpdate, "markup_theme_update", ConsentScope::markupThemes, true},
    {AutomationMethod::markupThemeDelete, "markup_theme_delete", ConsentScope::markupThemes, true},
    {AutomationMethod::markupThemeSetDefault, "markup_theme_set_default",
     ConsentScope::markupThemes, true},
    {AutomationMethod::markupThemeApply, "markup_theme_apply", ConsentScope::capture, true},
    {AutomationMethod::markupThemeImport, "markup_theme_import", ConsentScope::markupThemes, true},
    {AutomationMethod::markupThemeExport, "markup_theme_export", ConsentScope::markupThemes, true},
    {AutomationMethod::markupThemeFromImage, "markup_theme_from_image", ConsentScope::capture,
     true},
    {AutomationMethod::inspectColor, "inspect_color", ConsentScope::capture, true},
    {AutomationMethod::checkContrast, "check_contrast", ConsentScope::capture, true},
    {AutomationMethod::measure, "measure", ConsentScope::capture, true},
    {AutomationMethod::screenDraw, "screen_draw", ConsentScope::screenDraw, true},
    {AutomationMethod::shareLink, "share_link", ConsentScope::share, true},
    {AutomationMethod::redactBatch, "redact_batch", ConsentScope::capture, true},
    {AutomationMethod::beautify, "beautify", ConsentScope::capture, true},
    {AutomationMethod::beautifyLooksList, "beautify_looks_list", std::nullopt, true},
    {AutomationMethod::highlightCapture, "highlight_capture", ConsentScope::capture, true},
    {AutomationMethod::highlightsList, "highlights_list", ConsentScope::library, true},
    {AutomationMethod::highlightAdd, "highlight_add", ConsentScope::library, true},
    {AutomationMethod::listDevices, "list_devices", ConsentScope::device, true},
    {AutomationMethod::removeBackground, "remove_background", ConsentScope::capture, true},
}};

constexpr bool rowsFollowDeclarationOrder() {
    for (std::size_t i = 0; i < methodRows.size(); ++i)
        if (static_cast<std::size_t>(methodRows[i].method) != i) return false;
    for (std::size_t i = 0; i < scopeRows.size(); ++i)
        if (static_cast<std::size_t>(scopeRows[i].scope) != i) return false;
    return true;
}
static_assert(rowsFollowDeclarationOrder());

constexpr auto scopeCases = [] {
    std::array<ConsentScope, scopeRows.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = scopeRows[i].scope;
    return out;
}();

constexpr auto methodCases = [] {
    std::array<AutomationMethod, methodRows.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = methodRows[i].method;
    return out;
}();

const ScopeRow& row(ConsentScope scope) { return scopeRows[static_cast<std::size_t>(scope)]; }
const MethodRow& row(AutomationMethod method) {
    return methodRows[static_cast<std::size_t>(method)];
}

} // namespace

std::string_view rawValue(ConsentScope scope) { return row(scope).rawValue; }

std::optional<ConsentScope> consentScopeFromRawValue(std::string_view raw) {
    for (const auto& candidate : scopeRows)
        if (candidate.rawValue == raw) return candidate.scope;
    return std::nullopt;
}

std::string_view activityDescription(ConsentScope scope) { return row(scope).activity; }

std::span<const ConsentScope> allConsentScopes() { return scopeCases; }

std::string_view rawValue(AutomationMethod method) { return row(method).rawValue; }

std::optional<AutomationMethod> automationMethodFromRawValue(std::string_view raw) {
    for (const auto& candidate : methodRows)
        if (candidate.rawValue == raw) return candidate.method;
    return std::nullopt;
}

std::optional<ConsentScope> requiredScope(AutomationMethod method) { return row(method).scope; }

bool isAgentTool(AutomationMethod method) { return row(method).isAgentTool; }

std::span<const AutomationMethod> allAutomationMethods() { return methodCases; }

ConsentScope JSONDecoding<ConsentScope>::fromJSON(const JSONReader& in) {
    const auto raw = in.as<std::string>();
    const auto scope = consentScopeFromRawValue(raw);
    if (!scope) in.failHere("has an unknown value \"" + raw + "\"");
    return *scope;
}

nlohmann::ordered_json JSONEncoding<ConsentScope>::toJSON(ConsentScope scope) {
    return std::string(rawValue(scope));
}

AutomationMethod JSONDecoding<AutomationMethod>::fromJSON(const JSONReader& in) {
    const auto raw = in.as<std::string>();
    const auto method = automationMethodFromRawValue(raw);
    if (!method) in.failHere("has an unknown value \"" + raw + "\"");
    return *method;
}

nlohmann::ordered_json JSONEncoding<AutomationMethod>::toJSON(AutomationMethod method) {
    return std::string(rawValue(method));
}

} // namespace vorn
