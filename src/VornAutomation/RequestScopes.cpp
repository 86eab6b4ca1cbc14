#include "VornAutomation/RequestScopes.hpp"

#include "VornAutomation/AnnotateParams.hpp"
#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/CaptureScrollingParams.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/OCRMessages.hpp"
#include "VornAutomation/RecordingMessages.hpp"
#include "VornAutomation/RedactMessages.hpp"
#include "VornAutomation/RequestReviewMessages.hpp"
#include "VornAutomation/RequestUserCaptureParams.hpp"
#include "VornAutomation/SourcePathPolicy.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <algorithm>

namespace vorn::RequestScopes {
namespace {

template <class Params>
Params decoded(const std::optional<JSONValue>& params) {
    if (!params || params->kind() == JSONValue::Kind::null)
        return WireCoding::decodeValue<Params>(JSONValue(JSONValue::Object{}));
    return WireCoding::decodeValue<Params>(*params);
}

void add(std::set<ConsentScope>& into, const std::set<ConsentScope>& scopes) {
    into.insert(scopes.begin(), scopes.end());
}

bool contains(const std::optional<std::vector<ContextInclude>>& include, ContextInclude value) {
    return include && std::find(include->begin(), include->end(), value) != include->end();
}

} // namespace

std::set<ConsentScope> includeScopes(const std::optional<std::vector<ContextInclude>>& include) {
    if (contains(include, ContextInclude::ax)) return {ConsentScope::uiTree};
    return {};
}

bool containsAXAnchor(const JSONValue& value) {
    if (const auto* array = value.arrayValue())
        return std::any_of(array->begin(), array->end(), containsAXAnchor);
    if (const auto* object = value.objectValue()) {
        if (const auto ax = object->find("ax");
            ax != object->end() && ax->second.kind() == JSONValue::Kind::object)
            return true;
        return std::any_of(object->begin(), object->end(),
                           [](const auto& member) { return containsAXAnchor(member.second); });
    }
    return false;
}

std::set<ConsentScope> anchorScopes(const std::optional<JSONValue>& document,
                                    const ImageSource& source) {
    if (!source.capture || !document || !containsAXAnchor(*document)) return {};
    return {ConsentScope::uiTree};
}

std::set<ConsentScope> sourceScopes(const ImageSource& source, const SourcePathPolicy& policy) {
    source.validate();
    if (source.path) return policy.scopes(*source.path);
    std::set<ConsentScope> scopes;
    if (source.capture) {
        // Its collectionID and saveToPhotos count only for the capture method itself.
        add(scopes, includeScopes(source.capture->include));
        if (source.capture->target == CaptureTargetKind::device)
            scopes.insert(ConsentScope::device);
    }
    return scopes;
}

std::vector<ConsentScope> requiredScopes(AutomationMethod method,
                                         const std::optional<JSONValue>& params,
                                         const SourcePathPolicy& policy) {
    std::set<ConsentScope> scopes;
    if (const auto own = requiredScope(method)) scopes.insert(*own);
    switch (method) {
    case AutomationMethod::capture: {
        const auto p = decoded<CaptureParams>(params);
        add(scopes, includeScopes(p.include));
        if (p.collectionID) scopes.insert(ConsentScope::collections);
        if (p.saveToPhotos.value_or(false)) scopes.insert(ConsentScope::photos);
        if (p.target == CaptureTargetKind::device) scopes.insert(ConsentScope::device);
        break;
    }
    case AutomationMethod::ocr:
        add(scopes, sourceScopes(decoded<OCRParams>(params).source, policy));
        break;
    case AutomationMethod::annotate: {
        const auto p = decoded<AnnotateParams>(params);
        add(scopes, sourceScopes(p.source, policy));
        add(scopes, anchorScopes(p.document, p.source));
        // Inserted images are files the agent names, checked like any source path.
        for (const auto& insert : p.insert.value_or(std::vector<AnnotateInsert>{}))
            add(scopes, sourceScopes(ImageSource::file(insert.path), policy));
        break;
    }
    case AutomationMethod::redact:
        add(scopes, sourceScopes(decoded<RedactParams>(params).source, policy));
        break;
    case AutomationMethod::requestUserCapture:
        add(scopes, includeScopes(decoded<RequestUserCaptureParams>(params).include));
        break;
    case AutomationMethod::requestReview: {
        const auto p = decoded<RequestReviewParams>(params);
        p.validate();
        add(scopes, sourceScopes(p.source, policy));
        add(scopes, anchorScopes(p.document, p.source));
        break;
    }
    case AutomationMethod::recordStart: {
        // Its decoding errors belong to its handler, which words them for recording.
        std::optional<RecordStartParams> p;
        try {
            p = decoded<RecordStartParams>(params);
        } catch (const std::exception&) {
            break;
        }
        if (p->draw.value_or(false)) scopes.insert(ConsentScope::screenDraw);
        if (p->target == CaptureTargetKind::device) scopes.insert(ConsentScope::device);
        break;
    }
    case AutomationMethod::captureScrolling:
        if (decoded<CaptureScrollingParams>(params).collectionID)
            scopes.insert(ConsentScope::collections);
        break;
    default:
        break;
    }
    return {scopes.begin(), scopes.end()};
}

} // namespace vorn::RequestScopes
