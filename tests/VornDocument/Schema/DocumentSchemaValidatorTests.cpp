// The schema checked by an independent validator (ajv, installed by scripts/setup): the schema
// itself is valid draft 2020-12, every document the codec writes validates against it, and
// malformed documents are refused.
#include "VornDocument/Schema/DocumentSchema.hpp"

#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// KIVVO_AJV names the ajv binary; otherwise the one scripts/setup installs.
fs::path ajvPath() {
    if (const char* given = std::getenv("KIVVO_AJV"); given != nullptr && *given != '\0')
        return given;
    return fs::path(KIVVO_NODE_TOOLS_DIR) / "node_modules" / ".bin" / "ajv";
}

class DocumentSchemaValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(ajvPath()))
            GTEST_SKIP() << "ajv is not installed at " << ajvPath()
                         << " (scripts/setup installs it where npm is available; or set KIVVO_AJV)";
        char pattern[] = "/tmp/kivvo-schema-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        write("schema.json", DocumentSchema::data());
    }
    void TearDown() override {
        if (!m_folder.empty()) fs::remove_all(m_folder);
    }

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // ajv's exit status for the data files against the schema; its output goes to a log that
    // the failure message shows.
    int validate(const std::vector<fs::path>& files, std::string& output) {
        std::vector<std::string> arguments{
            ajvPath().string(), "validate",     "--spec=draft2020",
            "--strict=false",   "--all-errors", "-c",
            "ajv-formats",      "-s",           (m_folder / "schema.json").string()};
        for (const auto& file : files) {
            arguments.push_back("-d");
            arguments.push_back(file.string());
        }
        const fs::path log = m_folder / "ajv.log";
        const std::string prefix = ajvPath().parent_path().parent_path().parent_path().string();
        const pid_t child = ::fork();
        if (child == 0) {
            // ajv-formats resolves from the folder ajv was installed in
            // (<prefix>/node_modules/.bin).
            if (::chdir(prefix.c_str()) != 0) ::_exit(126);
            std::FILE* out = std::freopen(log.c_str(), "w", stdout);
            if (out == nullptr || ::dup2(::fileno(stdout), STDERR_FILENO) < 0) ::_exit(126);
            std::vector<char*> argv;
            for (auto& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        std::ifstream in(log);
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path m_folder;
};

// Written by the codec from a document read strictly, so that the file is what the product
// writes.
std::string written(json members) {
    members["schema"] = "vornhold.document/5";
    return DocumentCodec::encode(
        DocumentCodec::decode(members.dump(), DocumentMigrator::standard()));
}

json everyItemKind() {
    const json ocr = {{"anchor", {{"ocr", "Save"}, {"match", "contains"}, {"occurrence", 1}}},
                      {"edge", "top-left"},
                      {"offset", {2, 3}}};
    const json ax = {{"anchor", {{"ax", {{"role", "AXButton"}, {"title", "OK"}}}}}, {"padding", 4}};
    const json screen = {{"anchor", {{"point", {10, 20}}}}};
    return json::array({
        {{"id", "a1"},
         {"type", "arrow"},
         {"from", {1, 2}},
         {"to", ocr},
         {"control", {5, 5}},
         {"startHead", "dot"},
         {"rotation", 10},
         {"style", "classic"},
         {"name", "Arrow"},
         {"hidden", true},
         {"locked", true}},
        {{"id", "l1"}, {"type", "line"}, {"from", screen}, {"to", {3, 4}}},
        {{"id", "r1"},
         {"type", "rectangle"},
         {"rect", {1, 1, 20, 10}},
         {"cornerRadius", 4},
         {"style",
          {{"color", "#FF0000"},
           {"fill", "#00FF0080"},
           {"stroke", {{"width", 2}, {"dash", {4, 2}}, {"cap", "round"}}},
           {"opacity", 0.5},
           {"shadow", {{"color", "#00000066"}, {"radius", 3}, {"offset", {0, 2}}}},
           {"font", "Inter"},
           {"size", 14},
           {"weight", "bold"},
           {"align", "center"},
           {"background", "#FFFFFF"}}}},
        {{"id", "e1"}, {"type", "ellipse"}, {"rect", ax}},
        {{"id", "t1"}, {"type", "text"}, {"at", {5, 5}}, {"text", "Hello"}, {"maxWidth", 80}},
        {{"id", "c1"},
         {"type", "callout"},
         {"at", {5, 5}},
         {"tail", {40, 40}},
         {"text", "Look"},
         {"tailShape", "line"}},
        {{"id", "s1"}, {"type", "step"}, {"at", {9, 9}}, {"number", 3}, {"target", {20, 20}}},
        {{"id", "h1"}, {"type", "highlighter"}, {"rect", {0, 0, 30, 8}}, {"textOnly", true}},
        {{"id", "h2"}, {"type", "highlighter"}, {"points", {{0, 0}, {10, 10}}}},
        {{"id", "p1"},
         {"type", "pen"},
         {"points", {{0, 0}, {10, 10}, {20, 5}}},
         {"smoothing", 0.2}},
        {{"id", "b1"},
         {"type", "blur"},
         {"rect", {0, 0, 10, 10}},
         {"radius", 6},
         {"blurType", "secure"}},
        {{"id", "x1"}, {"type", "pixelate"}, {"rect", {0, 0, 10, 10}}, {"blockSize", 8}},
        {{"id", "d1"},
         {"type", "redact"},
         {"rect", {0, 0, 10, 10}},
         {"color", "#112233FF"},
         {"reason", "email"}},
        {{"id", "g1"},
         {"type", "spotlight"},
         {"rect", {0, 0, 10, 10}},
         {"shape", "ellipse"},
         {"dim", 0.4}},
        {{"id", "m1"},
         {"type", "magnifier"},
         {"source", {0, 0, 10, 10}},
         {"display", {20, 20, 30, 30}},
         {"zoom", 2}},
        {{"id", "i1"}, {"type", "image"}, {"asset", "assets/logo.png"}, {"rect", {0, 0, 10, 10}}},
        {{"id", "st1"}, {"type", "stamp"}, {"stamp", "thumbs-up"}, {"at", {5, 5}}, {"size", 30}},
        {{"id", "st2"}, {"type", "stamp"}, {"emoji", "🎉"}, {"rect", {0, 0, 20, 20}}},
        {{"id", "y1"},
         {"type", "star"},
         {"rect", {0, 0, 20, 20}},
         {"points", 6},
         {"innerRadius", 0.4}},
        {{"id", "q1"},
         {"type", "polygon"},
         {"rect", {0, 0, 20, 20}},
         {"sides", 6},
         {"rotation", 15}},
        {{"id", "q2"}, {"type", "polygon"}, {"points", {{0, 0}, {10, 0}, {5, 8}}}},
        {{"id", "f1"}, {"type", "fill"}, {"at", {3, 3}}, {"tolerance", 0.3}, {"contiguous", false}},
    });
}

TEST_F(DocumentSchemaValidatorTest, WrittenDocumentsValidateAgainstTheSchema) {
    const json backgrounds[] = {
        "#336699",
        {{"type", "gradient"}, {"colors", {"#FF0000", "#0000FF"}}, {"angle", 45}},
        {{"type", "image"}, {"asset", "assets/back.png"}},
        {{"type", "wallpaper"}, {"id", "night-shift"}},
    };
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < std::size(backgrounds); ++i)
        files.push_back(write(
            "background" + std::to_string(i) + ".json",
            written({{"canvas", {{"width", 400}, {"height", 300}, {"background", backgrounds[i]}}},
                     {"items", json::array()}})));
    files.push_back(
        write("items.json", written({{"canvas", {{"width", 400}, {"height", 300}, {"scale", 2}}},
                                     {"items", everyItemKind()},
                                     {"crop", {0, 0, 200, 100}},
                                     {"source",
                                      {{"kind", "window"},
                                       {"app", "org.example.App"},
                                       {"title", "Main"},
                                       {"capturedAt", "2026-10-17T13:02:11Z"},
                                       {"displayFrame", {0, 0, 800, 600}}}},
                                     {"metadata",
                                      {{"title", "Bug"},
                                       {"tags", {"ui"}},
                                       {"createdAt", "2026-10-17T13:02:11Z"},
                                       {"artifactID", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
                                       {"note", "n"}}}})));
    files.push_back(write(
        "frame.json",
        written(
            {{"canvas",
              {{"width", 400},
               {"height", 300},
               {"padding", 24},
               {"cornerRadius", 12},
               {"shadow", {{"color", "#00000066"}, {"radius", 12}, {"offset", {0, 4}}}},
               {"cutouts",
                {{{"axis", "horizontal"}, {"from", 100}, {"to", 150}, {"edge", "wave"}},
                 {{"axis", "vertical"}, {"from", 10}, {"to", 20}}}},
               {"border", {{"width", 2}, {"color", "#FF0000"}}},
               {"edgeEffect", {{"type", "torn"}, {"sides", {"bottom", "left"}}, {"jaggedness", 8}}},
               {"size", {{"preset", "x-post"}}},
               {"mark", {{"corner", "topLeft"}}},
               {"inset", {{"width", 6}, {"color", "#FFFFFF"}}},
               {"grain", 0.1},
               {"watermark",
                {{"text", "© {year} Acme"},
                 {"position", "bottom"},
                 {"opacity", 0.5},
                 {"tile", true}}},
               {"subject",
                {{"method", "subject"},
                 {"mask", "assets/mask.png"},
                 {"instances", {1, 2}},
                 {"found", 3},
                 {"edge", "sharp"}}}}},
             {"items", json::array()}})));
    files.push_back(write("fade.json", written({{"canvas",
                                                 {{"width", 40},
                                                  {"height", 30},
                                                  {"edgeEffect", {{"type", "fade"}, {"width", 10}}},
                                                  {"size", {{"aspect", "4:3"}}}}},
                                                {"items", json::array()}})));
    files.push_back(write(
        "pixels.json", written({{"canvas",
                                 {{"width", 40},
                                  {"height", 30},
                                  {"size", {{"width", 1200}, {"height", 800}, {"upscale", true}}},
                                  {"edgeEffect", {{"type", "torn"}, {"sides", "all"}}},
                                  {"subject", {{"method", "transparent"}}}}},
                                {"items", json::array()}})));
    std::string output;
    EXPECT_EQ(validate(files, output), 0) << output;
}

TEST_F(DocumentSchemaValidatorTest, MalformedDocumentsAreRefused) {
    const json canvas = {{"width", 10}, {"height", 10}};
    const json base = {
        {"schema", "vornhold.document/5"}, {"canvas", canvas}, {"items", json::array()}};
    const auto with = [&](const std::string& key, json value) {
        json document = base;
        document[key] = std::move(value);
        return document;
    };
    const std::pair<const char*, json> cases[] = {
        {"missing items", json{{"schema", "vornhold.document/5"}, {"canvas", canvas}}},
        {"unknown root member", with("extra", 1)},
        {"newer tag", with("schema", "vornhold.document/6")},
        {"item without id", with("items", {{{"type", "line"}, {"from", {0, 0}}, {"to", {1, 1}}}})},
        {"unknown item type", with("items", {{{"id", "a"}, {"type", "squiggle"}}})},
        {"short rect", with("items", {{{"id", "a"}, {"type", "blur"}, {"rect", {0, 0, 1}}}})},
        {"bad color",
         with("items",
              {{{"id", "a"}, {"type", "redact"}, {"rect", {0, 0, 1, 1}}, {"color", "red"}}})},
        {"bad asset",
         with("items",
              {{{"id", "a"}, {"type", "image"}, {"rect", {0, 0, 1, 1}}, {"asset", "../x.png"}}})},
        {"stamp with both symbols", with("items", {{{"id", "a"},
                                                    {"type", "stamp"},
                                                    {"stamp", "heart"},
                                                    {"emoji", "x"},
                                                    {"at", {1, 1}}}})},
        {"canvas without height", with("canvas", {{"width", 10}})},
        {"grain above 0.2", with("canvas", {{"width", 10}, {"height", 10}, {"grain", 0.5}})},
        {"bad date", with("metadata", {{"createdAt", "yesterday"}})},
    };
    for (const auto& [name, document] : cases) {
        SCOPED_TRACE(name);
        std::string output;
        EXPECT_NE(validate({write("bad.json", document.dump())}, output), 0) << output;
    }
}

} // namespace
} // namespace vorn
