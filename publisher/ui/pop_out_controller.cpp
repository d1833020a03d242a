/*
 * Implements the toggled panel on top of the shared slide. A press reaches ChangePanelState in the
 * base class, which calls OpenPanel or ClosePanel here, and the finished slide reports back
 * through OnSlideEnded to switch the caption.
 */
#include "publisher/ui/pop_out_controller.h"

#include "platform/core/codec.h"

namespace publisher {

void PopOutController::Register(engine::TypeRegistry& r) {
  r.Enum<popDir>("PopOutController.popDir", {{"Horizontal", 0}, {"Vertical", 1}});
  auto b = r.Component<PopOutController>("PopOutController");
  RegisterPanelFields(b);
  b.Field("Btn_text", &PopOutController::Btn_text)
      .Field("_popOutDirection", &PopOutController::_popOutDirection)
      .Field("_openStr", &PopOutController::_openStr)
      .Field("_closeStr", &PopOutController::_closeStr)
      .Field("_image", &PopOutController::_image)
      .Method("OpenPanel", static_cast<void (PopOutController::*)()>(&PopOutController::OpenPanel));
}

void PopOutController::OnFirstFrame() {
  // The rectangle must be found first, because SetSize does nothing without it. The measured width
  // replaces any initSize set in content.
  _rect = object().GetComponent<ui::LayoutRect>();
  if (ui::LayoutRect* r = _rect.Get()) initSize = r->size().x;
  SetSize(initSize);
  if (ui::TextLabel* caption = Btn_text.Get()) caption->text = _closeStr;
}

void PopOutController::OpenPanel() {
  // Stopping first keeps two slides from writing the size at the same time.
  StopSlide();
  StartOpening();
}

void PopOutController::ClosePanel() {
  StopSlide();
  StartClosing();
}

void PopOutController::OnSlideEnded(bool opened) {
  // Runs only for a completed slide, so one stopped halfway leaves the caption unchanged.
  if (ui::TextLabel* caption = Btn_text.Get()) caption->text = opened ? _openStr : _closeStr;
}

}  // namespace publisher
