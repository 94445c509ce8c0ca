// Text that goes into the SVG document.
#pragma once

#include <string>
#include <string_view>

namespace quelb::svg {

// Character data safe in element content and in double-quoted attributes: markup
// characters become entity references, control characters and bytes that are not
// valid UTF-8 (file names are arbitrary bytes) become U+FFFD.
std::string EscapeXml(std::string_view bytes);

}  // namespace quelb::svg
