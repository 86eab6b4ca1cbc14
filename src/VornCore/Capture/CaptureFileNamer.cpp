#include "VornCore/Capture/CaptureFileNamer.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <openssl/evp.h>
#include <unicode/brkiter.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace vorn {

namespace {

// The size a file system that stores names decomposed would count. Should the normaliser be
// unavailable, the text's own size is the best remaining estimate.
std::int64_t decomposedSize(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return static_cast<std::int64_t>(utf8FromUnicode(text).size());
    const icu::UnicodeString decomposed = nfd->normalize(text, status);
    if (U_FAILURE(status)) return static_cast<std::int64_t>(utf8FromUnicode(text).size());
    return static_cast<std::int64_t>(utf8FromUnicode(decomposed).size());
}

std::int64_t decomposedSize(std::string_view text) { return decomposedSize(unicodeFromUTF8(text)); }

// Path separators, controls and the invisible marks that can make a name display differently
// from what it is (reversed extensions, hidden text).
bool isUnsafe(UChar32 c) {
    return c == '/' || c == ':' || u_charType(c) == U_CONTROL_CHAR || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string sanitized(std::string_view text) {
    const icu::UnicodeString in = unicodeFromUTF8(text);
    icu::UnicodeString out;
    for (std::int32_t i = 0; i < in.length(); i = in.moveIndex32(i, 1)) {
        const UChar32 c = in.char32At(i);
        if (isUnsafe(c))
            out.append(UChar32{'-'});
        else
            out.append(c);
    }
    return utf8FromUnicode(out);
}

std::string withoutLeadingDots(std::string text) {
    text.erase(0, text.find_first_not_of('.'));
    return text;
}

std::string withoutDotsAtEitherEnd(std::string text) {
    text = withoutLeadingDots(std::move(text));
    text.erase(text.find_last_not_of('.') + 1);
    return text;
}

bool isHorizontalSpace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

icu::UnicodeString trimmed(const icu::UnicodeString& text) {
    std::int32_t start = 0;
    std::int32_t end = text.length();
    while (start < end && isHorizontalSpace(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    while (end > start) {
        const std::int32_t before = text.moveIndex32(end, -1);
        if (!isHorizontalSpace(text.char32At(before))) break;
        end = before;
    }
    return icu::UnicodeString(text, start, end - start);
}

bool isLineBreak(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return nullptr;
    breaks->setText(text);
    return breaks;
}

// Every character that starts with a line break becomes one space, so a CR LF pair gives one.
icu::UnicodeString lineBreaksAsSpaces(const icu::UnicodeString& text) {
    const auto breaks = characterBreaks(text);
    if (!breaks) return text;
    icu::UnicodeString out;
    for (std::int32_t start = breaks->first(), end = breaks->next();
         end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        if (isLineBreak(text.char32At(start)))
            out.append(UChar32{' '});
        else
            out.append(text, start, end - start);
    }
    return out;
}

std::string formatted(Date date, const std::string& pattern, const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix("en_US_POSIX");
    icu::SimpleDateFormat format(unicodeFromUTF8(pattern), posix, status);
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(unicodeFromUTF8(timeZone)), posix,
                                    status);
    if (U_FAILURE(status)) return {};
    format.setCalendar(calendar);
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    icu::UnicodeString out;
    format.format(static_cast<UDate>(milliseconds), out);
    return utf8FromUnicode(out);
}

// The name as the folder's last component: a leading slash must not swap the folder for the root.
std::filesystem::path inFolder(const std::filesystem::path& folder, const std::string& name) {
    return folder / std::filesystem::path(name).relative_path();
}

void replaceAll(std::string& text, std::string_view token, std::string_view replacement) {
    for (auto at = text.find(token); at != std::string::npos;
         at = text.find(token, at + replacement.size()))
        text.replace(at, token.size(), replacement);
}

std::string expanded(std::string_view nameTemplate, Date date, std::string_view modeTitle,
                     const std::string& timeZone) {
    std::string text(nameTemplate);
    replaceAll(text, "{date}", formatted(date, "yyyy-MM-dd", timeZone));
    replaceAll(text, "{time}", formatted(date, "HH.mm.ss", timeZone));
    // After the date and time, so that a mode title is never searched for tokens.
    replaceAll(text, "{mode}", modeTitle);
    replaceAll(text, "\\", "-");
    const icu::UnicodeString once = trimmed(lineBreaksAsSpaces(unicodeFromUTF8(text)));
    return utf8FromUnicode(trimmed(unicodeFromUTF8(withoutLeadingDots(utf8FromUnicode(once)))));
}

} // namespace

const std::string& CaptureFileNamer::defaultTemplate() {
    static const std::string value = ProductIdentity::name() + " {date} at {time}";
    return value;
}

std::string CaptureFileNamer::fileName(std::string_view nameTemplate, Date date,
                                       std::string_view modeTitle, std::string_view fileExtension,
                                       const std::string& timeZone) {
    std::string expansion = expanded(nameTemplate, date, modeTitle, timeZone);
    if (expansion.empty()) expansion = expanded(defaultTemplate(), date, modeTitle, timeZone);
    const CaptureFileNamer namer{std::move(expansion), "", timeZone, 0, " "};
    return namer.fileName(date, std::nullopt, fileExtension);
}

std::string CaptureFileNamer::fileName(Date date,
                                       std::optional<std::span<const std::uint8_t>> content,
                                       std::string_view fileExtension) const {
    std::string base;
    if (!prefix.empty()) base = prefix;
    if (!dateFormat.empty()) {
        const std::string dateText = formatted(date, dateFormat, timeZone);
        if (!dateText.empty()) base += (base.empty() ? "" : separator) + dateText;
    }
    base = withoutLeadingDots(sanitized(base));

    const std::string extension = truncated(withoutDotsAtEitherEnd(sanitized(fileExtension)), 32);
    std::string hashPart;
    if (content && hashLength >= 1) {
        const std::string hash = shortHash(*content, hashLength);
        hashPart = base.empty() ? hash : sanitized(separator) + hash;
    }

    const std::int64_t extensionSize = extension.empty() ? 0 : decomposedSize(extension) + 1;
    const std::int64_t budget =
        std::max<std::int64_t>(0, maxFileNameBytes - extensionSize - decomposedSize(hashPart));
    std::string name = withoutLeadingDots(truncated(base, budget) + hashPart);
    if (name.empty()) name = "capture";
    if (!extension.empty()) name += "." + extension;
    return name;
}

namespace {

std::string hexPrefix(std::span<const unsigned char> digest, std::int64_t length) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += hexDigits[byte >> 4];
        hex += hexDigits[byte & 0x0F];
    }
    return hex.substr(0, static_cast<std::size_t>(std::clamp<std::int64_t>(length, 1, 64)));
}

} // namespace

