#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ContextPacket.hpp"

#include "VornCore/JSON/JSONValue.hpp"

#include <optional>
#include <set>
#include <vector>

namespace vorn {

class SourcePathPolicy;
struct ImageSource;

// Every consent scope a request needs: the method's own and those its parameters reach (a
// Library file, accessibility data, an attached device, a collection, Photos, drawing while
// recording), so the user is asked once for all of them. On the way the parameters are decoded
// and validated as the handler will, and every file path is checked against the source path
// policy, so a malformed request or a forbidden path fails before any prompt.
//
// Pure computations that read only the file system (to canonicalise paths); any thread.
namespace RequestScopes {

// The scopes in declaration order without repetitions. The first failure (decoding,
// validation, a path outside the allowed folders) is thrown unchanged; absent or null params
// decode as an empty object.
std::vector<ConsentScope> requiredScopes(AutomationMethod method,
                                         const std::optional<JSONValue>& params,
                                         const SourcePathPolicy& policy);

// Validates the source and gives what it needs: a path's scopes, and for a fresh capture
// ui_tree when it includes ax and device when it targets a device.
std::set<ConsentScope> sourceScopes(const ImageSource& source, const SourcePathPolicy& policy);

// {ui_tree} when the list holds ax.
std::set<ConsentScope> includeScopes(const std::optional<std::vector<ContextInclude>>& include);

// {ui_tree} when the source is a fresh capture and the markup document anchors an item to an
// accessibility element; only a fresh capture has elements to resolve.
std::set<ConsentScope> anchorScopes(const std::optional<JSONValue>& document,
                                    const ImageSource& source);

// Whether any object in the tree has a member "ax" whose value is an object.
bool containsAXAnchor(const JSONValue& value);

} // namespace RequestScopes

} // namespace vorn
