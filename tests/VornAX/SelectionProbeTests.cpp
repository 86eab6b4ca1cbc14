#include "VornAX/SelectionProbe.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <atomic>

namespace vorn {
namespace {

class FakeSelectionSource final : public AXSelectionSource {
public:
    bool trusted = true;
    mutable std::vector<bool> secureInputAnswers{false}; // answered in turn; the last repeats
    AXSelectionRead answer;
    mutable std::atomic<int> reads = 0;

    bool isTrusted() const override { return trusted; }
    bool secureInputEnabled() const override {
        const bool value = secureInputAnswers.front();
        if (secureInputAnswers.size() > 1) secureInputAnswers.erase(secureInputAnswers.begin());
        return value;
    }
    asio::awaitable<AXSelectionRead> readSelection(std::int32_t) const override {
        ++reads;
        co_return answer;
    }
};

class FakeCopier final : public SelectionCopying {
public:
    SelectionCopyResult answer;
    mutable std::atomic<int> copies = 0;
    asio::awaitable<SelectionCopyResult> copySelection() const override {
        ++copies;
        co_return answer;
    }
};

const SelectionContext readContext{.windowTitle = "Doc",
                                   .webTitle = "Page",
                                   .url = "https://a.example/page",
                                   .prefix = "before",
                                   .suffix = "after",
                                   .bounds = ScreenRect{1, 2, 3, 4}};

class SelectionProbeTest : public ::testing::Test {
protected:
    SelectionProbeResult read(SelectionProbeRequest request, bool withCopier = true) {
        LiveSelectionProbe probe(source, withCopier ? copier : nullptr);
        return platform::blockingWait(pool.executor(), probe.read(std::move(request)));
    }
    static SelectionProbeRequest request(std::optional<std::string> bundle, bool allowsCopy = false,
                                         std::set<std::string> excluded = {}) {
        return SelectionProbeRequest(
            SelectionTarget{.processID = 42, .bundleIdentifier = std::move(bundle)}, allowsCopy,
            excluded, "com.kivvo.Studio");
    }

    platform::WorkPool pool{1};
    std::shared_ptr<FakeSelectionSource> source = std::make_shared<FakeSelectionSource>();
    std::shared_ptr<FakeCopier> copier = std::make_shared<FakeCopier>();
};

TEST_F(SelectionProbeTest, RefusesBeforeReadingAnything) {
    struct Case {
        const char* name;
        std::optional<std::string> bundle;
        std::set<std::string> excluded;
        bool secureInput;
        bool trusted;
        SelectionRefusal refusal;
    };
    const Case cases[] = {
        {"own app in other case", "COM.kivvo.studio", {}, false, true, SelectionRefusal::ownApp},
        {"excluded in mixed case",
         "org.Example.Mail",
         {"ORG.example.mail"},
         false,
         true,
         SelectionRefusal::excludedApp},
        {"secure input beats trust",
         "org.example.app",
         {},
         true,
         false,
         SelectionRefusal::secureInput},
        {"not trusted", "org.example.app", {}, false, false, SelectionRefusal::notTrusted},
        {"no bundle, not trusted",
         std::nullopt,
         {"org.example.app"},
         false,
         false,
         SelectionRefusal::notTrusted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->trusted = c.trusted;
        source->secureInputAnswers = {c.secureInput};
        EXPECT_EQ(read(request(c.bundle, true, c.excluded)).refusal(), c.refusal);
    }
    EXPECT_EQ(source->reads, 0);
    EXPECT_EQ(copier->copies, 0);
}

TEST_F(SelectionProbeTest, ReturnsAccessibilityTextAsReadWithItsContext) {
    source->answer = {.text = "  the quote \n", .context = readContext};
    const auto result = read(request("org.example.app", true));
    ASSERT_NE(result.selectedText(), nullptr);
    EXPECT_EQ(*result.selectedText(),
              (SelectedText{"  the quote \n", SelectionVia::ax,
                            SelectionTarget{42, "org.example.app"}, readContext}));
    EXPECT_EQ(copier->copies, 0);
}

TEST_F(SelectionProbeTest, ASecureFieldIsRefusedWithoutCopying) {
    source->answer = {.focusedIsSecure = true, .text = "secret", .context = readContext};
    EXPECT_EQ(read(request(std::nullopt, true)).refusal(), SelectionRefusal::secureField);
    EXPECT_EQ(copier->copies, 0);
}

TEST_F(SelectionProbeTest, FallsBackToCopyingOnlyWhereAllowed) {
    source->answer = {.text = " \n ", .context = readContext};
    copier->answer.copied = SelectionCopyResult::Copied{"copied words", "https://b.example/other"};
    SelectionContext copiedContext = readContext;
    copiedContext.url = "https://b.example/other";

    EXPECT_EQ(read(request(std::nullopt, false)), SelectionProbeResult::nothing(readContext));
    EXPECT_EQ(read(request(std::nullopt, true), false), SelectionProbeResult::nothing(readContext));
    EXPECT_EQ(copier->copies, 0);
    const auto copied = read(request(std::nullopt, true));
    ASSERT_NE(copied.selectedText(), nullptr);
    EXPECT_EQ(copied.selectedText()->via, SelectionVia::copy);
    EXPECT_EQ(copied.selectedText()->context, copiedContext);

    copier->answer.copied = SelectionCopyResult::Copied{" \n", "https://b.example/other"};
    EXPECT_EQ(read(request(std::nullopt, true)), SelectionProbeResult::nothing(readContext));

    copier->answer.copied = SelectionCopyResult::Copied{"words", std::nullopt};
    EXPECT_EQ(read(request(std::nullopt, true)).selectedText()->context.url, readContext.url);
}

TEST_F(SelectionProbeTest, SecureInputTurningOnBeforeTheCopyRefuses) {
    source->answer = {.context = readContext};
    source->secureInputAnswers = {false, true};
    copier->answer.copied = SelectionCopyResult::Copied{"words", std::nullopt};
    EXPECT_EQ(read(request(std::nullopt, true)).refusal(), SelectionRefusal::secureInput);
    EXPECT_EQ(copier->copies, 0);
}

TEST(SelectionModelTest, RawValuesAndTheirJSON) {
    EXPECT_EQ(nlohmann::ordered_json(SelectionVia::review), "review");
    EXPECT_EQ(nlohmann::ordered_json("agent").get<SelectionVia>(), SelectionVia::agent);
    try {
        (void)nlohmann::ordered_json("paste").get<SelectionVia>();
        ADD_FAILURE() << "decoded an unknown selection source";
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        EXPECT_EQ(error.message(), "unknown selection source \"paste\"");
    }
    EXPECT_EQ(rawValue(SelectionRefusal::secureInput), "secure_input");
    EXPECT_EQ(rawValue(SelectionRefusal::notTrusted), "not_trusted");
    EXPECT_TRUE(LiveSelectionProbe::hasText(" a "));
    EXPECT_FALSE(LiveSelectionProbe::hasText(" \n\t\u2029"));
    EXPECT_FALSE(LiveSelectionProbe::hasText(""));
    const SelectionProbeRequest request({1, "x"}, false, {"A.b", "a.B"}, "own");
    EXPECT_EQ(request.excludedBundleIDs, std::set<std::string>{"a.b"});
}

} // namespace
} // namespace vorn
