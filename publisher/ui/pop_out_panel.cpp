/*
 * Runs the slide as a sequence that resizes the panel frame by frame and keeps the state flags in
 * step with it. Subclasses choose the axis and decide when to start or stop.
 */
#include "publisher/ui/pop_out_panel.h"

namespace publisher {

void PopOutPanel::SetSize(float v) {
  if (vertical())
    SetHeight(v);
  else
    SetWidth(v);
}

void PopOutPanel::SetWidth(float w) {
  if (ui::LayoutRect* r = _rect.Get()) r->sizeDelta = {w, PanelHeight};
}

void PopOutPanel::SetHeight(float h) {
  if (ui::LayoutRect* r = _rect.Get()) r->sizeDelta = {PanelWidth, h};
}

void PopOutPanel::ChangePanelState() {
  if (PanelInAnimal()) return;
  if (_openPanel)
    ClosePanel();
  else
    OpenPanel();
}

void PopOutPanel::StartOpening() {
  StartSequence(Slide(true));
}

void PopOutPanel::StartClosing() {
  StartSequence(Slide(false));
}

void PopOutPanel::StopSlide() {
  StopAllSequences();
  PanelInOpenAnimal = false;
  PanelInCloseAnimal = false;
}

void PopOutPanel::OnDisabled() {
  PanelInOpenAnimal = false;
  PanelInCloseAnimal = false;
}

engine::Sequence PopOutPanel::Slide(bool opening) {
  bool& running = opening ? PanelInOpenAnimal : PanelInCloseAnimal;
  running = true;
  float timer = 0;
  // With an AnimaTime of 0 the loop is skipped, so nothing is divided by zero and the final size
  // is set directly.
  while (timer < AnimaTime) {
    co_await engine::EndOfFrame();
    timer += time().deltaTime;
    const float progress = timer / AnimaTime;
    // With initSize 5 and popSize 87.5, a curve value of 0.5 gives 48.75.
    SetSize(initSize + popSize * OpenCurve.Evaluate(opening ? progress : 1 - progress));
  }
  SetSize(opening ? initSize + popSize : initSize);
  // Changes only here, so during a slide it still holds the state the slide started from.
  _openPanel = opening;
  OnSlideEnded(opening);
  // Cleared after OnSlideEnded, so a ChangePanelState call from that hook is ignored.
  running = false;
}

}  // namespace publisher
