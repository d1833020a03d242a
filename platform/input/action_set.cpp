/*
 * Turns the JSON form of input actions into definitions ready for use, and back again. An action's
 * loader reads its bindings through the vector codec, and a binding's loader hands each path
 * string to ControlPath::Parse, which settles device and control at load time. Parse reports a bad
 * path by exception, and LoadPath passes the reason on to the load context. Dumping writes the
 * path text kept from parsing, so it need not be rebuilt from the parsed fields.
 */
#include "platform/input/action_set.h"

#include <stdexcept>

namespace input {

// Splits at the first '>'. For "<Keyboard>/w" that is index 9, so the device is the 8 characters
// from index 1 and the control starts at index 11. An empty device (close == 1) and an empty
// control (nothing after the slash) are both refused. A returned path has a device other than
// None, which is what makes empty() mean "not given".
ControlPath ControlPath::Parse(std::string_view text) {
  ControlPath c;
  // Stored before the checks because the error message below quotes it.
  c.path = std::string(text);
  const size_t close = text.find('>');
  if (text.empty() || text[0] != '<' || close == std::string_view::npos ||
      close + 1 >= text.size() || text[close + 1] != '/' || close == 1 || close + 2 >= text.size())
    throw std::invalid_argument("a control path looks like \"<Device>/control\", got \"" + c.path +
                                "\"");
  const std::string_view device = text.substr(1, close - 1);
  const std::string_view control = text.substr(close + 2);
  if (device == "Keyboard") {
    const auto key = KeyFromName(control);
    if (!key) throw std::invalid_argument("no key named \"" + std::string(control) + "\"");
    c.device = Device::Keyboard;
    c.key = *key;
  } else if (device == "Mouse") {
    if (const auto button = MouseButtonFromName(control)) {
      c.device = Device::MouseButton;
      c.button = *button;
    } else if (control == "delta" || control == "delta/x" || control == "delta/y") {
      c.device = Device::MouseDelta;
      c.axis = control == "delta" ? -1 : control == "delta/x" ? 0 : 1;
    } else {
      throw std::invalid_argument(
          "the mouse has leftButton, rightButton, middleButton, delta, delta/x and delta/y, not "
          "\"" +
          std::string(control) + "\"");
    }
  } else {
    // Any other device is virtual: on-screen controls write it by this very path.
    c.device = Device::Virtual;
  }
  return c;
}

// A linear search in which the first of several actions with the same name wins. The pointer
// points into `actions` and holds only until that vector changes; an unknown name gives null.
const ActionDefinition* InputActionSet::Find(std::string_view name) const {
  for (const ActionDefinition& a : actions)
    if (a.name == name) return &a;
  return nullptr;
}

void InputActionSet::Register(engine::TypeRegistry& registry) {
  registry.Enum<ValueKind>("InputValueKind", {{"Button", 0}, {"Float", 1}, {"Vector2", 2}});
  registry.Asset<InputActionSet>("InputActionSet").Field("actions", &InputActionSet::actions);
}

}  // namespace input

