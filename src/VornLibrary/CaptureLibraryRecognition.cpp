#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornLibrary/ItemRow.hpp"
#include "VornLibrary/LibraryTextRedactor.hpp"

#include <nlohmann/json.hpp>

#include <chrono>

namespace vorn {

std::vector<std::uint8_t>
CaptureLibrary::encodedOCRLines(const std::vector<RecognizedText>& lines) {
    try {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const auto& line : lines) array.push_back(line.toJSON());
        const auto text = sortedJSON(array).dump();
        return {text.begin(), text.end()};
    } catch (const std::exception&) {
        throw VornError::internalError(StringCatalogue::text(strings::libraryOCRLinesEncodeFailed));
    }
}

asio::awaitable<void> CaptureLibrary::setOCR(std::optional<std::string> text,
                                             std::optional<std::vector<RecognizedText>> lines,
                                             LibraryOCRState state, std::string id,
                                             std::optional<std::int64_t> ifRevision) {
    const auto canonical = checkedID(id);
    const auto now = librarySeconds(std::chrono::system_clock::now());
    // Encoding and masking run before the transaction, so the writer is never held for them.
    std::optional<std::vector<std::uint8_t>> encoded;
    if (lines) encoded = encodedOCRLines(*lines);
    const auto masked = LibraryTextRedactor::mask(text);
    auto body = [&](platform::SQLConnection& db) {
        std::int64_t seq = 0;
        {
            auto cursor = db.query("SELECT seq, revision FROM item WHERE id = ?", canonical);
            if (!cursor.next()) return false;
            seq = cursor.row().get<std::int64_t>(0);
            const auto revision = cursor.row().get<std::optional<std::int64_t>>(1).value_or(1);
            if (ifRevision && *ifRevision != revision) return false;
        }
        db.execute("UPDATE item SET ocr_text = ?, redacted_ocr_text = ?, ocr_state = ?, "
                   "updated_at = ? WHERE seq = ?",
                   text, masked, rawValue(state), now, seq);
        if (encoded)
            db.execute("INSERT OR REPLACE INTO item_ocr(item_seq, lines_json) VALUES (?, ?)", seq,
                       *encoded);
        return true;
    };
    const bool changed = co_await write(std::move(body));
    if (changed) m_broadcaster.send(LibraryChange::updated({canonical}));
}

} // namespace vorn
