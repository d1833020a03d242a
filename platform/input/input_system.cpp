/*
 * Collects input as it arrives and applies it once per frame, so that the state read during a
 * frame changes at one point. The On... methods only queue events; BeginFrame clears the per-frame
 * state, applies the events held over from the last frame and then the queued ones, and evaluates
 * the players last, when the state is complete. Applying an event updates the key, mouse or touch
 * state and may raise a pointer event. The end of a touch or scripted pointer that began in the
 * same frame is held over, so that a press lasts at least one frame. Virtual controls and scripted
 * actions bypass the queue and change at once.
 */
#include "platform/input/input_system.h"

#include <algorithm>

#include "platform/input/player_input.h"

namespace input {

namespace {
// Index 0 stands for "no key": keys outside the range map to it, the getters answer false for it,
// and Apply ignores it.
size_t KeyIndex(Key key) {
  const int i = static_cast<int>(key);
  return i > 0 && i < kKeyCount ? static_cast<size_t>(i) : 0;
}
size_t ButtonIndex(MouseButton b) {
  return static_cast<size_t>(b);
}

PointerPhase PointerPhaseOf(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return PointerPhase::Down;
    case TouchPhase::Ended:
      return PointerPhase::Up;
    case TouchPhase::Canceled:
      return PointerPhase::Cancel;
    default:
      return PointerPhase::Move;
  }
}
}  // namespace

InputSystem::InputSystem(engine::Engine& engine) : engine_(engine) {}
InputSystem::~InputSystem() = default;

InputSystem& InputSystem::Install(engine::Engine& engine) {
  return engine.AddService(std::make_unique<InputSystem>(engine));
}

void InputSystem::OnKey(Key key, bool down) {
  queue_.emplace_back(KeyEvent{key, down});
}
void InputSystem::OnMouseMove(engine::Vec2 position, engine::Vec2 delta) {
  queue_.emplace_back(MouseMoveEvent{position, delta});
}
void InputSystem::OnMouseButton(MouseButton button, bool down) {
  queue_.emplace_back(MouseButtonEvent{button, down});
}
void InputSystem::OnTouch(int fingerId, TouchPhase phase, engine::Vec2 position) {
  queue_.emplace_back(TouchEvent{fingerId, phase, position});
}
void InputSystem::OnPointer(int pointerId, PointerPhase phase, engine::Vec2 position) {
  queue_.emplace_back(PointerInput{pointerId, phase, position, {0, 0}});
}

void InputSystem::Tap(engine::Vec2 position) {
  // Taps use finger ids no real finger has; the end waits a frame by itself (a touch
  // is always seen in its Began phase first).
  int id = kFirstTapFingerId;
  auto used = [this](int candidate) {
    auto in = [candidate](const std::vector<Event>& events) {
      return std::any_of(events.begin(), events.end(), [candidate](const Event& e) {
        const auto* t = std::get_if<TouchEvent>(&e);
        return t && t->fingerId == candidate;
      });
    };
    // All three places count: with two taps before the next frame the first is only in the queue,
    // and its end may later wait in nextFrame_. The second tap then gets the next id up, so the
    // two do not merge into one touch.
    return in(queue_) || in(nextFrame_) ||
           std::any_of(touches_.begin(), touches_.end(),
                       [candidate](const Touch& t) { return t.fingerId == candidate; });
  };
  while (used(id)) ++id;
  OnTouch(id, TouchPhase::Began, position);
  OnTouch(id, TouchPhase::Ended, position);
}

bool InputSystem::GetKey(Key key) const {
  return KeyIndex(key) != 0 && held_[KeyIndex(key)];
}
bool InputSystem::GetKeyDown(Key key) const {
  return KeyIndex(key) != 0 && down_[KeyIndex(key)];
}
bool InputSystem::GetKeyUp(Key key) const {
  return KeyIndex(key) != 0 && up_[KeyIndex(key)];
}
bool InputSystem::GetMouseButton(MouseButton b) const {
  return mouseHeld_[ButtonIndex(b)];
}
bool InputSystem::GetMouseButtonDown(MouseButton b) const {
  return mouseDown_[ButtonIndex(b)];
}
bool InputSystem::GetMouseButtonUp(MouseButton b) const {
  return mouseUp_[ButtonIndex(b)];
}

void InputSystem::WriteControl(std::string_view path, engine::Vec2 value) {
  auto it = controls_.find(path);
  // Looks up by the view first, so a string is built only the first time a path is written.
  if (it == controls_.end())
    controls_.emplace(std::string(path), value);
  else
    it->second = value;
}

// A control that was never written reads as zero, the same as one at rest.
engine::Vec2 InputSystem::ReadControl(std::string_view path) const {
  auto it = controls_.find(path);
  return it == controls_.end() ? engine::Vec2(0) : it->second;
}

// The value holds across frames until it is replaced or cleared with an empty optional; BeginFrame
// does not touch it.
void InputSystem::SetScriptedAction(const std::string& action, std::optional<InputValue> value) {
  if (value)
    scripted_[action] = *value;
  else
    scripted_.erase(action);
}

const InputValue* InputSystem::ScriptedAction(std::string_view action) const {
  auto it = scripted_.find(action);
  return it == scripted_.end() ? nullptr : &it->second;
}

void InputSystem::Register(PlayerInput& player) {
  // Removing first keeps a player from being listed, and so evaluated, twice; registering again
  // moves it to the end of the order.
  Unregister(player);
  players_.emplace_back(&player);
}