namespace engine {

namespace {

input::ControlPath LoadPath(const Json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("a control path is a string");
  try {
    return input::ControlPath::Parse(j.get<std::string>());
  } catch (const std::invalid_argument& e) {
    ctx.Fail(e.what());
  }
  return {};  // not reached: Fail throws
}

}  // namespace

void Codec<input::ActionBinding>::Load(const Json& j, input::ActionBinding& b, LoadContext& ctx) {
  using Form = input::ActionBinding::Form;
  // Clears what the target held before, so a key absent from the JSON means the default and not a
  // leftover value.
  b = {};
  if (j.is_string()) {
    b.path = LoadPath(j, ctx);
    return;
  }
  if (!j.is_object()) ctx.Fail("a binding is a control path or an object");
  // Settled before the loop because it decides which other keys are legal: "up" is accepted for
  // "2D" but is an unknown key for "1D", and "path" is unknown beside any composite.
  const bool composite = j.contains("composite");
  std::string kind;
  if (composite) {
    if (!j.at("composite").is_string()) ctx.Fail("\"composite\" is \"1D\" or \"2D\"");
    kind = j.at("composite").get<std::string>();
    if (kind != "1D" && kind != "2D")
      ctx.Fail("\"composite\" is \"1D\" or \"2D\", got \"" + kind + "\"");
    b.form = kind == "1D" ? Form::Composite1D : Form::Composite2D;
  }
  for (const auto& [key, value] : j.items()) {
    PathScope scope(ctx, key);
    // Already read above; without this it would fall through to the unknown-key failure.
    if (key == "composite") continue;
    if (key == "scale") {
      b.scale = LoadFloat(value, ctx);
    } else if (key == "scaleByDeltaTime") {
      Codec<bool>::Load(value, b.scaleByDeltaTime, ctx);
    } else if (!composite && key == "path") {
      b.path = LoadPath(value, ctx);
    } else if (kind == "1D" && (key == "negative" || key == "positive")) {
      (key == "negative" ? b.negative : b.positive) = LoadPath(value, ctx);
    } else if (kind == "2D" && (key == "up" || key == "down" || key == "left" || key == "right")) {
      (key == "up"     ? b.up
       : key == "down" ? b.down
       : key == "left" ? b.left
                       : b.right) = LoadPath(value, ctx);
    } else {
      ctx.Fail("unknown binding key '" + key + "'");
    }
  }
  // Catches an object such as {"scale": 2}, which names no control. A composite may leave out any
  // of its parts, and those stay empty.
  if (!composite && b.path.empty()) ctx.Fail("a binding needs \"path\" or \"composite\"");
}

// Writes only the paths that belong to the form, and leaves out empty parts, a scale of 1 and a
// false scaleByDeltaTime, since Load restores these as defaults. A binding read from a bare string
// comes out as an object with "path", which loads to the same binding.
Json Codec<input::ActionBinding>::Dump(const input::ActionBinding& b, DumpContext&) {
  using Form = input::ActionBinding::Form;
  Json out = Json::object();
  auto put = [&out](const char* key, const input::ControlPath& p) {
    if (!p.empty()) out[key] = p.path;
  };
  switch (b.form) {
    case Form::Single:
      put("path", b.path);
      break;
    case Form::Composite1D:
      out["composite"] = "1D";
      put("negative", b.negative);
      put("positive", b.positive);
      break;
    case Form::Composite2D:
      out["composite"] = "2D";
      put("up", b.up);
      put("down", b.down);
      put("left", b.left);
      put("right", b.right);
      break;
  }
  if (b.scale != 1) out["scale"] = DumpFloat(b.scale);
  if (b.scaleByDeltaTime) out["scaleByDeltaTime"] = true;
  return out;
}

// Only "name" is required. A missing "kind" or "bindings" leaves that member as it was, which on a
// new definition means Button and no bindings.
void Codec<input::ActionDefinition>::Load(const Json& j, input::ActionDefinition& a,
                                          LoadContext& ctx) {
  if (!j.is_object()) ctx.Fail("an action is an object with \"name\", \"kind\" and \"bindings\"");
  for (const auto& [key, value] : j.items()) {
    PathScope scope(ctx, key);
    if (key == "name") {
      Codec<std::string>::Load(value, a.name, ctx);
    } else if (key == "kind") {
      Codec<input::ValueKind>::Load(value, a.kind, ctx);
    } else if (key == "bindings") {
      Codec<std::vector<input::ActionBinding>>::Load(value, a.bindings, ctx);
    } else {
      ctx.Fail("unknown action key '" + key + "'");
    }
  }
  if (a.name.empty()) ctx.Fail("an action needs a \"name\"");
}

// Writes all three keys, even where kind and bindings hold their defaults.
Json Codec<input::ActionDefinition>::Dump(const input::ActionDefinition& a, DumpContext& ctx) {
  return {{"name", a.name},
          {"kind", Codec<input::ValueKind>::Dump(a.kind, ctx)},
          {"bindings", Codec<std::vector<input::ActionBinding>>::Dump(a.bindings, ctx)}};
}

}  // namespace engine
