#include "VornDocument/Document/VornPackage.hpp"

#include "PackageSamples.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using Format = VornPackage::OriginalImage::Format;

class VornPackageReadingTest : public ::testing::Test {
protected:
    // A valid package folder holding the sample document and a PNG original.
    fs::path makePackage(const std::string& name = "Trip.kivvo") const {
        const auto folder = m_folder.path() / name;
        fs::create_directory(folder);
        writeFile(folder / "document.json", sampleDocumentJSON);
        writeFile(folder / "original.png", "\x89PNG\r\n\x1A\nimage");
        return folder;
    }

    VornPackage read(const fs::path& folder) const {
        return VornPackage::read(folder, DocumentMigrator::standard());
    }

    platform::TemporaryFolder m_folder;
};

TEST_F(VornPackageReadingTest, ReadsEveryMemberAndIgnoresEverythingElse) {
    const auto folder = makePackage("Plain folder"); // the extension is not examined
    writeFile(folder / "thumbnail.png", "\x89PNG\r\n\x1A\nthumb");
    writeFile(folder / "ocr.json", R"({"lines": []})");
    writeFile(folder / "notes.txt", "ignored");
    writeFile(folder / ".DS_Store", "ignored");
    fs::create_directory(folder / "extra");
    fs::create_directory(folder / "assets");
    writeFile(folder / "assets" / "logo.png", "logo");
    writeFile(folder / "assets" / ".DS_Store", "ignored");
    fs::create_directory(folder / "assets" / ".hidden-folder");

    const auto package = read(folder);
    EXPECT_EQ(package.document, Document(DocumentCanvas{.width = 40, .height = 30}));
    EXPECT_EQ(package.original.format, Format::png);
    EXPECT_EQ(package.original.data, pngBytes());
    EXPECT_EQ(package.thumbnailPNG, pngBytes("thumb"));
    EXPECT_EQ(package.ocrJSON, bytes(R"({"lines": []})"));
    EXPECT_EQ(package.assets,
              (std::map<std::string, VornPackage::Bytes>{{"logo.png", bytes("logo")}}));
}

TEST_F(VornPackageReadingTest, MigratesAnOlderDocumentAndReadsAHEICOriginal) {
    const auto folder = m_folder.path() / "Old.vorn";
    fs::create_directory(folder);
    writeFile(folder / "document.json",
              R"({"schema": "vornhold.document/1", "canvas": {"width": 2, "height": 3}})");
    const auto heic = heicBytes("avif");
    writeFile(folder / "original.heic", std::string(heic.begin(), heic.end()));
    const auto package = read(folder);
    EXPECT_EQ(package.document.canvas.width, 2);
    EXPECT_EQ(package.original, (VornPackage::OriginalImage{.data = heic, .format = Format::heic}));
    EXPECT_EQ(VornPackage::readDocument(folder, DocumentMigrator::standard()), package.document);
}

TEST_F(VornPackageReadingTest, DropsAMalformedThumbnailOrRecognisedText) {
    const std::tuple<std::string, std::string, bool> cases[] = {
        {"thumbnail.png", "\xFF\xD8\xFF\xE0 a JPEG", false},
        {"ocr.json", R"("a bare string")", false},
        {"ocr.json", "not JSON at all", false},
        {"ocr.json", "[1, 2", false},
        {"ocr.json", "[1, 2]", true},
    };
    for (const auto& [member, content, kept] : cases) {
        SCOPED_TRACE(member + ": " + content);
        platform::TemporaryFolder scratch;
        const auto folder = scratch.path() / "X.kivvo";
        fs::create_directory(folder);
        writeFile(folder / "document.json", sampleDocumentJSON);
        writeFile(folder / "original.png", "\x89PNG\r\n\x1A\n");
        writeFile(folder / member, content);
        const auto package = read(folder);
        const auto& field = member == "ocr.json" ? package.ocrJSON : package.thumbnailPNG;
        EXPECT_EQ(field.has_value(), kept);
    }
}

