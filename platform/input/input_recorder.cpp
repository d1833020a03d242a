/*
 * Writes input events to a file as script lines, one JSON object per line. The observer callbacks
 * each build the part of a line that describes their event, and Write adds the frame number and
 * appends the result. Install needs the input system to exist already, and registers the recorder
 * as its observer; Finish writes the closing line and detaches it. A write failure does not throw
 * but is kept as a message for the caller to check.
 */
#include "platform/input/input_recorder.h"

#include <fstream>
#include <stdexcept>

namespace input {

namespace {

engine::Json Point(engine::Vec2 v) {
  return engine::Json::array({v.x, v.y});
}

const char* PhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "down";
    case TouchPhase::Ended:
      return "up";
    case TouchPhase::Canceled:
      return "cancel";
    default:
      return "move";
  }
}

const char* PhaseName(PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Down:
      return "down";
    case PointerPhase::Up:
      return "up";
    case PointerPhase::Cancel:
      return "cancel";
    default:
      return "move";
  }
}

const char* ButtonName(MouseButton button) {
  switch (button) {
    case MouseButton::Right:
      return "rightButton";
    case MouseButton::Middle:
      return "middleButton";
    default:
      return "leftButton";
  }
}

}  // namespace

// Defined here so that the header need not include <fstream>; the destructor is defined below it
// because unique_ptr needs the complete type to delete it.
struct InputRecorder::Out {
  std::ofstream file;
};

InputRecorder::InputRecorder(engine::Engine& engine, const std::filesystem::path& file)
    : engine_(engine), out_(std::make_unique<Out>()), file_(file) {
  // An earlier recording at this path is erased. Binary mode keeps each '\n' a single byte on
  // Windows too.
  out_->file.open(file, std::ios::trunc | std::ios::binary);
  if (!out_->file) throw std::runtime_error("cannot write the recording " + file.string());
}

InputRecorder::~InputRecorder() = default;

InputRecorder& InputRecorder::Install(engine::Engine& engine, const std::filesystem::path& file) {
  InputSystem* input = InputSystem::Of(engine);
  if (!input) throw std::logic_error("a recording needs the input system");
  InputRecorder& recorder = engine.AddService(std::make_unique<InputRecorder>(engine, file));
  // Comes last: if the file cannot be opened the constructor throws first, and no observer is left
  // set.
  input->SetObserver(&recorder);
  return recorder;
}

void InputRecorder::Write(engine::Json line) {
  if (finished_) return;
  // Every line carries its frame first, as a script is read.
  engine::Json timed = {{"frame", engine_.frameCount()}};
  timed.update(line);
  out_->file << timed.dump() << '\n';
  // A failed stream stays failed, so the test for an empty message keeps it from being built again
  // for each later line.
  if (!out_->file && writeError_.empty())
    writeError_ = "cannot write the recording " + file_.string();
}

void InputRecorder::FrameStarted() {
  // The stored size starts at -1 by -1, so the first call writes a line whatever the real size,
  // for example "resize": [800, 600].
  if (engine_.screenWidth() == screenWidth_ && engine_.screenHeight() == screenHeight_) return;
  screenWidth_ = engine_.screenWidth();
  screenHeight_ = engine_.screenHeight();
  Write({{"resize", {screenWidth_, screenHeight_}}});
}

void InputRecorder::KeyChanged(Key key, bool down) {
  Write({{"key", KeyName(key)}, {"down", down}});
}

void InputRecorder::MouseMoved(engine::Vec2 position, engine::Vec2 delta) {
  Write({{"mouse", Point(position)}, {"delta", Point(delta)}});
}

void InputRecorder::MouseButtonChanged(MouseButton button, bool down) {
  Write({{"button", ButtonName(button)}, {"down", down}});
}

void InputRecorder::Touched(int fingerId, TouchPhase phase, engine::Vec2 position) {
  Write({{"touch", Point(position)}, {"finger", fingerId}, {"phase", PhaseName(phase)}});
}

// With neither "finger" nor "phase" the "touch" command treats the line as a tap, and
// InputSystem::Tap picks the finger id again on playback.
void InputRecorder::Tapped(engine::Vec2 position) {
  Write({{"touch", Point(position)}});
}

void InputRecorder::PointerChanged(int pointerId, PointerPhase phase, engine::Vec2 position) {
  Write({{"pointer", Point(position)}, {"id", pointerId}, {"phase", PhaseName(phase)}});
}

void InputRecorder::ScriptedActionSet(const std::string& action,
                                      const std::optional<InputValue>& value) {
  // A release has no value and so no kind; it is written as "pressed": false, which the "action"
  // command turns back into a release, even for a Float or Vector2 action.
  if (!value || value->kind() == engine::ValueKind::Button) {
    Write({{"action", action}, {"pressed", value && value->isPressed()}});
  } else if (value->kind() == engine::ValueKind::Float) {
    Write({{"action", action}, {"value", value->AsFloat()}});
  } else {
    Write({{"action", action}, {"value", Point(value->AsVector2())}});
  }
}

void InputRecorder::Finish() {
  if (finished_) return;
  // Must come before finished_ is set, since Write drops everything after that.
  Write({{"quit", true}});
  finished_ = true;
  if (InputSystem* input = InputSystem::Of(engine_)) input->SetObserver(nullptr);
  // Lines may still sit in the stream's buffer, so a full disk may show only at this flush; hence
  // the second check.
  out_->file.flush();
  if (!out_->file && writeError_.empty())
    writeError_ = "cannot write the recording " + file_.string();
}

}  // namespace input
