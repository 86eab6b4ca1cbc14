#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// One entry of the type table: a uniform type identifier with its MIME type, its file-name
// extensions (the first is the preferred one) and the identifiers it directly conforms to.
struct UniformType {
    std::string_view identifier;
    std::string_view mimeType; // empty for abstract types such as public.image
    std::vector<std::string_view> extensions;
    std::vector<std::string_view> conformsTo;
};

// The type table of this system. Identifiers compare exactly; extensions and MIME types
// compare without regard to ASCII case.
const std::vector<UniformType>& uniformTypes();
const UniformType* uniformType(std::string_view identifier);
const UniformType* uniformTypeForExtension(std::string_view extension);
const UniformType* uniformTypeForMIMEType(std::string_view mimeType);

// True when `identifier` is `parent` or reaches it through the conformance relation. An
// unknown identifier conforms only to itself.
bool typeConforms(std::string_view identifier, std::string_view parent);

} // namespace vorn::platform
