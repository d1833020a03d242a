/*
 * Converts text between UTF-8, UTF-16 and modified UTF-8. UTF-8 input is decoded one code point at
 * a time and then re-encoded; the modified form is built from UTF-16 units, not from code points.
 * Malformed input does not stop a conversion: U+FFFD stands in for the bad part and the work goes
 * on after it. The functions share no state.
 */
#include "utf16.h"

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i` and advances past it; a malformed sequence (bad lead,
// truncated, overlong, surrogate or out of range) yields U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  // Plain char may be signed, and then a lead such as 0xC3 would read as negative and pass the
  // ASCII test below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0)
    length = 2, cp = lead & 0x1F, minimum = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    length = 3, cp = lead & 0x0F, minimum = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    length = 4, cp = lead & 0x07, minimum = 0x10000;
  else {
    ++i;
    return kReplacement;
  }
  // Tested before a continuation byte is read, so a sequence cut off by the end of the text is not
  // read past it.
  if (i + static_cast<size_t>(length) > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char c = byte(i + static_cast<size_t>(k));
    if ((c & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // The length alone does not prove the encoding valid. C0 80 decodes to 0, below the two-byte
  // minimum of 0x80, so it gives one U+FFFD here and a second when 80 is then met as a lead.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<size_t>(length);
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
}  // namespace

std::vector<uint16_t> Utf8ToUtf16(std::string_view utf8) {
  std::vector<uint16_t> out;
  // Enough for the whole result: one to three bytes give one unit, four bytes give two, and a
  // malformed byte gives one.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves v = 0xF600: the upper bits, 0x3D, give 0xD83D and the low ten, 0x200, give
      // 0xDE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<uint16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const uint16_t* units, size_t count) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const char32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      // The low surrogate went into the pair just written; without this step it would come out
      // again as U+FFFD.
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, kReplacement);  // a surrogate without its partner
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// Going through UTF-16 splits a code point above U+FFFF into two surrogates, so U+1F600 becomes
// the six bytes ED A0 BD ED B8 80 instead of four. Surrogates arrive here in pairs only, because
// the decoder replaces those encoded in the input.
std::string Utf8ToModifiedUtf8(std::string_view utf8) {
  std::string out;
  for (uint16_t unit : Utf8ToUtf16(utf8)) {
    if (unit == 0) {
      out += static_cast<char>(0xC0);  // modified UTF-8 never holds a zero byte
      out += static_cast<char>(0x80);
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // Each surrogate on its own, as a 3-byte sequence.
      out += static_cast<char>(0xE0 | (unit >> 12));
      out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace engine
