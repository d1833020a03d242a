/*
 * Checks the conversions between UTF-8, UTF-16 and modified UTF-8 against fixed pairs of byte
 * strings and code units. Valid text is converted in both directions, broken text must turn into
 * U+FFFD, and modified UTF-8 is tested on its own.
 */
#include "utf16.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Case {
  const char* label;
  std::string utf8;
  std::vector<uint16_t> utf16;
};

TEST(Utf16, ValidTextConvertsBothWaysExactly) {
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"ascii", "ShowOPPO", {'S', 'h', 'o', 'w', 'O', 'P', 'P', 'O'}},
      {"chinese", "中文", {0x4E2D, 0x6587}},
      {"outside the basic plane", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
      {"embedded zero", std::string("a\0b", 3), {'a', 0, 'b'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
  const std::vector<Case> cases = {
      {"stray continuation byte", "a\x80z", {'a', 0xFFFD, 'z'}},
      {"truncated sequence", "\xE4\xB8", {0xFFFD, 0xFFFD}},
      {"overlong slash", "\xC0\xAF", {0xFFFD, 0xFFFD}},
      {"encoded surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
  };
  // Only one direction is checked, because U+FFFD cannot be turned back into the bytes it
  // replaced.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  }
  // Unpaired surrogates from Java come back as U+FFFD, never as invalid UTF-8.
  EXPECT_EQ(Utf16ToUtf8(std::vector<uint16_t>{0xD83D, 'x', 0xDE00}), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(Utf16, ModifiedUtf8SplitsSurrogatesAndEscapesZero) {
  EXPECT_EQ(Utf8ToModifiedUtf8("ShowVideo"), "ShowVideo");
  // Each half of the pair becomes three bytes of its own: 0xD83D gives ED A0 BD and 0xDE00 gives
  // ED B8 80.
  EXPECT_EQ(Utf8ToModifiedUtf8("\xF0\x9F\x98\x80"), "\xED\xA0\xBD\xED\xB8\x80");
  // The explicit length keeps the zero in the string; a plain literal would end at "a".
  EXPECT_EQ(Utf8ToModifiedUtf8(std::string("a\0", 2)), "a\xC0\x80");
}

}  // namespace
}  // namespace engine
