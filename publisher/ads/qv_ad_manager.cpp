/*
 * Sends advertising requests to the host by method name and holds the button registry asset for
 * the manager component. The named placements and the ShowAD overloads all end in CallHost, which
 * logs a failed call. Assigning a callback to ShowVideo stores it with QVRewardManager, sees to a
 * receiver object and then asks the host for a video, passing that object's name and a method
 * name. The component claims a single registration in OnCreated before it loads the asset, and
 * gives it up in OnDestroyed.
 */
#include "publisher/ads/qv_ad_manager.h"

#include <climits>

#include "platform/content/content_library.h"
#include "platform/core/codec.h"
#include "platform/host/host.h"
#include "platform/store/key_value_store.h"
#include "publisher/ads/qv_reward_manager.h"

namespace publisher {

const QVADManager::VideoRequest QVADManager::ShowVideo{};

namespace {
// One host call; on any failure the caller's "接口：" line, with the signature it expected.
void CallHost(const std::string& ADName, std::vector<std::string> args,
              const char* signatureSuffix) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;  // nothing runs and there is no log to write to
  engine::Host* host = engine::Host::Of(*e);
  // The null test comes first, so a missing host is not dereferenced and ends in the same log line
  // as a failed call.
  if (!host || !host->Call(ADName, args).ok) e->log().Write("接口：" + ADName + signatureSuffix);
}
}  // namespace

void QVADManager::ShowADOnStart() {
  ShowAD("ShowADOnStart");
}
void QVADManager::ShowADOnBack() {
  ShowAD("ShowADOnBack");
}
void QVADManager::ShowADOnPlay() {
  ShowAD("ShowADOnPlay");
}
void QVADManager::ShowADOnFinish() {
  ShowAD("ShowADOnFinish");
}
void QVADManager::ShowADOnPause() {
  ShowAD("ShowADOnPause");
}
void QVADManager::ShowADOnAnyWhere() {
  ShowAD("ShowADOnAnyWhere");
}
void QVADManager::ShowADOnSetting() {
  ShowAD("ShowADOnSetting");
}
void QVADManager::ShowOPPO() {
  ShowAD("ShowOPPO");
}
void QVADManager::ShowVIVO() {
  ShowAD("ShowVIVO");
}
void QVADManager::Show233() {
  ShowAD("Show233");
}
void QVADManager::ShowSanXing() {
  ShowAD("ShowSanXing");
}
void QVADManager::ShowTestNative() {
  ShowAD("ShowTestNative");
}
void QVADManager::ShowTestTable() {
  // The host method is named differently from this method, so the host name cannot be derived from
  // the registered one.
  ShowAD("ShowTestChaPing");
}
void QVADManager::ShowADOnExit() {
  ShowAD("ShowADOnExit");
}

// Two separate host calls in this order: a failed result from the first is logged and does not
// stop the second.
void QVADManager::ShowOV() {
  ShowOPPO();
  ShowVIVO();
}

// Counts calls under `Key` in the store and requests the pair once the count exceeds `clickNum`.
// With `clickNum` 2 the stored values run 1, 2, 0 and the third call requests; with 0 and a fresh
// key every call does.
void QVADManager::ShowOV(const std::string& Key, int clickNum) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::KeyValueStore* store = engine::KeyValueStore::Of(*e);
  if (!store) {
    e->log().Write("ShowOV：没有持久存储，无法计数 " + Key);
    return;
  }
  const int stored = store->GetInt(Key, 0);
  // The count stops at INT_MAX, since adding 1 there would be signed overflow.
  const int count = stored == INT_MAX ? INT_MAX : stored + 1;  // a huge clickNum never wraps round
  const bool show = clickNum < count;
  try {
    // The reset is written before the request goes out, so counting restarts whether or not the
    // host accepts it.
    store->SetInt(Key, show ? 0 : count);
  } catch (const std::exception& ex) {
    // The placement still follows this call's count; only the record of it is lost.
    e->log().Write("ShowOV：计数无法保存 " + Key + "：" + ex.what());
  }
  if (show) ShowOV();
}

// The suffix only shapes the failure line, for example "接口：ShowOPPO()没有实现"; the overloads below
// differ in how many strings they pass on.
void QVADManager::ShowAD(const std::string& ADName) {
  CallHost(ADName, {}, "()没有实现");
}

void QVADManager::ShowAD(const std::string& ADName, const std::string& GameObjectName) {
  CallHost(ADName, {GameObjectName}, "(String GameObjectName)没有实现");
}

void QVADManager::ShowAD(const std::string& ADName, const std::string& GameObjectName,
                         const std::string& Method) {
  CallHost(ADName, {GameObjectName, Method}, "(String GameObjectName,String Method)没有实现");
}

void QVADManager::ShowAD(const std::string& ADName, const std::string& GameObjectName,
                         const std::string& Method, const std::string& Value) {
  CallHost(ADName, {GameObjectName, Method, Value},
           "(String GameObjectName,String Method,String CallbackValue)没有实现");
}

