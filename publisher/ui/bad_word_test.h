#pragma once
// BadWordTest: the word filter for text the player types (names and the like), over the
// word list in the text resource "BadWord". Entries are separated by "、" (U+3001), ","
// or a line feed; empty pieces are entries too, and every other character (a carriage
// return, a space) belongs to its entry. The filter makes itself, loads the list and
// splits it on the first query; every query logs its three steps.
//
//   if (BadWordTest::HaveBadWord(name)) ...   // contains an entry
//   BadWordTest::IsBadWord(name)              // equals an entry

#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

namespace publisher {

class BadWordTest final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "BadWordTestManager";
  static constexpr const char* kResourceName = "BadWord";

  std::optional<std::string> badWordText;  // the word list as one text, once loaded
  std::vector<std::string> BadWordList;    // its entries

  static BadWordTest* instance() { return Registration::Get(); }

  // True when `str` contains an entry (ordinal, case-sensitive).
  static bool HaveBadWord(const std::string& str);
  // True when `str` equals an entry.
  static bool IsBadWord(const std::string& str);
  static bool IsNotBadWord(const std::string& str) { return !IsBadWord(str); }

  // The list split at "、", "," and "\n", keeping empty pieces.
  static std::vector<std::string> Split(const std::string& text);

  // Names the object "BadWordTestManager", resets its transform, logs "敏感词检测器已就绪".
  void SetUp();

  static void Register(engine::TypeRegistry& r);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  // Create, load and build, each step logged; null without an engine.
  static BadWordTest* Prepare();

  using Registration = engine::SingleInstance<BadWordTest>;
};

}  // namespace publisher