void InputSystem::Unregister(PlayerInput& player) {
  const engine::Ref<PlayerInput> ref(&player);
  // Also drops references whose player is gone, so the list does not gather dead entries.
  std::erase_if(players_, [&ref](const engine::Ref<PlayerInput>& p) { return p == ref || !p; });
}

void InputSystem::StartFrame() {
  down_.fill(false);
  up_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  mouseDelta_ = engine::Vec2(0);
  pointersDownThisFrame_.clear();
  // Ended and cancelled touches were visible for the whole of the last frame and go now. The rest
  // become Stationary with no movement, until a Moved event in this frame says otherwise.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = engine::Vec2(0);
  }
}

void InputSystem::BeginFrame() {
  StartFrame();
  // Held-over events go first because they belong to an earlier frame than the queue. Both lists
  // are emptied before the events are applied: Apply may add to nextFrame_, and a handler may
  // queue new input, and both then wait for the next frame instead of changing the list being
  // walked.
  std::vector<Event> events = std::move(nextFrame_);
  nextFrame_.clear();
  events.insert(events.end(), std::make_move_iterator(queue_.begin()),
                std::make_move_iterator(queue_.end()));
  queue_.clear();
  for (const Event& e : events) std::visit([this](const auto& ev) { Apply(ev); }, e);
  EvaluatePlayers();
}

void InputSystem::Apply(const KeyEvent& e) {
  const size_t i = KeyIndex(e.key);
  if (i == 0) return;
  // Only a change of state sets an edge, so key repeat gives no second down. A press and release
  // within one frame set both down_ and up_ while held_ ends false, so code that reads only GetKey
  // misses that press.
  if (e.down && !held_[i]) down_[i] = true;
  if (!e.down && held_[i]) up_[i] = true;
  held_[i] = e.down;
}

void InputSystem::Apply(const MouseMoveEvent& e) {
  // Worked out before the stored position is overwritten. It goes to the pointer event, while
  // mouseDelta_ sums the deltas as reported, which need not match the change in position.
  const engine::Vec2 moved = e.position - mousePosition_;
  mousePosition_ = e.position;
  mouseDelta_ += e.delta;
  pointerEvents.Raise(PointerInput{kMousePointerId, PointerPhase::Move, e.position, moved});
}

void InputSystem::Apply(const MouseButtonEvent& e) {
  const size_t i = ButtonIndex(e.button);
  // Buttons beyond those tracked are ignored; without this the lines below would index past the
  // arrays.
  if (i >= mouseHeld_.size()) return;
  if (e.down == mouseHeld_[i]) return;  // a repeat changes nothing
  (e.down ? mouseDown_ : mouseUp_)[i] = true;
  mouseHeld_[i] = e.down;
  // The user interface takes the primary button only.
  if (e.button == MouseButton::Left)
    pointerEvents.Raise(PointerInput{
        kMousePointerId, e.down ? PointerPhase::Down : PointerPhase::Up, mousePosition_, {0, 0}});
}

void InputSystem::Apply(const TouchEvent& e) {
  auto it = std::find_if(touches_.begin(), touches_.end(),
                         [&e](const Touch& t) { return t.fingerId == e.fingerId; });
  switch (e.phase) {
    case TouchPhase::Began:
      touchControlsWanted_ = true;
      if (it != touches_.end()) touches_.erase(it);  // a lost end: start afresh
      touches_.push_back({e.fingerId, e.position, {0, 0}, TouchPhase::Began});
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      // A move for a finger that is not down, or has already ended this frame, is ignored.
      if (it == touches_.end() || it->phase == TouchPhase::Ended ||
          it->phase == TouchPhase::Canceled)
        return;
      it->deltaPosition += e.position - it->position;
      it->position = e.position;
      // A touch that began in this frame stays Began even if it moves at once, so its first phase
      // is not lost; the movement still shows in position and deltaPosition.
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      pointerEvents.Raise(
          PointerInput{e.fingerId, PointerPhase::Move, e.position, it->deltaPosition});
      return;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (it == touches_.end()) return;
      // For a tap, frame N shows Began; the end is then applied in frame N + 1, after StartFrame
      // has made the touch Stationary, so this test fails and the touch ends.
      if (it->phase == TouchPhase::Began) {
        // Seen for one frame as Began before it ends.
        nextFrame_.emplace_back(e);
        return;
      }
      it->deltaPosition += e.position - it->position;
      it->position = e.position;
      it->phase = e.phase;
      break;
  }
  pointerEvents.Raise(PointerInput{e.fingerId, PointerPhaseOf(e.phase), e.position, {0, 0}});
}

void InputSystem::Apply(const PointerInput& e) {
  // Pointers have no entry in touches_, so this list of ids does for them what the Began phase
  // does for touches: an Up or Cancel in the same frame as its Down is held over. StartFrame
  // empties the list, so the event goes through in the next frame.
  auto& down = pointersDownThisFrame_;
  const bool wentDownNow = std::find(down.begin(), down.end(), e.pointerId) != down.end();
  if (e.phase == PointerPhase::Down && !wentDownNow) down.push_back(e.pointerId);
  if ((e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) && wentDownNow) {
    nextFrame_.emplace_back(e);
    return;
  }
  pointerEvents.Raise(e);
}

void InputSystem::EvaluatePlayers() {
  // A handler may add or remove players: walk a copy, in memory kept from frame to frame.
  evaluating_.assign(players_.begin(), players_.end());
  // The references are resolved one by one, just before use, so a player destroyed or disabled by
  // an earlier player's handler is skipped.
  for (const engine::Ref<PlayerInput>& ref : evaluating_)
    if (PlayerInput* p = ref.Get(); p && p->isActiveAndEnabled()) p->Evaluate(*this);
}

}  // namespace input
