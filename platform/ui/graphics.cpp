/*
 * Looks up the layout and canvas that a graphic belongs to, and registers the drawable components
 * with their fields under text names. The lookups run on each call, so they follow changes in the
 * object tree.
 */
#include "platform/ui/graphics.h"

#include "platform/core/codec.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_rect.h"

namespace ui {

LayoutRect* Graphic::layoutRect() const {
  return object().GetComponent<LayoutRect>();
}
// Gives the nearest canvas, which may be a nested one; settings held by the root need a further
// step through rootCanvas.
Canvas* Graphic::canvas() const {
  return object().GetComponentInParent<Canvas>();
}

void Image::Register(engine::TypeRegistry& registry) {
  // color and raycastTarget are declared in Graphic, so their member pointers have the base
  // class's type; the field type is spelled out for them and deduced for Image's own members.
  registry.Component<Image>("Image")
      .Field<engine::Vec4>("color", &Image::color)
      .Field<bool>("raycastTarget", &Image::raycastTarget)
      .Field("picture", &Image::picture);
}

void TextLabel::Register(engine::TypeRegistry& registry) {
  // The values run row by row, row * 3 + column, and UiPainter::DrawText splits them that way:
  // LowerCenter = 7 is row 2, column 1. Reordering them would misplace text.
  registry.Enum<TextAlignment>("TextAlignment", {{"UpperLeft", 0},
                                                 {"UpperCenter", 1},
                                                 {"UpperRight", 2},
                                                 {"MiddleLeft", 3},
                                                 {"MiddleCenter", 4},
                                                 {"MiddleRight", 5},
                                                 {"LowerLeft", 6},
                                                 {"LowerCenter", 7},
                                                 {"LowerRight", 8}});
  registry.Enum<HorizontalOverflow>("HorizontalOverflow", {{"Wrap", 0}, {"Overflow", 1}});
  registry.Enum<VerticalOverflow>("VerticalOverflow", {{"Truncate", 0}, {"Overflow", 1}});
  registry.Component<TextLabel>("TextLabel")
      .Field<engine::Vec4>("color", &TextLabel::color)
      .Field<bool>("raycastTarget", &TextLabel::raycastTarget)
      .Field("text", &TextLabel::text)
      .Field("fontSize", &TextLabel::fontSize)
      .Field("bold", &TextLabel::bold)
      .Field("alignment", &TextLabel::alignment)
      .Field("horizontalOverflow", &TextLabel::horizontalOverflow)
      .Field("verticalOverflow", &TextLabel::verticalOverflow)
      .Field("lineSpacing", &TextLabel::lineSpacing);
}

// An Outline is a plain component, not a Graphic, so it has no colour or pointer flag of its own
// to register beyond the effect's.
void Outline::Register(engine::TypeRegistry& registry) {
  registry.Component<Outline>("Outline")
      .Field("effectColor", &Outline::effectColor)
      .Field("effectDistance", &Outline::effectDistance);
}

}  // namespace ui
