#pragma once

#include "VornCore/JSON/JSONValue.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vorn {

// One step of the document format: what a version added, and the check that a file tagged
// with an older version does not use it yet. The transform may change the object in place and
// throws a VornError to refuse it; it must be safe to call from any thread.
struct DocumentMigration {
    using Transform = std::function<void(JSONValue::Object&)>;

    int version = 0; // the version this step leads to
    std::string summary;
    Transform transform;

    static const DocumentMigration& v1();
    static const DocumentMigration& v2();
    static const DocumentMigration& v3();
    static const DocumentMigration& v4();
    static const DocumentMigration& v5();
};

// Brings the JSON object of an older document.json up to the current version, step by step,
// before the document is read. An immutable value; use it from any thread.
class DocumentMigrator {
public:
    // Needs a current version of at least 1 and exactly one step for each version from 1 to
    // it (a later step of the same version replaces an earlier one); anything else is a
    // programming error and throws internal_error.
    DocumentMigrator(int currentVersion, const std::vector<DocumentMigration>& migrations);

    // Versions 1 to 5 with the five steps of this build, built once on first use.
    static const DocumentMigrator& standard();

    int currentVersion() const { return m_currentVersion; }
    // The steps in ascending order of version.
    std::vector<DocumentMigration> migrations() const;

    // Runs the steps after the declared version in order and sets "schema" to the current tag.
    // A version below 1 or above the current one is unsupported_document_version; a step's
    // refusal (invalid_document) is passed on unchanged.
    JSONValue::Object migrate(JSONValue::Object object, long long declaredVersion) const;

private:
    int m_currentVersion;
    std::map<int, DocumentMigration> m_steps;
};

} // namespace vorn
