#pragma once
// What the renderer draws: images (a colour and an optional picture) and text labels,
// plus the outline effect on either. All are positioned by the LayoutRect of their
// object; a hidden object or a disabled graphic draws nothing and catches no pointer.

#include <string>

#include "platform/core/engine.h"

namespace ui {

class LayoutRect;
class Canvas;

class Graphic : public engine::Component {
 public:
  engine::Vec4 color{1, 1, 1, 1};
  // Whether it catches pointers (and so blocks what lies below it).
  bool raycastTarget = true;

  LayoutRect* layoutRect() const;
  Canvas* canvas() const;
};

class Image final : public Graphic {
 public:
  std::string picture;  // a picture by name; empty draws a plain rectangle of `color`

  static void Register(engine::TypeRegistry& registry);
};

enum class TextAlignment {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
// Horizontal: wrap lines at the rectangle's width, or let them run past it.
enum class HorizontalOverflow { Wrap = 0, Overflow = 1 };
// Vertical: drop the lines that do not fit the rectangle, or let them run past it.
enum class VerticalOverflow { Truncate = 0, Overflow = 1 };

class TextLabel final : public Graphic {
 public:
  TextLabel() { color = {0.2f, 0.2f, 0.2f, 1}; }

  std::string text;   // UTF-8; "\n" breaks lines
  int fontSize = 14;  // canvas units (pixels times the canvas scale)
  bool bold = false;
  TextAlignment alignment = TextAlignment::UpperLeft;
  HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
  VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
  float lineSpacing = 1;

  static void Register(engine::TypeRegistry& registry);
};

// Draws the graphic of its object once more behind it, in `effectColor`, shifted by
// `effectDistance` (canvas units) towards each of the four diagonals.
class Outline final : public engine::Component {
 public:
  engine::Vec4 effectColor{0, 0, 0, 0.5f};
  engine::Vec2 effectDistance{1, -1};

  static void Register(engine::TypeRegistry& registry);
};

}  // namespace ui
