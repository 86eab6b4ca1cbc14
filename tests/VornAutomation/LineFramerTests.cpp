#include "VornAutomation/LineFramer.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Frames = std::vector<std::string>;

// Feeds the chunks in order and collects every frame.
Frames feed(LineFramer& framer, const std::vector<std::string_view>& chunks) {
    Frames out;
    for (const auto chunk : chunks)
        for (auto& frame : framer.append(chunk)) out.push_back(std::move(frame));
    return out;
}

TEST(LineFramerTest, CutsLinesAcrossChunksAndDropsOneTrailingCarriageReturn) {
    const std::pair<std::vector<std::string_view>, Frames> cases[] = {
        {{"a\nb\n"}, {"a", "b"}},       {{"a", "b\n"}, {"ab"}}, {{"x\r\n"}, {"x"}},
        {{"x\r\r\n"}, {"x\r"}},         {{"x\ry\n"}, {"x\ry"}}, {{"x\r", "\n"}, {"x"}},
        {{"\n", "\r\n", " \t \n"}, {}}, {{"\f\n"}, {"\f"}},     {{""}, {}},
    };
    for (const auto& [chunks, frames] : cases) {
        SCOPED_TRACE(testing::PrintToString(frames));
        LineFramer framer;
        EXPECT_EQ(feed(framer, chunks), frames);
        EXPECT_EQ(framer.overflow(), std::nullopt);
    }
}

TEST(LineFramerTest, AcceptsAFrameOfExactlyTheLimitAndOverflowsPastIt) {
    struct Case {
        std::vector<std::string_view> chunks;
        Frames frames;
        bool overflows;
    };
    const Case cases[] = {
        {{"abcd\n"}, {"abcd"}, false}, {{"abcd\r\n"}, {"abcd"}, false},
        {{"abcde\n"}, {}, true},       {{"x\nabcde\ny\n"}, {"x"}, true},
        {{"abcde"}, {}, false},        {{"abcde", "f"}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.frames));
        LineFramer framer(4);
        EXPECT_EQ(feed(framer, c.chunks), c.frames);
        EXPECT_EQ(framer.overflow().has_value(), c.overflows);
        if (c.overflows) {
            EXPECT_EQ(framer.overflow()->limit, 4u);
            EXPECT_EQ(framer.bufferedByteCount(), 0u);
            EXPECT_EQ(framer.append("ok\n"), Frames{});
            EXPECT_EQ(framer.bufferedByteCount(), 0u);
        }
    }
}

TEST(LineFramerTest, HoldsOnlyTheUnfinishedLine) {
    LineFramer framer;
    framer.append("abc");
    EXPECT_EQ(framer.bufferedByteCount(), 3u);
    EXPECT_EQ(framer.append("\n"), Frames{"abc"});
    EXPECT_EQ(framer.bufferedByteCount(), 0u);
    EXPECT_EQ(framer.maxFrameBytes(), 33'554'432u);
    EXPECT_EQ(LineFramer::frame("{}"), "{}\n");
}

TEST(LineFramerTest, ALongLineInManySmallChunksArrivesWhole) {
    LineFramer framer(100'000);
    const std::string line(99'999, 'q');
    Frames frames;
    for (std::size_t at = 0; at < line.size(); at += 7) {
        auto got = framer.append(std::string_view(line).substr(at, 7));
        frames.insert(frames.end(), got.begin(), got.end());
    }
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(framer.append("\n"), Frames{line});
}

} // namespace
} // namespace vorn