// Every way a folder can break the layout, each with the message that names it. Links that
// point at real files outside the package are refused, never followed.
TEST_F(VornPackageReadingTest, RefusesABrokenLayoutNamingTheMember) {
    const auto outside = m_folder.path() / "outside";
    fs::create_directory(outside);
    writeFile(outside / "secret.txt", "secret");
    fs::create_directory_symlink(makePackage("Real.kivvo"), m_folder.path() / "Link.kivvo");

    struct Case {
        std::string name;
        std::function<void(const fs::path&)> breakIt;
        std::string failure;
    };
    const Case cases[] = {
        {"linked document",
         [&](const fs::path& p) {
             fs::remove(p / "document.json");
             fs::create_symlink(outside / "secret.txt", p / "document.json");
         },
         "invalid_document: document.json in the package is a symbolic link, which is not allowed"},
        {"linked thumbnail",
         [](const fs::path& p) { fs::create_symlink(p / "original.png", p / "thumbnail.png"); },
         "invalid_document: thumbnail.png in the package is a symbolic link, which is not allowed"},
        {"document folder",
         [](const fs::path& p) {
             fs::remove(p / "document.json");
             fs::create_directory(p / "document.json");
         },
         "invalid_document: document.json in the package is not a regular file"},
        {"original pipe",
         [](const fs::path& p) {
             fs::remove(p / "original.png");
             ASSERT_EQ(::mkfifo((p / "original.png").c_str(), 0600), 0);
         },
         "invalid_document: original.png in the package is not a regular file"},
        {"nothing but junk",
         [](const fs::path& p) {
             fs::remove(p / "document.json");
             fs::remove(p / "original.png");
         },
         "invalid_document: package is missing document.json"},
        {"undecodable document, no original",
         [](const fs::path& p) {
             writeFile(p / "document.json", "{");
             fs::remove(p / "original.png");
         },
         "invalid_document: document.json is not valid JSON"},
        {"no original", [](const fs::path& p) { fs::remove(p / "original.png"); },
         "invalid_document: package is missing its original image (original.png or original.heic)"},
        {"two originals", [](const fs::path& p) { writeFile(p / "original.heic", "broken"); },
         "invalid_document: package has both original.png and original.heic; keep one"},
        {"PNG in the HEIC member",
         [](const fs::path& p) { fs::rename(p / "original.png", p / "original.heic"); },
         "invalid_document: original.heic is not a valid HEIC file"},
        {"not a PNG", [](const fs::path& p) { writeFile(p / "original.png", "GIF89a"); },
         "invalid_document: original.png is not a valid PNG file"},
        {"assets file", [](const fs::path& p) { writeFile(p / "assets", ""); },
         "invalid_document: 'assets' in the package must be a directory"},
        {"assets link",
         [&](const fs::path& p) { fs::create_directory_symlink(outside, p / "assets"); },
         "invalid_document: 'assets' in the package must be a directory"},
        {"asset with a space",
         [](const fs::path& p) {
             fs::create_directory(p / "assets");
             writeFile(p / "assets" / "my logo.png", "x");
         },
         "invalid_document: asset file name 'my logo.png' is not allowed (letters, digits, '.', "
         "'-', '_' only)"},
        {"asset name that is not UTF-8",
         [](const fs::path& p) {
             fs::create_directory(p / "assets");
             writeFile(p / "assets" / "logo\xff\x01.png", "x");
         },
         "invalid_document: asset file name 'logo\\xFF\\u0001.png' is not allowed (letters, "
         "digits, '.', '-', '_' only)"},
        {"asset folder", [](const fs::path& p) { fs::create_directories(p / "assets" / "sub"); },
         "invalid_document: sub in the package is not a regular file"},
        {"asset link leading out",
         [&](const fs::path& p) {
             fs::create_directory(p / "assets");
             fs::create_symlink(outside / "secret.txt", p / "assets" / "logo.png");
         },
         "invalid_document: logo.png in the package is a symbolic link, which is not allowed"},
        {"asset link going up",
         [&](const fs::path& p) {
             fs::create_directory(p / "assets");
             fs::create_symlink("../document.json", p / "assets" / "doc.json");
         },
         "invalid_document: doc.json in the package is a symbolic link, which is not allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TemporaryFolder scratch;
        const auto folder = scratch.path() / "X.kivvo";
        fs::create_directory(folder);
        writeFile(folder / "document.json", sampleDocumentJSON);
        writeFile(folder / "original.png", "\x89PNG\r\n\x1A\n");
        c.breakIt(folder);
        EXPECT_EQ(failureOf([&] { read(folder); }), c.failure);
    }
}

// A malformed document.json fails the whole read with the codec's code and the JSON path of
// the member at fault, whichever member it is.
TEST_F(VornPackageReadingTest, RefusesAMalformedDocumentNamingTheJSONPath) {
    const auto document = [](std::string_view members) {
        return R"({"schema": "vornhold.document/5", "canvas": {"width": 4, "height": 3})" +
               std::string(members) + "}";
    };
    const std::tuple<std::string, std::string> cases[] = {
        {R"({"schema": "vornhold.document/5", "canvas": {"width": "4", "height": 3}})",
         "at canvas.width: expected a number but found a string instead"},
        {R"({"schema": "vornhold.document/5", "canvas": []})",
         "at canvas: expected an object but found an array instead"},
        {document(R"(, "crop": [0, 0, 1])"),
         "at crop: a rect is [x, y, width, height] (4 numbers), got 3"},
        {document(R"(, "source": {"kind": "screen"})"),
         R"(at source.kind: has an unknown value "screen")"},
        {document(R"(, "items": [{"id": "a", "type": "arrow", "from": [0, 0], "to": "x"}])"),
         "at items[0].to: expected an object but found a string instead (a position is [x, y] or "
         R"({"anchor": {"ocr": "text"}, "edge": "left"}))"},
        {document(R"(, "items": [{"type": "arrow", "from": [0, 0], "to": [1, 1]}])"),
         "at items[0].id: required field 'id' is missing"},
        {document(R"(, "metadata": {"createdAt": "now"})"),
         "at metadata.createdAt: expected an ISO 8601 date like 2026-10-17T13:02:11Z, got 'now'"},
    };
    const auto folder = makePackage();
    for (const auto& [json, detail] : cases) {
        SCOPED_TRACE(json);
        writeFile(folder / "document.json", json);
        EXPECT_EQ(failureOf([&] { read(folder); }),
                  "invalid_document: invalid document: " + detail);
    }
}

TEST_F(VornPackageReadingTest, RefusesAPathThatIsNotAFolder) {
    const auto missing = m_folder.path() / "Missing.kivvo";
    const auto link = m_folder.path() / "Link.kivvo";
    fs::create_directory_symlink(makePackage(), link);
    const auto file = m_folder.path() / "File.kivvo";
    writeFile(file, "");
    const auto readDocument = [](const fs::path& p) {
        return [p] { VornPackage::readDocument(p, DocumentMigrator::standard()); };
    };

    EXPECT_EQ(failureOf([&] { read(missing); }),
              "invalid_document: no .kivvo package at " + missing.string());
    EXPECT_EQ(failureOf([&] { VornPackage::readFiles(missing.string() + "/"); }),
              "invalid_document: no .kivvo package at " + missing.string());
    EXPECT_EQ(failureOf(readDocument(missing)),
              "invalid_document: Missing.kivvo is not a .kivvo package (expected a directory)");
    for (const auto& path : {link, file}) {
        const auto expected = "invalid_document: " + path.filename().string() +
                              " is not a .kivvo package (expected a directory)";
        EXPECT_EQ(failureOf([&] { read(path); }), expected);
        EXPECT_EQ(failureOf(readDocument(path)), expected);
    }
}

TEST_F(VornPackageReadingTest, ReadsTheDocumentAloneWhateverElseIsThere) {
    const auto folder = makePackage();
    writeFile(folder / "original.heic", "broken");
    writeFile(folder / "assets", "not a folder");
    EXPECT_EQ(VornPackage::readDocument(folder, DocumentMigrator::standard()).canvas.height, 30);
    fs::remove(folder / "document.json");
    EXPECT_EQ(failureOf([&] { VornPackage::readDocument(folder, DocumentMigrator::standard()); }),
              "invalid_document: package is missing document.json");
}

TEST_F(VornPackageReadingTest, TellsAnEmptyAssetsFolderFromAMissingOne) {
    const auto folder = makePackage();
    EXPECT_EQ(VornPackage::readFiles(folder).assets, std::nullopt);
    EXPECT_TRUE(read(folder).assets.empty());
    fs::create_directory(folder / "assets");
    EXPECT_EQ(VornPackage::readFiles(folder).assets, (std::map<std::string, VornPackage::Bytes>{}));
    EXPECT_TRUE(read(folder).assets.empty());
}

TEST_F(VornPackageReadingTest, RefusesMembersLargerThanTheProcessCanHoldBeforeReadingThem) {
    // Sparse files of a tebibyte: more than any machine here holds, yet they take no disk. A
    // read that allocated first would run out of memory long before it failed.
    const std::pair<std::string, std::string> cases[] = {
        {"original.png", "io_error: cannot read original.png: Cannot allocate memory"},
        {"assets/huge.bin", "io_error: cannot read huge.bin: Cannot allocate memory"},
    };
    int round = 0;
    for (const auto& [member, failure] : cases) {
        SCOPED_TRACE(member);
        const auto folder = makePackage("Huge" + std::to_string(++round) + ".kivvo");
        fs::create_directories((folder / member).parent_path());
        writeFile(folder / member, "");
        fs::resize_file(folder / member, std::uintmax_t{1} << 40);
        EXPECT_EQ(failureOf([&] { read(folder); }), failure);
        EXPECT_EQ(failureOf([&] { VornPackage::readFiles(folder); }), failure);
    }
}

TEST_F(VornPackageReadingTest, TakesGatheredBytesOverWithoutCopyingThem) {
    auto files = VornPackage::readFiles(makePackage());
    files.assets = std::map<std::string, VornPackage::Bytes>{{"a.png", bytes("asset")}};
    const auto* originalBytes = files.members.at("original.png").data();
    const auto* assetBytes = files.assets->at("a.png").data();
    const auto package = VornPackage::read(std::move(files), DocumentMigrator::standard());
    EXPECT_EQ(package.original.data.data(), originalBytes);
    EXPECT_EQ(package.assets.at("a.png").data(), assetBytes);
}

TEST_F(VornPackageReadingTest, RunningOutOfMemoryIsAFailedRead) {
    const auto files = VornPackage::readFiles(makePackage());
    EXPECT_EQ(failureOf([&] {
                  VornPackage::read(files,
                                    [](std::string_view) -> Document { throw std::bad_alloc(); });
              }),
              "io_error: cannot read the package: Cannot allocate memory");
}

TEST_F(VornPackageReadingTest, ChecksGatheredFilesLikeAFolder) {
    VornPackage::Files files{
        .members = {{"document.json", bytes(sampleDocumentJSON)}, {"original.png", pngBytes()}},
        .assets = std::map<std::string, VornPackage::Bytes>{{".hidden", bytes("h")},
                                                            {"a.png", bytes("a")}},
    };
    const auto package = VornPackage::read(files, DocumentMigrator::standard());
    EXPECT_EQ(package.assets, (std::map<std::string, VornPackage::Bytes>{{"a.png", bytes("a")}}));

    // A name that would lead out of the folder is hidden (skipped) or refused, never kept.
    auto escaping = files;
    escaping.assets->emplace("../../etc/passwd", bytes("x"));
    EXPECT_EQ(VornPackage::read(escaping, DocumentMigrator::standard()).assets, package.assets);
    escaping.assets->emplace("sub/../../x.png", bytes("x"));
    EXPECT_EQ(failureOf([&] { VornPackage::read(escaping, DocumentMigrator::standard()); }),
              "invalid_document: asset file name 'sub/../../x.png' is not allowed (letters, "
              "digits, '.', '-', '_' only)");
    files.members.erase("document.json");
    EXPECT_EQ(failureOf([&] { VornPackage::read(files, DocumentMigrator::standard()); }),
              "invalid_document: package is missing document.json");
}

} // namespace
} // namespace vorn
