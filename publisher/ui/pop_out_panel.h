#pragma once
// The slide shared by the publisher's pop-out panels (the test information panel
// NativeTestManager and the toggled panel PopOutController). The panel's layout rectangle
// grows along one axis from `initSize` (closed) to `initSize + popSize` (open), following
// `OpenCurve` over `AnimaTime` seconds of scaled time, one step at the end of each frame:
//
//   opening: size = initSize + popSize * OpenCurve(timer / AnimaTime)
//   closing: size = initSize + popSize * OpenCurve(1 - timer / AnimaTime)
//
// The timer may pass AnimaTime on the last step, so the curve is then read past 1 (below
// 0 when closing); the exact open or closed size is set right after. While the time
// scale is 0 a slide makes no progress.

#include "platform/anim/curve.h"
#include "platform/core/engine.h"
#include "platform/ui/layout_rect.h"

namespace publisher {

class PopOutPanel : public engine::Component {
 public:
  float initSize = 5;       // closed size along the slide axis
  float popSize = 87.5f;    // added size when open
  float PanelWidth = 300;   // width while the height slides
  float PanelHeight = 300;  // height while the width slides
  engine::Ref<ui::LayoutRect> _rect;
  bool _openPanel = false;  // fully open
  engine::FloatCurve OpenCurve;
  float AnimaTime = 1;
  bool PanelInOpenAnimal = false;   // an opening slide runs
  bool PanelInCloseAnimal = false;  // a closing slide runs

  bool PanelInAnimal() const { return PanelInOpenAnimal || PanelInCloseAnimal; }

  // Vertical: (PanelWidth, v); horizontal: (v, PanelHeight).
  void SetSize(float v);
  void SetWidth(float w);
  void SetHeight(float h);

  // A slide in progress ignores the press; otherwise close when open, open when not.
  void ChangePanelState();
  virtual void OpenPanel() = 0;
  virtual void ClosePanel() = 0;

 protected:
  virtual bool vertical() const = 0;
  // The last step of a slide has set the final size and `_openPanel`.
  virtual void OnSlideEnded(bool /*opened*/) {}

  void StartOpening();
  void StartClosing();
  // Ends the running slide where it is; its last step never comes, and its flag is
  // cleared so the toggle works again.
  void StopSlide();

  // A hidden panel's slide has ended with it (the engine ends sequences on hide).
  void OnDisabled() override;

  template <class C>
  static void RegisterPanelFields(engine::TypeBuilder<C>& b) {
    b.template Field<float>("initSize", &C::initSize)
        .template Field<float>("popSize", &C::popSize)
        .template Field<float>("PanelWidth", &C::PanelWidth)
        .template Field<float>("PanelHeight", &C::PanelHeight)
        .template Field<engine::Ref<ui::LayoutRect>>("_rect", &C::_rect)
        .template Field<engine::FloatCurve>("OpenCurve", &C::OpenCurve)
        .template Field<float>("AnimaTime", &C::AnimaTime)
        .Method("ChangePanelState", &C::ChangePanelState)
        .Method("ClosePanel", &C::ClosePanel);
  }

 private:
  engine::Sequence Slide(bool opening);
};

}  // namespace publisher
