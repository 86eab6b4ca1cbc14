#include "VornCore/Image/ConversionRequest.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn {
namespace {

ConversionRequest decode(const std::string& text) {
    const auto json = nlohmann::ordered_json::parse(text);
    return JSONReader(json).as<ConversionRequest>();
}

TEST(ConversionFormatTest, NamesAliasesAndExtensions) {
    struct Case {
        const char* name;
        std::optional<ConversionFormat> format;
    };
    const Case cases[] = {{" JPG ", ConversionFormat::jpeg},
                          {"Plaintext", ConversionFormat::text},
                          {"HEIF", ConversionFormat::heic},
                          {"\tmd", ConversionFormat::markdown},
                          {"tif", ConversionFormat::tiff},
                          {"txt", ConversionFormat::text},
                          {"plain", ConversionFormat::text},
                          {"PDF", ConversionFormat::pdf},
                          {"webp", std::nullopt},
                          {"", std::nullopt},
                          {"image/png", std::nullopt},
                          {"png\n", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(conversionFormatFromName(c.name), c.format) << c.name;
    EXPECT_EQ(conversionFormatFromPathExtension(""), std::nullopt);
    EXPECT_EQ(conversionFormatFromPathExtension("tif"), ConversionFormat::tiff);
    EXPECT_EQ(conversionFormatFromPathExtension("JPG"), ConversionFormat::jpeg);
    EXPECT_EQ(conversionFormatFromRawValue("jpg"), std::nullopt);
    EXPECT_EQ(conversionFormatFromRawValue("Png"), std::nullopt);
    EXPECT_EQ(conversionFormatFromRawValue("markdown"), ConversionFormat::markdown);
}

TEST(ConversionFormatTest, FactsFollowTheTable) {
    EXPECT_EQ(title(ConversionFormat::avif), "AVIF");
    EXPECT_EQ(title(ConversionFormat::text), "Text");
    EXPECT_EQ(fileExtension(ConversionFormat::jpeg), "jpg");
    EXPECT_EQ(fileExtension(ConversionFormat::markdown), "md");
    EXPECT_EQ(mimeType(ConversionFormat::pdf), "application/pdf");
    EXPECT_TRUE(isImage(ConversionFormat::avif));
    EXPECT_FALSE(isImage(ConversionFormat::pdf));
    EXPECT_TRUE(isLossy(ConversionFormat::heic));
    EXPECT_TRUE(isText(ConversionFormat::markdown));
    EXPECT_TRUE(takesSizeOptions(ConversionFormat::pdf));
    EXPECT_FALSE(takesSizeOptions(ConversionFormat::text));
    EXPECT_EQ(imageFormat(ConversionFormat::tiff), ImageFormat::tiff);
    EXPECT_EQ(imageFormat(ConversionFormat::avif), std::nullopt);
    EXPECT_EQ(typeIdentifier(ConversionFormat::avif), "public.avif");
    EXPECT_EQ(typeIdentifier(ConversionFormat::png), "public.png");
    EXPECT_EQ(typeIdentifier(ConversionFormat::pdf), std::nullopt);
    EXPECT_EQ(contentType(ConversionFormat::markdown), "net.daringfireball.markdown");
    EXPECT_EQ(contentType(ConversionFormat::text), "public.plain-text");

    const auto available = availableConversionFormats();
    for (const auto format : allConversionFormats) {
        const bool listed =
            std::find(available.begin(), available.end(), format) != available.end();
        EXPECT_EQ(listed, isAvailable(format)) << rawValue(format);
    }
    EXPECT_EQ(isAvailable(ConversionFormat::avif),
              systemEncodableTypes().count("public.avif") == 1);
    EXPECT_TRUE(isAvailable(ConversionFormat::pdf));
}

TEST(ConversionSizeTest, FactorNeverEnlarges) {
    EXPECT_DOUBLE_EQ(ConversionSize::fittingWidth(800).factor(1600, 2), 0.5);
    EXPECT_DOUBLE_EQ(ConversionSize::fittingWidth(800).factor(400, 2), 1);
    EXPECT_DOUBLE_EQ(ConversionSize::fittingWidth(0).factor(400, 2), 1);
    EXPECT_DOUBLE_EQ(ConversionSize::fittingWidth(800).factor(0, 2), 1);
    EXPECT_DOUBLE_EQ(ConversionSize::pointSize().factor(100, 2), 0.5);
    EXPECT_DOUBLE_EQ(ConversionSize::pointSize().factor(100, 1), 1);
    EXPECT_DOUBLE_EQ(ConversionSize::pointSize().factor(100, 0.5), 1);
    EXPECT_DOUBLE_EQ(ConversionSize::pointSize().factor(100, INFINITY), 1);
    EXPECT_DOUBLE_EQ(ConversionSize::actual().factor(100, 3), 1);
}

TEST(ConversionRequestTest, JSONRoundTripAndLenientModes) {
    const ConversionRequest request{ConversionFormat::jpeg, ConversionSize::fittingWidth(1200),
                                    20000, 0.5, false};
    EXPECT_EQ(
        request.toJSON(),
        nlohmann::ordered_json::parse(
            R"({"format":"jpeg","size":{"mode":"max_width","maxWidth":1200},"maxBytes":20000,"quality":0.5,"searchable":false})"));
    EXPECT_EQ(decode(request.toJSON().dump()), request);

    const ConversionRequest bare{ConversionFormat::pdf, ConversionSize::pointSize(), std::nullopt,
                                 std::nullopt, true};
    EXPECT_EQ(bare.toJSON(), nlohmann::ordered_json::parse(
                                 R"({"format":"pdf","size":{"mode":"1x"},"searchable":true})"));

    EXPECT_EQ(decode(R"({"format":"png","size":{"mode":"original"},"searchable":false})").size,
              ConversionSize::actual());
    EXPECT_EQ(
        decode(R"({"format":"png","size":{"mode":"1x","maxWidth":100},"searchable":false})").size,
        ConversionSize::pointSize());
    EXPECT_EQ(
        decode(
            R"({"format":"png","size":{"mode":"actual"},"maxBytes":null,"quality":null,"searchable":false})")
            .quality,
        std::nullopt);
}

TEST(ConversionRequestTest, ReadingFailsOnMissingOrUnknownValues) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"format":"jpg","size":{"mode":"actual"},"searchable":false})",
         R"($.format has an unknown value "jpg")"},
        {R"({"size":{"mode":"actual"},"searchable":false})", "$.format is missing"},
        {R"({"format":"png","size":{"mode":"max_width"},"searchable":false})",
         "$.size.maxWidth is missing"},
        {R"({"format":"png","size":{},"searchable":false})", "$.size.mode is missing"},
        {R"({"format":"png","size":{"mode":"actual"}})", "$.searchable is missing"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { decode(json); }, VornError::Code::invalidArgument, message);
    }
}

