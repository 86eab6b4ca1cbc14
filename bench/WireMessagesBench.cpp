// Encoding and decoding the two largest core results, a ui_tree of 10,000 nodes and a
// library_search page of 1,000 hits, beside a bare parse and dump of the same text, which is
// the floor any JSON message coding on this library pays. Goal: at most 1.5 times the bare time.
#include "VornAutomation/LibraryMessages.hpp"
#include "VornAutomation/UITreeMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace {

using namespace vorn;

// A window of 100 groups of 99 buttons each: 10,000 nodes.
UITreeResult uiTree() {
    UINode root{.role = "AXWindow", .title = "Editor"};
    for (int group = 0; group < 100; ++group) {
        UINode node{.role = "AXGroup", .identifier = "group-" + std::to_string(group)};
        for (int button = 0; button < 99; ++button)
            node.children.push_back(
                UINode{.role = "AXButton",
                       .title = "Button " + std::to_string(button),
                       .frame = ScreenRect{double(button) * 20, double(group) * 10, 18, 8},
                       .isEnabled = true,
                       .actions = std::vector<std::string>{"AXPress"}});
        root.children.push_back(std::move(node));
    }
    return {.root = std::move(root), .truncated = false};
}

LibrarySearchResult librarySearch() {
    LibrarySearchResult result{.totalMatches = 1000};
    for (int i = 0; i < 1000; ++i)
        result.items.push_back(LibraryItemSummary{
            .id = "0F8E2D5C-7A1B-4C3D-9E8F-" + std::to_string(100000000000 + i),
            .title = "Quarterly report draft " + std::to_string(i),
            .capturedAt = Date(std::chrono::milliseconds(1797437434123 + i)),
            .appName = "Editor",
            .bundleIdentifier = "org.example.Editor",
            .path = "/home/ada/.local/share/Kivvo/Library/" + std::to_string(i) + ".png",
            .snippet = "the quarterly report for the third quarter",
            .highlights = std::vector<SnippetHighlight>{{4, 9}, {15, 6}},
            .kind = "screenshot",
            .pixelSize = PixelSize{1280, 800},
            .tags = std::vector<std::string>{"finance"},
            .favorite = false,
            .ocrState = "done",
            .revision = 1,
            .origin = "human_capture",
            .createdBy = ActorSummary{.kind = "user", .name = "user", .isYou = false},
            .collectionIDs = std::vector<std::string>{}});
    return result;
}

template <class T>
void encodeRecord(benchmark::State& state, const T& value) {
    for (auto _ : state) benchmark::DoNotOptimize(WireCoding::encode(value));
}

// The typed value's JSON tree alone, the part of encoding that comes before writing the text.
template <class T>
void buildTree(benchmark::State& state, const T& value) {
    for (auto _ : state) benchmark::DoNotOptimize(jsonFrom(value));
}

template <class T>
void decodeRecord(benchmark::State& state, const T& value) {
    const auto bytes = WireCoding::encode(value);
    for (auto _ : state) benchmark::DoNotOptimize(WireCoding::decode<T>(bytes));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

template <class T>
void bareParseAndDump(benchmark::State& state, const T& value) {
    const auto bytes = WireCoding::encode(value);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes).dump());
}

template <class T>
void bareParse(benchmark::State& state, const T& value) {
    const auto bytes = WireCoding::encode(value);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
}

template <class T>
void bareDump(benchmark::State& state, const T& value) {
    const auto tree = nlohmann::json::parse(WireCoding::encode(value));
    for (auto _ : state) benchmark::DoNotOptimize(tree.dump());
}

const UITreeResult& tree() {
    static const auto value = uiTree();
    return value;
}

const LibrarySearchResult& search() {
    static const auto value = librarySearch();
    return value;
}

void UITreeEncode(benchmark::State& state) { encodeRecord(state, tree()); }
void UITreeBuildTree(benchmark::State& state) { buildTree(state, tree()); }
void UITreeDecode(benchmark::State& state) { decodeRecord(state, tree()); }
void UITreeBareParse(benchmark::State& state) { bareParse(state, tree()); }
void UITreeBareDump(benchmark::State& state) { bareDump(state, tree()); }
void UITreeBareParseAndDump(benchmark::State& state) { bareParseAndDump(state, tree()); }
void LibrarySearchEncode(benchmark::State& state) { encodeRecord(state, search()); }
void LibrarySearchBuildTree(benchmark::State& state) { buildTree(state, search()); }
void LibrarySearchDecode(benchmark::State& state) { decodeRecord(state, search()); }
void LibrarySearchBareParse(benchmark::State& state) { bareParse(state, search()); }
void LibrarySearchBareDump(benchmark::State& state) { bareDump(state, search()); }
void LibrarySearchBareParseAndDump(benchmark::State& state) { bareParseAndDump(state, search()); }

BENCHMARK(UITreeEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(UITreeBuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(UITreeDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(UITreeBareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(UITreeBareDump)->Unit(benchmark::kMillisecond);
BENCHMARK(UITreeBareParseAndDump)->Unit(benchmark::kMillisecond);
BENCHMARK(LibrarySearchEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(LibrarySearchBuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(LibrarySearchDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(LibrarySearchBareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(LibrarySearchBareDump)->Unit(benchmark::kMillisecond);
BENCHMARK(LibrarySearchBareParseAndDump)->Unit(benchmark::kMillisecond);

} // namespace
