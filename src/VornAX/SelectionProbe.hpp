#pragma once

#include "VornAX/Selection.hpp"

#include <asio/awaitable.hpp>

#include <memory>
#include <string_view>

namespace vorn {

// Reads the selection of another application through accessibility. Safe from any task.
class AXSelectionSource {
public:
    virtual ~AXSelectionSource() = default;
    virtual bool isTrusted() const = 0;          // never prompts
    virtual bool secureInputEnabled() const = 0; // system-wide secure input
    virtual asio::awaitable<AXSelectionRead> readSelection(std::int32_t processID) const = 0;
};

// Copies the frontmost application's selection and leaves the clipboard as it was.
class SelectionCopying {
public:
    virtual ~SelectionCopying() = default;
    virtual asio::awaitable<SelectionCopyResult> copySelection() const = 0;
};

// What text has the user selected in another application, and where. Never fails.
class SelectionProbe {
public:
    virtual ~SelectionProbe() = default;
    virtual asio::awaitable<SelectionProbeResult> read(SelectionProbeRequest request) const = 0;
};

// Decides whether it may look at all, reads through accessibility and, only where the request
// allows it and accessibility gave no text, falls back to copying. Holds no state.
class LiveSelectionProbe final : public SelectionProbe {
public:
    LiveSelectionProbe(std::shared_ptr<const AXSelectionSource> source,
                       std::shared_ptr<const SelectionCopying> copier = nullptr)
        : m_source(std::move(source)), m_copier(std::move(copier)) {}

    asio::awaitable<SelectionProbeResult> read(SelectionProbeRequest request) const override;

    // At least one character that is not white space (line breaks count as white space).
    static bool hasText(std::string_view text);

private:
    std::shared_ptr<const AXSelectionSource> m_source;
    std::shared_ptr<const SelectionCopying> m_copier;
};

} // namespace vorn
