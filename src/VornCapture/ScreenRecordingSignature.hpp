#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace vorn {

namespace platform {
class UserFolders;
}

class JSONReader;

// The signature under which a capture first worked, and when.
struct LastGoodSignature {
    std::string cdhash; // lower-case hexadecimal
    Date recordedAt;

    bool operator==(const LastGoodSignature&) const = default;

    // ISO 8601 in UTC with whole seconds.
    nlohmann::ordered_json toJSON() const;
    static LastGoodSignature fromJSON(const JSONReader& in);
};

// Reads the running app's signature hash.
class SigningIdentityReading {
public:
    virtual ~SigningIdentityReading() = default;
    virtual std::optional<std::string> currentCDHash() const = 0;
};

// This system has no code signatures: the SHA-256 of the running executable
// (/proc/self/exe) stands in, so a rebuilt or updated program reads as re-signed.
class LiveSigningIdentity final : public SigningIdentityReading {
public:
    LiveSigningIdentity() = default;
    explicit LiveSigningIdentity(std::filesystem::path executable);

    // Nothing when the file cannot be read or is empty.
    std::optional<std::string> currentCDHash() const override;

private:
    std::filesystem::path m_executable = "/proc/self/exe";
};

// Records the signature under which captures last started to work, in a small private file,
// so diagnostics can explain a lost permission by a changed signature. Any thread; its caches
// sit behind a short lock never held across a file operation.
class ScreenRecordingSignatureTracker {
public:
    using Clock = std::function<Date()>;

    ScreenRecordingSignatureTracker(std::filesystem::path fileURL,
                                    std::shared_ptr<const SigningIdentityReading> reader,
                                    Clock now = {});

    // <support folder>/screen-recording-signature.json in the given user folders.
    static std::filesystem::path defaultFileURL(const platform::UserFolders& folders);

    const std::filesystem::path& fileURL() const { return m_fileURL; }
    // Asked once, the answer (none included) cached for the tracker's life.
    std::optional<std::string> currentCDHash();
    // Read once; a missing or undecodable file gives none, cached too.
    std::optional<LastGoodSignature> lastGood();
    // Writes a new record when the signature differs from the stored one. Never throws.
    void recordSuccess();

private:
    struct NotYet {};

    std::filesystem::path m_fileURL;
    std::shared_ptr<const SigningIdentityReading> m_reader;
    Clock m_now;
    std::mutex m_mutex;
    std::variant<NotYet, std::optional<std::string>> m_current;      // guarded by m_mutex
    std::variant<NotYet, std::optional<LastGoodSignature>> m_stored; // guarded by m_mutex
};

} // namespace vorn
