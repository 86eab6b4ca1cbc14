#include "VornAutomation/EncodedJSON.hpp"

#include "VornCore/Hashing.hpp"

std::size_t
std::hash<vorn::EncodedJSON>::operator()(const vorn::EncodedJSON& value) const noexcept {
    return vorn::hashValues(value.data(), value.auditOutputPath, value.auditResultCount,
                            value.saveCopySourcePath, value.saveCopySkippedReason);
}
