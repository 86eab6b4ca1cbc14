#include "VornDocument/Coding/LenientStringEnum.hpp"

#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>

namespace vorn {

// Stand-ins shaped like the format's enumerations: one without aliases, one with an alias
// table, and one whose alias only the text as written reaches.
enum class Effect { torn, fade };
enum class Corner { center, topLeft, bottomRight };
enum class Badge { thumbsUp, thumbsDown };

template <>
struct LenientEnumTraits<Effect> {
    static constexpr std::string_view typeName = "edge effect";
    static constexpr RawValueTable<Effect, 2> rawValues{
        {{Effect::torn, "torn"}, {Effect::fade, "fade"}}};
    static std::optional<Effect> lenientValue(std::string_view) { return std::nullopt; }
};

template <>
struct LenientEnumTraits<Corner> {
    static constexpr std::string_view typeName = "edge";
    static constexpr RawValueTable<Corner, 3> rawValues{{{Corner::center, "center"},
                                                         {Corner::topLeft, "top-left"},
                                                         {Corner::bottomRight, "bottom-right"}}};
    static std::optional<Corner> lenientValue(std::string_view normalized) {
        if (normalized == "upper-left" || normalized == "north-west") return Corner::topLeft;
        if (normalized == "" || normalized == "middle") return Corner::center;
        return std::nullopt;
    }
};

template <>
struct LenientEnumTraits<Badge> {
    static constexpr std::string_view typeName = "stamp name";
    static constexpr RawValueTable<Badge, 2> rawValues{
        {{Badge::thumbsUp, "thumbs-up"}, {Badge::thumbsDown, "thumbs-down"}}};
    static std::optional<Badge> lenientValue(std::string_view normalized) {
        if (normalized == "1") return Badge::thumbsDown;
        return std::nullopt;
    }
    static std::optional<Badge> lenientValueAsWritten(std::string_view trimmed) {
        if (trimmed == "-1") return Badge::thumbsDown;
        if (trimmed == "+1") return Badge::thumbsUp;
        return std::nullopt;
    }
};

namespace {

struct Holder {
    std::optional<Corner> corner;
    std::optional<Effect> effect;
    std::optional<Badge> badge;
    static Holder fromJSON(const JSONReader& in) {
        return {in.optional<Corner>("corner"), in.optional<Effect>("effect"),
                in.optional<Badge>("badge")};
    }
};

std::string json(std::string_view key, std::string_view text) {
    return nlohmann::ordered_json{{key, text}}.dump();
}

TEST(LenientStringEnumTest, ListsTheValidValuesInDeclarationOrder) {
    EXPECT_EQ(LenientStringEnum<Effect>::validList(), R"("torn", "fade")");
    EXPECT_EQ(LenientStringEnum<Corner>::validList(), R"("center", "top-left", "bottom-right")");
}

TEST(LenientStringEnumTest, StrictReadersTakeOnlyTheRawValues) {
    EXPECT_EQ(readDocumentJSON<Holder>(json("corner", "top-left"), false).corner, Corner::topLeft);
    EXPECT_EQ(readDocumentJSON<Holder>(json("badge", "thumbs-up"), false).badge, Badge::thumbsUp);
    for (const auto* text : {"Top-Left", "top_left", "upper-left", " top-left", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(documentReadFailure<Holder>(json("corner", text), false),
                  "invalid document: at corner: \"" + std::string(text) +
                      R"(" is not a valid edge; use one of "center", "top-left", "bottom-right")");
    }
}

TEST(LenientStringEnumTest, LenientReadersAlsoTakeFreeSpellingsAndAliases) {
    struct Case {
        const char* text;
        Corner corner;
    };
    const Case cases[] = {
        {"Top-Left", Corner::topLeft},
        {"top_left", Corner::topLeft},
        {"topLeft", Corner::topLeft},
        {" TOP LEFT ", Corner::topLeft},
        {"Upper Left", Corner::topLeft},
        {"northWest", Corner::topLeft},
        {"BottomRight", Corner::bottomRight},
        {"", Corner::center},
        {"--", Corner::center},
        {"Middle", Corner::center},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readDocumentJSON<Holder>(json("corner", c.text), true).corner, c.corner);
    }
    EXPECT_EQ(LenientStringEnum<Badge>::match("Thumbs Up"), Badge::thumbsUp);
    EXPECT_EQ(LenientStringEnum<Badge>::match("thumbsUp"), Badge::thumbsUp);
    // "-1" normalises to "1"; "+1" is reached only as written.
    EXPECT_EQ(LenientStringEnum<Badge>::match(" -1 "), Badge::thumbsDown);
    EXPECT_EQ(LenientStringEnum<Badge>::match("+1"), Badge::thumbsUp);
    EXPECT_EQ(LenientStringEnum<Badge>::match("+2"), std::nullopt);
}

TEST(LenientStringEnumTest, RefusalsAreTheSameForEveryReader) {
    for (const bool lenient : {false, true}) {
        SCOPED_TRACE(lenient);
        EXPECT_EQ(documentReadFailure<Holder>(json("effect", "diagonal"), lenient),
                  R"(invalid document: at effect: "diagonal" is not a valid edge effect; use )"
                  R"(one of "torn", "fade")");
        EXPECT_EQ(documentReadFailure<Holder>(json("effect", " Diagonal "), lenient),
                  R"(invalid document: at effect: " Diagonal " is not a valid edge effect; use )"
                  R"(one of "torn", "fade")");
        EXPECT_EQ(documentReadFailure<Holder>(R"({"effect": 3})", lenient),
                  "invalid document: at effect: expected a string but found a number instead");
    }
}

TEST(LenientStringEnumTest, WritesTheRawValue) {
    EXPECT_EQ(jsonFrom(Corner::topLeft), "top-left");
    EXPECT_EQ(jsonFrom(std::vector<Badge>{Badge::thumbsDown}).dump(), R"(["thumbs-down"])");
}

} // namespace
} // namespace vorn
