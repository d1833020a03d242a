#pragma once
// PopOutController: a panel of a canvas that slides out and back in when its toggle
// button is pressed (content binds the button to ChangePanelState). The button's caption
// shows `_closeStr` while the panel is closed and `_openStr` once it is open. On its first
// frame the panel takes its closed size from its rectangle's current width, whichever
// way it slides.

#include <string>

#include "platform/ui/graphics.h"
#include "publisher/ui/pop_out_panel.h"

namespace publisher {

class PopOutController final : public PopOutPanel {
 public:
  enum class popDir : int32_t { Horizontal = 0, Vertical = 1 };

  engine::Ref<ui::TextLabel> Btn_text;
  popDir _popOutDirection = popDir::Horizontal;
  std::string _openStr = ">";
  std::string _closeStr = "<";
  engine::Ref<ui::Image> _image;  // shown by the content; no operation reads it

  // Both always start their slide from the beginning of the curve, stopping the one that
  // runs (the panel jumps to the curve's start, whatever its size was).
  void OpenPanel() override;
  void OpenPanel(const std::string& /*info*/) { OpenPanel(); }
  void ClosePanel() override;

  static void Register(engine::TypeRegistry& r);

 protected:
  bool vertical() const override { return _popOutDirection == popDir::Vertical; }
  void OnFirstFrame() override;
  void OnSlideEnded(bool opened) override;
};

}  // namespace publisher
