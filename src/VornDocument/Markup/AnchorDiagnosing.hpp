#pragma once

#include "VornDocument/Markup/AnchorResolving.hpp"

#include <string>
#include <vector>

namespace vorn {

// A resolver that can also tell the reader of a result about doubts in how an anchor resolves.
class AnchorDiagnosing : public AnchorResolving {
public:
    // One sentence per doubt (several matches, a partial match); empty when there are none.
    virtual std::vector<std::string> warnings(const VornAnchor& anchor) const = 0;
};

} // namespace vorn
