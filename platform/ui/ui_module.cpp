/*
 * Registers the content types and connects the user-interface system and the scripted pointer to
 * an engine. The commands turn object paths into screen points through the layout code and feed
 * them to the input system as pointer phases, instead of calling controls directly. They share one
 * ScriptPointer, which remembers a held drag so that the next command can end it first.
 */
#include "platform/ui/ui_module.h"

#include <memory>

#include "platform/core/script_commands.h"
#include "platform/input/input_module.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/on_screen_button.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace ui {

namespace {

// The scripted pointer: clicks press and release at once, a drag stays down at its
// destination until a release, click or the next drag.
struct ScriptPointer {
  bool held = false;
  engine::Vec2 position{0};

  void Release(input::InputSystem& input) {
    // Keeps a release with nothing held from sending an Up without a Down.
    if (!held) return;
    input.OnPointer(input::kScriptPointerId, input::PointerPhase::Up, position);
    held = false;
  }
};

engine::Vec2 CentreOf(engine::Engine& engine, const engine::Json& path) {
  if (!path.is_string()) throw engine::ScriptError("the element is an object path");
  const std::string p = path.get<std::string>();
  engine::SceneObject* o = engine.FindByPath(p);
  if (!o) throw engine::ScriptError("no object at path '" + p + "'");
  // Hidden elements receive no pointer events, so a click here would land on whatever else is at
  // that point.
  if (!o->activeInHierarchy()) throw engine::ScriptError("'" + p + "' is hidden");
  const LayoutSpace s = ResolveLayout(*o);
  // The centre differs from the pivot unless the pivot is 0.5: at width 100, pivot 0 and scale 2
  // it lies 100 pixels to the right.
  return s.pivotScreen + s.scale * s.localRect.center();
}

void AddCommands(engine::Engine& engine, engine::ScriptCommands& commands,
                 input::InputSystem& input) {
  // The lambdas outlive this call, so they share ownership of the pointer state; the engine and
  // input system are held by reference and must outlive the commands.
  auto pointer = std::make_shared<ScriptPointer>();
  // {"click": PATH}: down and up on the centre of the element.
  commands.Add("click", [&engine, &input, pointer](const engine::Json& v) {
    // Resolved before the release, so a bad path throws and leaves a held drag as it was.
    const engine::Vec2 at = CentreOf(engine, v);
    pointer->Release(input);
    input.OnPointer(input::kScriptPointerId, input::PointerPhase::Down, at);
    input.OnPointer(input::kScriptPointerId, input::PointerPhase::Up, at);
  });
  // {"drag": PATH, "to": [X, Y]}: down on the centre, moved to X, Y (screen pixels),
  // held there.
  commands.AddLine("drag", {"to"}, [&engine, &input, pointer](const engine::Json& line) {
    const engine::Vec2 from = CentreOf(engine, line.at("drag"));
    if (!line.contains("to")) throw engine::ScriptError("a drag needs \"to\": [X, Y]");
    const engine::Json& to = line.at("to");
    if (!to.is_array() || to.size() != 2 || !to[0].is_number() || !to[1].is_number())
      throw engine::ScriptError("\"to\" is [X, Y] in screen pixels");
    // The arguments have passed their checks by now, so a faulty line does not end the earlier
    // drag.
    pointer->Release(input);
    // Stored as the destination because the later Up is sent from here.
    pointer->position = {to[0].get<float>(), to[1].get<float>()};
    pointer->held = true;
    input.OnPointer(input::kScriptPointerId, input::PointerPhase::Down, from);
    input.OnPointer(input::kScriptPointerId, input::PointerPhase::Move, pointer->position);
  });
  // {"release": true}: lets go of a held drag.
  commands.Add("release", [&input, pointer](const engine::Json&) { pointer->Release(input); });
}

}  // namespace

void RegisterUiTypes(engine::TypeRegistry& registry) {
  input::RegisterInputTypes(registry);
  // A repeated call stops here, so the types below are not registered twice.
  if (!registry.FirstRegistration("ui")) return;
  LayoutRect::Register(registry);
  Canvas::Register(registry);
  CanvasScaler::Register(registry);
  Image::Register(registry);
  TextLabel::Register(registry);
  Outline::Register(registry);
  Button::Register(registry);
  Toggle::Register(registry);
  Slider::Register(registry);
  OnScreenButton::Register(registry);
}

// The input system is dereferenced here and in UiSystem::Install, so it must already exist.
void InstallUi(engine::Engine& engine) {
  UiSystem::Install(engine);
  input::InputSystem* input = input::InputSystem::Of(engine);
  AddCommands(engine, engine::ScriptCommands::Of(engine), *input);
}

}  // namespace ui
