#pragma once

#include "VornAX/AXDeadline.hpp"
#include "VornAX/AXGuidance.hpp"
#include "VornAX/ArticleAXReading.hpp"
#include "VornAX/ArticleAXWalker.hpp"
#include "VornAX/ArticleParagraphWalk.hpp"

#include <asio/awaitable.hpp>

#include <algorithm>
#include <chrono>
#include <functional>

namespace vorn {

// An article source that can also find windows and pause: what one whole read needs besides the
// element reads. `windowElement` throws VornError; `pause` waits without holding its thread;
// `textMarkers` makes the paragraph walk's source for a page (with the page's text and the
// read's deadline).
template <class Source>
concept ArticleReadSource = ArticleElementSource<Source> &&
    requires(const Source& source, const WindowInfo& window,
             const typename Source::Element& element, const std::optional<std::string>& text,
             std::function<bool()> deadlinePassed, double seconds) {
    { source.isTrusted() } -> std::same_as<bool>;
    { source.windowElement(window) } -> std::same_as<typename Source::Element>;
    { source.pause(seconds) } -> std::same_as<asio::awaitable<void>>;
    { source.textMarkers(element, text, deadlinePassed) } -> TextMarkerSource;
};

// What one read answers, with the node count for the log.
struct ArticleAXReadOutcome {
    std::optional<ArticleAXSnapshot> snapshot;
    std::int64_t nodes = 0;
};

// One read from the trust test to the finished snapshot. The element reads block the thread the
// read runs on; the pauses between them do not. The deadline and the messaging time-out bound
// every wait. `options` must already be clamped; `source` must outlive the read.
template <ArticleReadSource Source>
asio::awaitable<ArticleAXReadOutcome>
readArticle(const Source& source, WindowInfo window, std::optional<ScreenRect> area,
            ArticleAXReadOptions options, ArticleParagraphsWanted needsParagraphs) {
    using Engine = ArticleAXSnapshot::Engine;
    using Kind = ArticleAXSnapshot::Kind;
    if (!source.isTrusted()) throw AXGuidance::notTrusted();
    const auto start = AXDeadline::now();
    const AXDeadline deadline = AXDeadline::after(options.timeBudget);
    const std::function<bool()> deadlinePassed = [deadline] { return deadline.hasPassed(); };
    ArticleAXWalker<Source> walker(source, options, deadlinePassed);
    ArticleAXReadOutcome outcome;

    const std::optional<Engine> bundleEngine =
        ArticleAXSnapshot::engineFor(window.bundleIdentifier);
    const auto element = source.windowElement(window);
    const ScreenRect covering = area.value_or(window.frame);
    auto found = walker.findContent(element, covering);

    // Chromium and web-runtime applications fill their page tree only once asked; give them a
    // while, bounded by the fill wait and the deadline.
    if (bundleEngine == Engine::chromium || bundleEngine == Engine::electron) {
        const auto isFilled = [&](const auto& candidate) {
            return candidate &&
                   (candidate->kind == Kind::textArea || walker.hasChildren(candidate->element));
        };
        if (!isFilled(found)) {
            const auto waitEnd =
                std::min(AXDeadline::after(options.fillWait).end(), deadline.end());
            while (AXDeadline::now() < waitEnd) {
                co_await source.pause(0.1);
                found = walker.findContent(element, covering);
                if (isFilled(found)) break;
            }
        }
    }
    if (!found || deadline.hasPassed()) co_return outcome;

    Engine engine = Engine::appKit;
    if (bundleEngine)
        engine = *bundleEngine;
    else if (found->kind == Kind::webArea)
        engine = walker.engineOf(found->element);

    // Text views scroll inside the window: an area much smaller than the visible part shows only
    // a piece of the text.
    if (area && (engine == Engine::electron || engine == Engine::appKit) && found->frame) {
        const ScreenRect& frame = *found->frame;
        const double width = std::min(frame.maxX(), window.frame.maxX()) -
                             std::max(frame.minX(), window.frame.minX());
        const double height = std::min(frame.maxY(), window.frame.maxY()) -
                              std::max(frame.minY(), window.frame.minY());
        const double visible = width > 0 && height > 0 ? width * height : 0;
        if (visible > 0 && area->width * area->height < visible / 2) co_return outcome;
    }

    ArticleAXSnapshot snapshot{.kind = found->kind,
                               .engine = engine,
                               .bundleID = window.bundleIdentifier,
                               .windowTitle = window.title,
                               .root = {}};
    if (found->kind == Kind::textArea) {
        snapshot.root = walker.textArea(found->element);
    } else {
        const auto text = walker.documentText(found->element);
        walker.readsParagraphMarkers = engine == Engine::webkit && !text;
        snapshot.root = walker.load(found->element, 0);
        snapshot.url = snapshot.root.url;
        snapshot.documentText = text;
        snapshot.truncated = walker.truncated();
        if (!walker.truncated() && needsParagraphs && needsParagraphs(snapshot)) {
            const auto markers = source.textMarkers(found->element, text, deadlinePassed);
            auto result = ArticleParagraphWalk::read(markers, engine, options.maxParagraphs);
            snapshot.paragraphs = std::move(result.paragraphs);
            snapshot.truncated = snapshot.truncated || result.truncated;
        }
    }
    const auto elapsed = AXDeadline::now() - start;
    snapshot.milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
    outcome.nodes = walker.nodes();
    outcome.snapshot = std::move(snapshot);
    co_return outcome;
}

} // namespace vorn
