#include "VornCapture/ScreenRecordingSignature.hpp"

#include "VornCapture/VornCaptureModule.hpp"
#include "VornCore/Capture/CaptureFileNamer.hpp"
#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/Files/FileReading.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/JSONText.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include <fstream>

namespace vorn {

nlohmann::ordered_json LastGoodSignature::toJSON() const {
    return {{"cdhash", cdhash}, {"recordedAt", encodeDate(recordedAt, {DateCoding::iso8601})}};
}

LastGoodSignature LastGoodSignature::fromJSON(const JSONReader& in) {
    return {in.required<std::string>("cdhash"), in.required<Date>("recordedAt")};
}

LiveSigningIdentity::LiveSigningIdentity(std::filesystem::path executable)
    : m_executable(std::move(executable)) {}

std::optional<std::string> LiveSigningIdentity::currentCDHash() const {
    std::ifstream file(m_executable, std::ios::binary);
    if (!file) return std::nullopt;
    std::int64_t total = 0;
    auto hash = CaptureFileNamer::streamedShortHash(
        [&](std::span<std::uint8_t> buffer) -> std::ptrdiff_t {
            file.read(reinterpret_cast<char*>(buffer.data()),
                      static_cast<std::streamsize>(buffer.size()));
            if (file.bad()) return -1;
            total += file.gcount();
            return static_cast<std::ptrdiff_t>(file.gcount());
        },
        64);
    if (total == 0) return std::nullopt;
    return hash;
}

ScreenRecordingSignatureTracker::ScreenRecordingSignatureTracker(
    std::filesystem::path fileURL, std::shared_ptr<const SigningIdentityReading> reader, Clock now)
    : m_fileURL(std::move(fileURL)), m_reader(std::move(reader)),
      m_now(now ? std::move(now) : Clock([] { return std::chrono::system_clock::now(); })),
      m_current(NotYet{}), m_stored(NotYet{}) {}

std::filesystem::path
ScreenRecordingSignatureTracker::defaultFileURL(const platform::UserFolders& folders) {
    return ProductIdentity::supportDirectory(folders) / "screen-recording-signature.json";
}

std::optional<std::string> ScreenRecordingSignatureTracker::currentCDHash() {
    {
        std::lock_guard lock(m_mutex);
        if (auto* known = std::get_if<std::optional<std::string>>(&m_current)) return *known;
    }
    auto hash = m_reader->currentCDHash(); // outside the lock: it reads a file
    std::lock_guard lock(m_mutex);
    m_current = hash;
    return hash;
}

std::optional<LastGoodSignature> ScreenRecordingSignatureTracker::lastGood() {
    {
        std::lock_guard lock(m_mutex);
        if (auto* known = std::get_if<std::optional<LastGoodSignature>>(&m_stored)) return *known;
    }
    std::optional<LastGoodSignature> record;
    try {
        if (const auto text = FileReading::readIfPresent(m_fileURL))
            record = decodeJSONText<LastGoodSignature>(*text);
    } catch (const std::exception&) {
        record.reset(); // an undecodable record is no record; the next success replaces it
    }
    std::lock_guard lock(m_mutex);
    m_stored = record;
    return record;
}

void ScreenRecordingSignatureTracker::recordSuccess() {
    const auto hash = currentCDHash();
    if (!hash) return;
    const auto previous = lastGood();
    if (previous && previous->cdhash == *hash) return;
    const auto log = VornLog::logger(VornCaptureModule::name);
    log->info("Screen Recording works with a new code signature ({})",
              previous ? "the app was re-signed or updated" : "first capture recorded");
    try {
        const LastGoodSignature record{*hash, m_now()};
        AtomicFileWriter::write(writeJSONText(sortedJSON(record.toJSON())), m_fileURL,
                                AtomicFileWriter::Options::privateFile);
        std::lock_guard lock(m_mutex);
        m_stored = std::optional<LastGoodSignature>(record);
    } catch (const std::exception& error) {
        log->error("Could not store the last good signature: {}",
                   VornError::wrapping(error).code().rawValue());
    }
}

} // namespace vorn