TEST(ConversionRequestTest, ValidationChecksInOrder) {
    const auto png = [](ConversionSize size, std::optional<std::int64_t> bytes,
                        std::optional<double> quality, bool searchable) {
        return ConversionRequest{ConversionFormat::png, size, bytes, quality, searchable};
    };
    const auto width = ConversionSize::fittingWidth;
    for (const auto& good :
         {png(width(16), 16384, 0, false), png(width(32000), std::nullopt, 1, false),
          ConversionRequest{ConversionFormat::pdf, ConversionSize::actual(), std::nullopt,
                            std::nullopt, true},
          ConversionRequest{ConversionFormat::text, width(20), 20000, 0.3, false}})
        EXPECT_NO_THROW(good.validate());

    struct Case {
        ConversionRequest request;
        const char* message;
    };
    const Case cases[] = {
        {png(width(100), 16383, std::nullopt, false), "max_bytes must be at least 16384"},
        {png(width(15), std::nullopt, std::nullopt, false),
         "max_width must be between 16 and 32000"},
        {png(width(32001), std::nullopt, std::nullopt, false),
         "max_width must be between 16 and 32000"},
        {png(width(100), std::nullopt, -0.01, false), "quality must be between 0 and 1"},
        {png(width(100), std::nullopt, 1.01, false), "quality must be between 0 and 1"},
        {png(width(100), std::nullopt, std::nan(""), false), "quality must be between 0 and 1"},
        {png(width(1), std::nullopt, 2, false),
         "quality must be between 0 and 1"}, // quality before width
        {png(ConversionSize::actual(), std::nullopt, std::nullopt, true),
         "searchable applies to PDF only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::expectVornError([&] { c.request.validate(); },
                              VornError(VornError::Code::invalidArgument, c.message));
    }
    if (!isAvailable(ConversionFormat::avif)) {
        const ConversionRequest avif{ConversionFormat::avif, ConversionSize::actual(), std::nullopt,
                                     std::nullopt, false};
        EXPECT_THROW(avif.validate(), VornError);
    }
}

} // namespace
} // namespace vorn
