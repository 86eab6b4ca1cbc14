#pragma once

#include "VornCore/Image/ImageFormat.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

// Turns a name template, a capture date, a mode title and an extension into a file name that is
// safe on disk, and finds a free name in a folder. The same value also builds names from a
// fixed prefix, a date pattern and a short content hash. A plain value; nothing here fails or
// touches a file, and every operation may run on any thread.
//
// Time zones are ICU identifiers ("UTC", "Europe/Berlin", "GMT+02:00"); an identifier ICU does
// not know formats as GMT. Dates always use the POSIX English locale and the Gregorian calendar,
// whatever the user's region settings, so names do not change with them.
struct CaptureFileNamer {
    std::string prefix;      // leading text of the name; left out when empty
    std::string dateFormat;  // a Unicode date pattern ("yyyy-MM-dd"); no date part when empty
    std::string timeZone;    // the zone the date is shown in
    std::int64_t hashLength; // hexadecimal digits of the content hash; no hash below 1
    std::string separator;   // between the parts and before the hash

    // The budget of a produced name, extension and dot included, in UTF-8 bytes of its
    // canonically decomposed form: what the most demanding file systems count.
    static constexpr std::int64_t maxFileNameBytes = 239;
    static constexpr std::array<std::string_view, 3> templateTokens{"{date}", "{time}", "{mode}"};
    // The running variant's product name followed by " {date} at {time}".
    static const std::string& defaultTemplate();

    bool operator==(const CaptureFileNamer&) const = default;

    // The name a template gives: "{date}" becomes yyyy-MM-dd and "{time}" HH.mm.ss in the zone,
    // "{mode}" the mode title; backslashes and path separators become "-", line breaks spaces,
    // and surrounding blanks and leading dots go. A template that leaves nothing falls back to
    // defaultTemplate(). The extension is given without its dot.
    static std::string fileName(std::string_view nameTemplate, Date date,
                                std::string_view modeTitle, std::string_view fileExtension,
                                const std::string& timeZone);

    // The prefix, the formatted date and, with content, its short hash, joined by the
    // separator, cut to the byte budget at a character boundary; "capture" when nothing is left.
    std::string fileName(Date date, std::optional<std::span<const std::uint8_t>> content,
                         std::string_view fileExtension) const;
    // The same with the format's own extension ("jpg" for JPEG).
    std::string fileName(Date date, std::optional<std::span<const std::uint8_t>> content,
                         ImageFormat format) const {
        return fileName(date, content, fileExtension(format));
    }

    // The first `length` lower-case hexadecimal digits of the content's SHA-256 digest, the
    // length clamped to 1...64.
    static std::string shortHash(std::span<const std::uint8_t> content, std::int64_t length);
    // The same for content too large to hold at once: `read` fills the buffer it is given and
    // returns how many bytes it put there, 0 at the end and a negative number on an error, which
    // makes the whole hash none.
    using ChunkReader = std::function<std::ptrdiff_t(std::span<std::uint8_t>)>;
    static std::optional<std::string> streamedShortHash(const ChunkReader& read,
                                                        std::int64_t length);

    // The longest run of whole characters from the start whose decomposed UTF-8 size fits the
    // limit; the text unchanged when it fits whole. The characters keep their own spelling.
    static std::string truncated(std::string_view text, std::int64_t limitBytes);

    // folder/fileName when the predicate says it is free, else the first free one of
    // "stem 2.ext", "stem 3.ext", … split at the name's last dot (a leading dot does not start
    // an extension). Only the predicate is asked; it must report a free name eventually.
    static std::filesystem::path
    uniqueURL(const std::filesystem::path& folder, std::string_view fileName,
              const std::function<bool(const std::filesystem::path&)>& exists);
};

} // namespace vorn

template <>
struct std::hash<vorn::CaptureFileNamer> {
    std::size_t operator()(const vorn::CaptureFileNamer& namer) const noexcept;
};