void QVADManager::ShowVideoAD(const std::string& GameObjectName, const std::string& Method,
                              const std::string& Value) {
  ShowAD("ShowVideo", GameObjectName, Method, Value);
}

// Makes `ShowVideo = callback` a request. The operator is const because ShowVideo is a const
// object: the callback goes to QVRewardManager and nothing is stored here.
const QVADManager::VideoRequest& QVADManager::VideoRequest::operator=(
    std::function<void()> reward) const {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return *this;
  // Held before the host is called, so the callback is already in place if the host answers during
  // that call.
  QVRewardManager::Hold(*e, std::move(reward));
  QVRewardManager* receiver = QVRewardManager::Instance();
  if (!receiver) {
    engine::SceneObject& made = e->CreateObject("QVRewardManager");
    made.AddComponent<QVRewardManager>();
    // Instance is asked again rather than assuming that the new component took the role. SetUp
    // runs only for a receiver made here, not for one found above.
    receiver = QVRewardManager::Instance();
    if (receiver) receiver->SetUp();
  }
  // The host is given the receiver's actual object name, which may differ from the default;
  // kObjectName stands in only when there is still no receiver.
  ShowVideoAD(receiver ? receiver->object().name() : QVRewardManager::kObjectName, "RewardCallBack",
              "");
  return *this;
}

void QVADManager::OnCreated() {
  if (!Registration::Claim(*this)) return;  // a copy destroys itself
  engine::ContentLibrary* library = engine::ContentLibrary::Of(engine());
  try {
    // A missing library gives null, and a load that throws is caught below, so a bad asset costs
    // the list and not the manager.
    _adList = library ? library->GetAsset<ADList>(ADList::kResourceName) : nullptr;
  } catch (const std::exception& ex) {
    LogLine(std::string("广告管理器：按钮注册表 btnManager 无法加载：") + ex.what());
  }
  if (!_adList) {
    LogLine("广告管理器：没有按钮注册表 btnManager");
  } else if (_adList->按钮列表.size() != static_cast<size_t>(kADTypeCount)) {
    // Lookups of the missing kinds find no list (ADList::ListOf) rather than overrun.
    LogLine("广告管理器：btnManager 应有 9 个按钮列表，实际 " +
            std::to_string(_adList->按钮列表.size()) + " 个");
  }
}

void QVADManager::OnDestroyed() {
  // Release tells whether this component held the registration; the list is dropped only in that
  // case.
  if (Registration::Release(*this)) _adList = nullptr;
}

void QVADManager::SetUp() {
  LogLine("广告管理器已就绪");
  // The registry component lives in its own module; attach it once that module is there.
  const engine::TypeInfo* registry = engine().types().Find("ShowADManager");
  // The type is looked up by name, so this code needs no header from that module. The second test
  // keeps a repeated SetUp from attaching another one.
  if (registry && !object().GetComponentByType("ShowADManager")) object().AddComponent(*registry);
}

void QVADManager::Register(engine::TypeRegistry& r) {
  // These are the names by which the methods can be called. ShowOV is overloaded, so the cast is
  // needed to pick the version without arguments.
  r.Component<QVADManager>("QVADManager")
      .Method("SetUp", &QVADManager::SetUp)
      .Method("ShowAD", &QVADManager::RequestByName)
      .Method("ShowADOnStart", &QVADManager::Request<&QVADManager::ShowADOnStart>)
      .Method("ShowADOnBack", &QVADManager::Request<&QVADManager::ShowADOnBack>)
      .Method("ShowADOnPlay", &QVADManager::Request<&QVADManager::ShowADOnPlay>)
      .Method("ShowADOnFinish", &QVADManager::Request<&QVADManager::ShowADOnFinish>)
      .Method("ShowADOnPause", &QVADManager::Request<&QVADManager::ShowADOnPause>)
      .Method("ShowADOnAnyWhere", &QVADManager::Request<&QVADManager::ShowADOnAnyWhere>)
      .Method("ShowADOnSetting", &QVADManager::Request<&QVADManager::ShowADOnSetting>)
      .Method("ShowOPPO", &QVADManager::Request<&QVADManager::ShowOPPO>)
      .Method("ShowVIVO", &QVADManager::Request<&QVADManager::ShowVIVO>)
      .Method("Show233", &QVADManager::Request<&QVADManager::Show233>)
      .Method("ShowSanXing", &QVADManager::Request<&QVADManager::ShowSanXing>)
      .Method("ShowTestNative", &QVADManager::Request<&QVADManager::ShowTestNative>)
      .Method("ShowTestTable", &QVADManager::Request<&QVADManager::ShowTestTable>)
      .Method("ShowADOnExit", &QVADManager::Request<&QVADManager::ShowADOnExit>)
      .Method("ShowOV", &QVADManager::Request<static_cast<void (*)()>(&QVADManager::ShowOV)>);
}

}  // namespace publisher
