#pragma once

#include "VornCore/VornError.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <map>
#include <string>
#include <vector>

namespace vorn {

// Resolves text anchors from a table of frames and refuses everything else, recording what it
// was asked so that tests can tell whether it was consulted at all.
class FakeAnchorResolver final : public AnchorResolving {
public:
    std::map<std::string, PixelRect> frames;
    mutable std::vector<VornAnchor> asked;

    PixelRect frame(const VornAnchor& anchor) const override {
        asked.push_back(anchor);
        if (const auto* query = anchor.ocrQuery()) {
            if (const auto found = frames.find(query->text); found != frames.end())
                return found->second;
        }
        throw VornError(VornError::Code::anchorNotResolved, "no text matches the anchor");
    }
};

} // namespace vorn
