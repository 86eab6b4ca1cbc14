#include "VornDocument/Document/VornPackage.hpp"

#include "PackageSamples.hpp"
#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace vorn {
namespace {

using Format = VornPackage::OriginalImage::Format;

TEST(VornPackageTest, AcceptsOnlyVisibleASCIIAssetNamesOfOneComponent) {
    const std::tuple<std::string, bool> cases[] = {
        {"logo.png", true},
        {"IMG_0001.HEIC", true},
        {"a-b_c.d", true},
        {"-x", true},
        {"a..b", true},
        {std::string(255, 'a'), true},
        {"", false},
        {std::string(256, 'a'), false},
        {".hidden", false},
        {"..", false},
        {"a/b.png", false},
        {"my logo.png", false},
        {"\xC3\xA9.png", false},  // "é.png"
        {"e\xCC\x81.png", false}, // "e" and a combining accent
        {std::string("a\0b", 3), false},
    };
    for (const auto& [name, valid] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(VornPackage::isValidAssetName(name), valid);
    }
}

TEST(VornPackageTest, TurnsReferencesIntoAssetNamesOnlyWhenTheNameIsValid) {
    const std::tuple<std::string, std::optional<std::string>> cases[] = {
        {"assets/logo.png", "logo.png"},           {"assets/", std::nullopt},
        {"Assets/logo.png", std::nullopt},         {"logo.png", std::nullopt},
        {"assets/sub/logo.png", std::nullopt},     {"assets/.hidden", std::nullopt},
        {"assets/../document.json", std::nullopt},
    };
    for (const auto& [reference, name] : cases) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(VornPackage::assetName(reference), name);
    }
    EXPECT_EQ(VornPackage::assetReference("x y"), "assets/x y");
}

TEST(VornPackageTest, RecognisesPackageExtensionsWithoutLookingAtTheDisk) {
    const std::tuple<std::string, bool> cases[] = {
        {"/a/B.KIVVO", true},   {"x.vorn", true}, {"/a/x.kivvo/", true},
        {"x.kivvo.zip", false}, {"kivvo", false}, {"x.kivv", false},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(VornPackage::isPackagePath(path), expected);
    }
    EXPECT_TRUE(VornPackage::isPackageExtension("VORN"));
    EXPECT_FALSE(VornPackage::isPackageExtension(".kivvo"));
}

TEST(VornPackageTest, NamesTheOriginalImageAfterItsFormat) {
    EXPECT_EQ(VornPackage::OriginalImage::fileName(Format::png), "original.png");
    EXPECT_EQ(VornPackage::OriginalImage::fileName(Format::heic), "original.heic");
    EXPECT_EQ(VornPackage::OriginalImage::formatFromRawValue("heic"), Format::heic);
    EXPECT_EQ(VornPackage::OriginalImage::formatFromRawValue("PNG"), std::nullopt);
    EXPECT_EQ(VornPackage::Files::memberNames[1], "original.png");
    EXPECT_EQ(VornPackage::Files::memberNames[2], "original.heic");
}

// An empty thumbnail is not an absent one.
struct VornPackageSamples {
    using Value = VornPackage;
    static std::vector<VornPackage> distinct() {
        auto withAsset = samplePackage();
        withAsset.assets["a.png"] = bytes("one");
        auto otherAsset = withAsset;
        otherAsset.assets["a.png"] = bytes("two");
        auto emptyThumbnail = samplePackage();
        emptyThumbnail.thumbnailPNG = VornPackage::Bytes{};
        return {samplePackage(), withAsset, otherAsset, emptyThumbnail};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(VornPackage, ValueSemanticsTest, VornPackageSamples);

TEST(VornPackageTest, ValidatesItsDocumentAgainstItsOwnAssets) {
    auto package = samplePackage();
    package.document.canvas.background = CanvasBackground::image("assets/paper.png");
    const auto codes = [](const std::vector<ValidationProblem>& problems) {
        std::vector<ValidationProblem::Code> out;
        for (const auto& problem : problems) out.push_back(problem.code);
        return out;
    };
    EXPECT_EQ(codes(package.validate(StyleLibrary::builtIn())),
              std::vector{ValidationProblem::Code::missingAsset});
    package.assets["paper.png"] = bytes("png");
    EXPECT_TRUE(package.validate(StyleLibrary::builtIn()).empty());
}

} // namespace
} // namespace vorn
