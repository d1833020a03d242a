#pragma once
// A recording of a run's input: every event from keys, mouse, touches and scripted
// pointers, and every scripted action value (the bot's, a script's), written as the
// automation script that plays it again, one line per event with the number of the frame
// in which it took effect ({"frame": N, ...}). The first line gives the screen size as a
// "resize" (another follows each resize); Finish writes the frame at which the run ended
// as a quit.
// Played with the same seed, time step and content, the script makes the same run.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/codec.h"
#include "platform/input/input_system.h"

namespace input {

class InputRecorder final : public InputObserver {
 public:
  // Throws std::runtime_error when the file cannot be written.
  InputRecorder(engine::Engine& engine, const std::filesystem::path& file);
  ~InputRecorder() override;
  // Records the input of the engine's input system from now on.
  static InputRecorder& Install(engine::Engine& engine, const std::filesystem::path& file);
  static InputRecorder* Of(engine::Engine& engine) { return engine.Service<InputRecorder>(); }

  // Ends the recording with the run's last frame; later events are not written. Call it
  // before the engine goes (the input system must outlive the recording).
  void Finish();
  // Empty while every line has been written.
  const std::string& writeError() const { return writeError_; }

  void FrameStarted() override;
  void KeyChanged(Key key, bool down) override;
  void MouseMoved(engine::Vec2 position, engine::Vec2 delta) override;
  void MouseButtonChanged(MouseButton button, bool down) override;
  void Touched(int fingerId, TouchPhase phase, engine::Vec2 position) override;
  void Tapped(engine::Vec2 position) override;
  void PointerChanged(int pointerId, PointerPhase phase, engine::Vec2 position) override;
  void ScriptedActionSet(const std::string& action,
                         const std::optional<InputValue>& value) override;

 private:
  void Write(engine::Json line);

  engine::Engine& engine_;
  struct Out;
  std::unique_ptr<Out> out_;
  std::filesystem::path file_;
  int screenWidth_ = -1, screenHeight_ = -1;
  bool finished_ = false;
  std::string writeError_;
};

}  // namespace input
