#pragma once
// QVADManager: the game's one entry point for advertising. Every placement is a static
// operation that asks the host activity for one named method and returns at once; a call
// that cannot be made logs "接口：<method><signature>没有实现" and the game goes on. The
// operations reach the host through Engine::Current() and its Host service, so game code
// calls them with no object at hand:
//
//   QVADManager::ShowADOnStart();
//   QVADManager::ShowOV("STORE_CLICKS", 2);          // OPPO + VIVO on every 3rd call
//   QVADManager::ShowVideo = [record] { record->coins += 100; };  // rewarded video
//
// The component itself sits on the scene object "QV_ADManager" (with the registry
// ShowADManager): the first one created is registered and loads the registry asset
// "btnManager"; a later copy destroys its own scene object.

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"
#include "publisher/ads/ad_list.h"

namespace publisher {

class QVADManager final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "QV_ADManager";

  // The write-only rewarded-video request. Assigning a reward stores it as the one pending
  // reward (replacing any earlier one, which then never runs), makes the receiver
  // "QV_RewardManager" if there is none, and calls the host's "ShowVideo" with
  // ("QV_RewardManager", "RewardCallBack", ""). The reward runs later on the main thread,
  // at most once, only when the host reports the video watched to the end, possibly after
  // the requester's scene is gone: capture engine::Ref handles and test them.
  class VideoRequest {
   public:
    const VideoRequest& operator=(std::function<void()> reward) const;
  };
  static const VideoRequest ShowVideo;

  // Named placements: one host call each, no arguments.
  static void ShowADOnStart();
  static void ShowADOnBack();
  static void ShowADOnPlay();
  static void ShowADOnFinish();
  static void ShowADOnPause();
  static void ShowADOnAnyWhere();
  static void ShowADOnSetting();
  static void ShowOPPO();
  static void ShowVIVO();
  static void Show233();
  static void ShowSanXing();
  static void ShowTestNative();
  static void ShowTestTable();  // host method "ShowTestChaPing"
  // Asks the host to run its exit flow (host method "ShowADOnExit").
  static void ShowADOnExit();

  // ShowOPPO(), then ShowVIVO().
  static void ShowOV();
  // Counts its calls under `Key` in the persistent store; on every (clickNum + 1)-th call
  // (the count survives restarts) it resets the count and runs ShowOV().
  static void ShowOV(const std::string& Key, int clickNum);

  // Generic host calls: method `ADName` with 0 to 3 arguments, in this order.
  static void ShowAD(const std::string& ADName);
  static void ShowAD(const std::string& ADName, const std::string& GameObjectName);
  static void ShowAD(const std::string& ADName, const std::string& GameObjectName,
                     const std::string& Method);
  static void ShowAD(const std::string& ADName, const std::string& GameObjectName,
                     const std::string& Method, const std::string& Value);
  // ShowAD("ShowVideo", GameObjectName, Method, Value).
  static void ShowVideoAD(const std::string& GameObjectName, const std::string& Method,
                          const std::string& Value);

  // The registered manager and its registry asset; null when there is none.
  static QVADManager* Instance() { return Registration::Get(); }
  static ADList* RegistryAsset() {
    QVADManager* manager = Instance();
    return manager ? manager->_adList : nullptr;
  }

  // Set-up step (editor, content, tests): logs "广告管理器已就绪" and attaches the registry
  // ShowADManager to this object when that type is registered and the object has none.
  void SetUp();

  static void Register(engine::TypeRegistry& r);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  // Registered methods for content bindings and the automation "call" command.
  template <void (*Placement)()>
  void Request() {
    Placement();
  }
  void RequestByName(const std::string& ADName) { ShowAD(ADName); }

  using Registration = engine::SingleInstance<QVADManager>;
  ADList* _adList = nullptr;  // of the registered manager (a copy loads none)
};

}  // namespace publisher
