#include "VornAutomation/RequestScopes.hpp"

#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/SourcePathPolicy.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolder;
using enum ConsentScope;

// The allowed folder holds a Library folder; the home folder lies outside both.
class RequestScopesTest : public ::testing::Test {
protected:
    void SetUp() override {
        allowed = fs::canonical(temporary.path()) / "allowed";
        fs::create_directories(allowed / "Library");
        policy = SourcePathPolicy{.allowedRoots = std::vector<fs::path>{allowed},
                                  .libraryRoots = {allowed / "Library"}};
    }

    // $A stands for the allowed folder, $H for a folder outside it.
    std::string expand(std::string text) const {
        for (const auto& [token, value] :
             {std::pair{std::string("$A"), allowed.string()},
              std::pair{std::string("$H"), (temporary.path() / "home").string()}}) {
            for (auto at = text.find(token); at != std::string::npos; at = text.find(token))
                text.replace(at, token.size(), value);
        }
        return text;
    }

    std::vector<ConsentScope> scopes(AutomationMethod method, const std::string& params) const {
        std::optional<JSONValue> value;
        if (!params.empty()) value = WireCoding::decode<JSONValue>(expand(params));
        return RequestScopes::requiredScopes(method, value, policy);
    }

    TemporaryFolder temporary;
    fs::path allowed;
    SourcePathPolicy policy;
};

TEST_F(RequestScopesTest, CollectsEveryScopeARequestNeedsInDeclarationOrder) {
    struct Case {
        AutomationMethod method;
        std::string params;
        std::vector<ConsentScope> scopes;
    };
    const Case cases[] = {
        {AutomationMethod::hello, "", {}},
        {AutomationMethod::diagnostics, R"({"anything":1})", {}},
        {AutomationMethod::listDevices, "", {device}},
        {AutomationMethod::listWindows, "", {capture}},
        {AutomationMethod::collectionCreate, "", {collections}},
        {AutomationMethod::capture,
         R"({"target":"device","include":["ocr","ax"],"saveToPhotos":true})",
         {capture, uiTree, photos, device}},
        {AutomationMethod::capture,
         R"({"target":"device","include":["ocr","ax"],"saveToPhotos":false})",
         {capture, uiTree, device}},
        {AutomationMethod::capture,
         R"({"target":"display","collectionID":"c"})",
         {capture, collections}},
        {AutomationMethod::ocr, R"({"source":{"path":"$A/Library/x.png"}})", {capture, library}},
        {AutomationMethod::ocr, R"({"source":{"path":"$A/x.png"}})", {capture}},
        {AutomationMethod::ocr, R"({"source":{"captureID":"capture-1"}})", {capture}},
        {AutomationMethod::ocr, R"({"source":{"capture":{"target":"device"}}})", {capture, device}},
        {AutomationMethod::redact,
         R"({"source":{"capture":{"target":"display","include":["ax"]}}})",
         {capture, uiTree}},
        {AutomationMethod::recordStart, R"({"target":42})", {record}},
        {AutomationMethod::recordStart,
         R"({"target":"device","draw":true})",
         {record, screenDraw, device}},
        {AutomationMethod::requestUserCapture, R"({"include":["ax"]})", {capture, uiTree}},
        {AutomationMethod::captureScrolling,
         R"({"target":"display","collectionID":"c"})",
         {capture, collections}},
        {AutomationMethod::annotate,
         R"({"source":{"capture":{"target":"display"}},"document":{"items":[{"anchor":{"ax":{"role":"button"}}}]}})",
         {capture, uiTree}},
        {AutomationMethod::annotate,
         R"({"source":{"path":"$A/x.png"},"document":{"items":[{"anchor":{"ax":{"role":"button"}}}]}})",
         {capture}},
        {AutomationMethod::annotate,
         R"({"source":{"captureID":"c-1"},"document":{"items":[{"anchor":{"ax":{"role":"b"}}}]}})",
         {capture}},
        {AutomationMethod::annotate,
         R"({"source":{"capture":{"target":"display"}},"document":{"items":[{"anchor":{"ax":"button"}}]}})",
         {capture}},
        {AutomationMethod::annotate,
         R"({"source":{"captureID":"c-1"},"document":{},"insert":[{"path":"$A/Library/logo.png"}]})",
         {capture, library}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.method)) + " " + c.params);
        try {
            EXPECT_EQ(scopes(c.method, c.params), c.scopes);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST_F(RequestScopesTest, RefusesBadParamsAndForbiddenPathsBeforeAnyPrompt) {
    const std::string outside = "source.path must be inside " + ProductIdentity::name() +
                                "'s agent captures or a temporary directory";
    struct Case {
        AutomationMethod method;
        std::string params;
        std::string code;
        std::string message;
    };
    const Case cases[] = {
        {AutomationMethod::ocr, R"({"source":{"path":"$H/x.png"}})", "permission_denied", outside},
        {AutomationMethod::ocr, R"({"source":{"path":"tmp/x.png"}})", "invalid_argument",
         "source.path must be an absolute path"},
        {AutomationMethod::ocr, R"({"source":{}})", "invalid_argument",
         "source needs path, capture or captureID"},
        {AutomationMethod::annotate,
         R"({"source":{"captureID":"c-1"},"document":{},"insert":[{"path":"$H/logo.png"}]})",
         "permission_denied", outside},
        {AutomationMethod::capture, R"({"target":"nowhere"})", "invalid_argument", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.method)) + " " + c.params);
        try {
            scopes(c.method, c.params);
            ADD_FAILURE() << "no error";
        } catch (const VornError& error) {
            EXPECT_EQ(error.code().rawValue(), c.code) << error.message();
            if (!c.message.empty()) {
                EXPECT_EQ(error.message(), c.message);
            }
        } catch (const std::exception& error) {
            // Decoding faults come from the JSON layer; the protocol maps them to its own code.
            EXPECT_TRUE(c.message.empty()) << error.what();
        }
    }
}

TEST(RequestScopesAnchorTest, FindsAnAXObjectAtAnyDepth) {
    auto json = [](const char* text) { return WireCoding::decode<JSONValue>(text); };
    EXPECT_TRUE(RequestScopes::containsAXAnchor(json(R"([1,{"a":[{"ax":{}}]}])")));
    EXPECT_FALSE(RequestScopes::containsAXAnchor(json(R"({"ax":"text","b":[null,true,2]})")));
    EXPECT_FALSE(RequestScopes::containsAXAnchor(json(R"("ax")")));
}

} // namespace
} // namespace vorn
