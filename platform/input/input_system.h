#pragma once
// The input system: raw device events from the platform (the window loop, the
// automation script), the keyboard, mouse and touch state they produce, the virtual
// device controls that on-screen controls write, and the player-input components it
// evaluates.
//
// Frame contract: events arrive at any time and wait in a queue; BeginFrame (frame step
// 2) first ends last frame's per-frame flags, then applies the queued events in order
// (raising `pointerEvents` for each pointer event, which the UI routes), then evaluates
// every enabled PlayerInput and delivers its action messages. "Went down this frame"
// therefore means "since the previous frame's BeginFrame".
//
// Screen positions are pixels with the origin at the bottom-left corner, y up (as
// engine::Camera). The window loop flips SDL's top-left y before calling in.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_value.h"
#include "platform/input/keys.h"

namespace input {

class PlayerInput;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  engine::Vec2 position{0};
  engine::Vec2 deltaPosition{0};  // since last frame
  TouchPhase phase = TouchPhase::Began;
};

// One pointer event for the user interface. The mouse is pointer kMousePointerId,
// touches use their finger id, scripted clicks and drags kScriptPointerId.
inline constexpr int kMousePointerId = -1;
inline constexpr int kScriptPointerId = -100;
// Taps take finger ids from here up; scripted fingers stay below.
inline constexpr int kFirstTapFingerId = 1 << 20;

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerInput {
  int pointerId = kMousePointerId;
  PointerPhase phase = PointerPhase::Move;
  engine::Vec2 position{0};
  engine::Vec2 delta{0};
};

class InputSystem final : public engine::EngineSystem {
 public:
  engine::SystemOrder order() const override { return engine::SystemOrder::Input; }
  explicit InputSystem(engine::Engine& engine);
  ~InputSystem() override;
  static InputSystem* Of(engine::Engine& engine) { return engine.Service<InputSystem>(); }
  static InputSystem& Install(engine::Engine& engine);

  // ---- platform events, queued and applied at the next BeginFrame in call order ----
  void OnKey(Key key, bool down);
  // The mouse moved to `position`; `delta` is the motion (with a locked cursor the
  // position stays and only the delta counts).
  void OnMouseMove(engine::Vec2 position, engine::Vec2 delta);
  void OnMouseButton(MouseButton button, bool down);  // at the current mouse position
  // A finger: Began, Moved, Ended or Canceled (Stationary is worked out here).
  void OnTouch(int fingerId, TouchPhase phase, engine::Vec2 position);
  // A pointer only the user interface sees (scripted clicks and drags). Like a finger,
  // it is down for at least one frame: a release in the frame it went down waits for
  // the next one, so on-screen controls see the press.
  void OnPointer(int pointerId, PointerPhase phase, engine::Vec2 position);
  // A tap: the finger goes down at the next BeginFrame and up at the one after.
  void Tap(engine::Vec2 position);
  // Every event not yet applied is dropped (focus lost); held keys stay held.
  void ClearQueue() { queue_.clear(); }

  // ---- state as of this frame's BeginFrame ----
  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;  // went down since the previous BeginFrame
  bool GetKeyUp(Key key) const;
  bool GetMouseButton(MouseButton b) const;
  bool GetMouseButtonDown(MouseButton b) const;
  bool GetMouseButtonUp(MouseButton b) const;
  engine::Vec2 mousePosition() const { return mousePosition_; }
  engine::Vec2 mouseDelta() const { return mouseDelta_; }  // summed over this frame's events
  // Fingers of this frame: Began in their first frame, Ended or Canceled in their last.
  const std::vector<Touch>& touches() const { return touches_; }

  // ---- the on-screen touch controls ----
  // Whether they should show: asked for (a touch screen, a command-line option) or a
  // finger seen. Once on, they stay on for the run.
  bool touchControlsWanted() const { return touchControlsWanted_; }
  void RequestTouchControls() { touchControlsWanted_ = true; }
  // While the user interface holds a mouse press (the mouse dragging an on-screen stick
  // as one finger), mouse bindings read nothing: the press is not also a shot, and the
  // drag not also a look. The user interface sets it.
  void SetMouseHeldByUi(bool held) { mouseHeldByUi_ = held; }
  bool mouseHeldByUi() const { return mouseHeldByUi_; }

  // ---- virtual device controls ("<Gamepad>/leftStick"...) ----
  // Written at once; action values follow at the next evaluation. An unwritten control
  // reads zero.
  void WriteControl(std::string_view path, engine::Vec2 value);
  engine::Vec2 ReadControl(std::string_view path) const;

  // ---- scripted action values (automation, tests) ----
  // Acts on the action of that name in every player-input component as one more bound
  // control, until cleared with std::nullopt.
  void SetScriptedAction(const std::string& action, std::optional<InputValue> value);
  const InputValue* ScriptedAction(std::string_view action) const;

  // Raised inside BeginFrame for each pointer event, in order.
  engine::Event<const PointerInput&> pointerEvents;

  void BeginFrame() override;

  // Player-input components register while enabled (PlayerInput does this itself).
  void Register(PlayerInput& player);
  void Unregister(PlayerInput& player);

 private:
  struct KeyEvent {
    Key key;
    bool down;
  };
  struct MouseMoveEvent {
    engine::Vec2 position, delta;
  };
  struct MouseButtonEvent {
    MouseButton button;
    bool down;
  };
  struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    engine::Vec2 position;
  };
  using Event = std::variant<KeyEvent, MouseMoveEvent, MouseButtonEvent, TouchEvent, PointerInput>;

  void Apply(const KeyEvent& e);
  void Apply(const MouseMoveEvent& e);
  void Apply(const MouseButtonEvent& e);
  void Apply(const TouchEvent& e);
  void Apply(const PointerInput& e);
  void StartFrame();
  void EvaluatePlayers();

  engine::Engine& engine_;
  std::vector<Event> queue_;
  std::vector<Event> nextFrame_;  // the second half of taps
  std::array<bool, kKeyCount> held_{}, down_{}, up_{};
  std::array<bool, kMouseButtonCount> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  engine::Vec2 mousePosition_{0}, mouseDelta_{0};
  std::vector<Touch> touches_;
  std::vector<int> pointersDownThisFrame_;
  std::map<std::string, engine::Vec2, std::less<>> controls_;
  std::map<std::string, InputValue, std::less<>> scripted_;
  std::vector<engine::Ref<PlayerInput>> players_;
  std::vector<engine::Ref<PlayerInput>> evaluating_;  // players_ as the frame began
  bool touchControlsWanted_ = false;
  bool mouseHeldByUi_ = false;
};

}  // namespace input
