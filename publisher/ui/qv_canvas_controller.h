#pragma once
// The boot canvas: the topmost overlay of the first scene. Its start button loads the
// scene at build index 1 behind a loading bar, keeps the loading panel up for at least
// MINI_LOADING_TIME seconds of real time, then shows its information panel with
// "进入游戏". It survives scene loads and offers two events to the whole game: close all
// its panels, and show the information panel with a text (which also requests the OPPO
// and VIVO placements).

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

namespace ui {
class Button;
class Slider;
class TextLabel;
}  // namespace ui

namespace publisher {

class QV_CanvasController final : public engine::Component {
 public:
  static constexpr const char* kObjectName = "QV_Canvas";
  static constexpr int kTopSortingOrder = 32767;

  // The registered canvas of the running engine; the events' handlers belong to it too.
  static QV_CanvasController* Instance() { return Registration::Get(); }
  static inline const engine::EngineEvent<> ALL_QV_Panel_Close;
  static inline const engine::EngineEvent<const std::string&> ShowPausePanel;

  float MINI_LOADING_TIME = 2;
  std::shared_ptr<engine::AsyncLoad> async;
  engine::Ref<engine::SceneObject> HomePanel;
  engine::Ref<engine::SceneObject> LoadingPanel;
  engine::Ref<engine::SceneObject> PausePanel;
  engine::Ref<ui::Button> StartButton;
  engine::Ref<ui::Slider> LoadingSlider;
  engine::Ref<ui::TextLabel> _infoText;

  // The start button's click handler.
  void StartGame();
  // Set-up step: names the object "QV_Canvas" and puts its canvas above every other.
  void SetUp();

  static void Register(engine::TypeRegistry& registry);

 protected:
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  using Registration = engine::SingleInstance<QV_CanvasController>;
  void CloseAllPanels();
  void ShowPauseInfo(const std::string& info);
  engine::Sequence LoadFirstScene();

  engine::EventHandle closeHandle_;
  engine::EventHandle showHandle_;
};

}  // namespace publisher