std::string CaptureFileNamer::shortHash(std::span<const std::uint8_t> content,
                                        std::int64_t length) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestSize = 0;
    EVP_Digest(content.data(), content.size(), digest.data(), &digestSize, EVP_sha256(), nullptr);
    return hexPrefix({digest.data(), digestSize}, length);
}

std::optional<std::string> CaptureFileNamer::streamedShortHash(const ChunkReader& read,
                                                               std::int64_t length) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    // Large enough that a big executable costs few reads, small enough for any thread's stack
    // to stay untouched: the buffer lives on the heap.
    std::vector<std::uint8_t> buffer(1 << 20);
    for (;;) {
        const auto count = read(buffer);
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(count));
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int digestSize = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &digestSize) != 1) return std::nullopt;
    return hexPrefix({digest.data(), digestSize}, length);
}

std::string CaptureFileNamer::truncated(std::string_view text, std::int64_t limitBytes) {
    const icu::UnicodeString whole = unicodeFromUTF8(text);
    if (decomposedSize(whole) <= limitBytes) return std::string(text);
    const auto breaks = characterBreaks(whole);
    if (!breaks) return {};
    icu::UnicodeString kept;
    std::int64_t used = 0;
    for (std::int32_t start = breaks->first(), end = breaks->next();
         end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        const icu::UnicodeString character(whole, start, end - start);
        used += decomposedSize(character);
        if (used > limitBytes) break;
        kept.append(character);
    }
    return utf8FromUnicode(kept);
}

std::filesystem::path
CaptureFileNamer::uniqueURL(const std::filesystem::path& folder, std::string_view fileName,
                            const std::function<bool(const std::filesystem::path&)>& exists) {
    const std::filesystem::path first = inFolder(folder, std::string(fileName));
    if (!exists(first)) return first;
    // A leading dot marks a hidden file rather than an extension.
    const auto dot = fileName.rfind('.');
    const bool split = dot != std::string_view::npos && dot > 0;
    const std::string stem(split ? fileName.substr(0, dot) : fileName);
    const std::string_view extension = split ? fileName.substr(dot + 1) : std::string_view();
    for (std::uint64_t n = 2;; ++n) {
        std::string name = stem + " " + std::to_string(n);
        if (!extension.empty()) name += "." + std::string(extension);
        auto candidate = inFolder(folder, name);
        if (!exists(candidate)) return candidate;
    }
}

} // namespace vorn

std::size_t
std::hash<vorn::CaptureFileNamer>::operator()(const vorn::CaptureFileNamer& namer) const noexcept {
    return vorn::hashValues(namer.prefix, namer.dateFormat, namer.timeZone, namer.hashLength,
                            namer.separator);
}
