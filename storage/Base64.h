#pragma once

#include <string>

namespace util {

// Standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks).
std::string base64_encode(const unsigned char* bytes, unsigned int length);
inline std::string base64_encode(const std::string& text) {
    return base64_encode(reinterpret_cast<const unsigned char*>(text.data()),
                         static_cast<unsigned int>(text.size()));
}
// Never fails: decoding stops at "=" or at the first character outside the alphabet; a single
// left-over character gives nothing.
std::string base64_decode(const std::string& text);

}  // namespace util
