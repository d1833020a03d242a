#pragma once
// Text conversions at the Java boundary. Java strings are UTF-16; JNI's *UTF functions use
// "modified UTF-8", which encodes characters outside the basic plane as two 3-byte
// surrogates and so corrupts ordinary UTF-8 such as emoji. Strings therefore cross as
// UTF-16 (NewString / GetStringChars), converted here by hand. Malformed input becomes
// U+FFFD instead of being passed on or dropped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::vector<uint16_t> Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(const uint16_t* units, size_t count);
inline std::string Utf16ToUtf8(const std::vector<uint16_t>& units) {
  return Utf16ToUtf8(units.data(), units.size());
}
// JNI's names (method names, signatures) are modified UTF-8.
std::string Utf8ToModifiedUtf8(std::string_view utf8);

}  // namespace engine
