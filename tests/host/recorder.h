#pragma once
// A message target for host tests: records every value it gets and the thread it ran on.

#include <string>
#include <thread>
#include <vector>

#include "platform/core/codec.h"
#include "platform/core/engine.h"

namespace hosttest {

class Recorder final : public engine::Component {
 public:
  std::vector<std::string> values;
  std::vector<std::thread::id> threads;

  void Got(const std::string& value) {
    values.push_back(value);
    threads.push_back(std::this_thread::get_id());
  }
  static void Register(engine::TypeRegistry& r) {
    r.Component<Recorder>("Recorder").Method("Got", &Recorder::Got);
  }
};

// An object named `name` carrying a Recorder, in the engine's active scene.
inline Recorder& MakeRecorder(engine::Engine& e, const std::string& name = "Recorder") {
  if (!e.types().Find<Recorder>()) Recorder::Register(e.types());
  return *e.CreateObject(name).AddComponent<Recorder>();
}

}  // namespace hosttest
