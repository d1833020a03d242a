/*
 * Checks text against a word list that is created and loaded on demand. Both queries go through
 * Prepare, which makes the component if needed, loads the text and splits it into BadWordList;
 * later queries reuse what is already there.
 */
#include "publisher/ui/bad_word_test.h"

#include <algorithm>

#include "platform/content/content_library.h"
#include "publisher/ads/qv_kuozhan.h"

namespace publisher {

void BadWordTest::Register(engine::TypeRegistry& r) {
  r.Component<BadWordTest>("BadWordTest")
      .Field("BadWordList", &BadWordTest::BadWordList)
      .Method("SetUp", &BadWordTest::SetUp);
}

void BadWordTest::OnCreated() {
  Registration::Claim(*this);  // a copy destroys itself
  object().KeepAlive();
}

void BadWordTest::OnDestroyed() {
  Registration::Release(*this);
}

void BadWordTest::SetUp() {
  if (object().name() != kObjectName) object().SetName(kObjectName);
  QV_KuoZhan::Zero(transform());
  LogLine("敏感词检测器已就绪");
}

// Works on bytes, which suits UTF-8: neither the ASCII separators nor the first byte of "、" can
// occur inside another character. For example, "a,,b、" gives "a", "", "b" and "".
std::vector<std::string> BadWordTest::Split(const std::string& text) {
  static const std::string kIdeographicComma = "\xE3\x80\x81";  // U+3001 in UTF-8
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ',' || text[i] == '\n') {
      pieces.push_back(std::exchange(piece, {}));
      ++i;
    } else if (text.compare(i, kIdeographicComma.size(), kIdeographicComma) == 0) {
      pieces.push_back(std::exchange(piece, {}));
      i += kIdeographicComma.size();
    } else {
      piece += text[i++];
    }
  }
  // The last piece has no separator after it and is added even when empty, so the result has at
  // least one entry.
  pieces.push_back(std::move(piece));
  return pieces;
}

BadWordTest* BadWordTest::Prepare() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::Log& log = e->log();
  if (!instance()) {
    log.Write("敏感词检测器不存在，创建敏感词检测器");
    engine::SceneObject& made = e->CreateObject(kObjectName);
    made.AddComponent<BadWordTest>();
    // AddComponent registers the new component through OnCreated; the second test covers the case
    // where that did not happen.
    if (!instance()) return nullptr;
    instance()->SetUp();
  } else {
    log.Write("敏感词检测器已创建");
  }
  BadWordTest& filter = *instance();
  if (!filter.badWordText) {
    log.Write("没有加载屏蔽词文件");
    engine::ContentLibrary* library = engine::ContentLibrary::Of(*e);
    filter.badWordText = library ? library->LoadText(kResourceName) : std::nullopt;
    // Without the resource the filter finds nothing and tries again on the next query.
    log.Write(filter.badWordText ? "屏蔽词文件加载成功" : "屏蔽词文件 BadWord 不存在");
  } else {
    log.Write("已加载屏蔽词文件");
  }
  // A list filled by an earlier query or through the BadWordList field is kept, and the text is
  // not split over it.
  if (!filter.BadWordList.empty()) {
    log.Write("已加载屏蔽词列表");
  } else {
    log.Write("没有加载屏蔽词列表");
    if (filter.badWordText) {
      filter.BadWordList = Split(*filter.badWordText);
      log.Write("屏蔽词列表加载成功");
    }
  }
  return &filter;
}

// Without an engine there is no filter, and the answer is false.
bool BadWordTest::HaveBadWord(const std::string& str) {
  const BadWordTest* filter = Prepare();
  if (!filter) return false;
  return std::any_of(filter->BadWordList.begin(), filter->BadWordList.end(),
                     [&](const std::string& w) { return str.find(w) != std::string::npos; });
}

// Compares whole strings: with the entry "ab", the text "abc" is not matched here, while
// HaveBadWord does match it.
bool BadWordTest::IsBadWord(const std::string& str) {
  const BadWordTest* filter = Prepare();
  if (!filter) return false;
  return std::find(filter->BadWordList.begin(), filter->BadWordList.end(), str) !=
         filter->BadWordList.end();
}

}  // namespace publisher
