/*
 * Two demo components and their registration. One turns its object a little each frame; the other
 * logs its lifecycle calls and, from its first frame, runs a scheduled tick that re-arms itself
 * beside a countdown sequence. The tick count decides when a template is spawned.
 */
#include "app/demo_components.h"

#include "platform/core/codec.h"

namespace app {

void DemoSpinner::Register(engine::TypeRegistry& r) {
  r.Component<DemoSpinner>("DemoSpinner").Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
}

void DemoSpinner::OnEveryFrame() {
  engine::Transform& t = transform();
  // Scaling by the frame's time keeps the speed independent of the frame rate: 90 degrees a second
  // over a 0.02 s frame adds 1.8 degrees.
  t.SetLocalRotation(t.localRotation() *
                     engine::AngleAxis(degreesPerSecond * time().deltaTime, engine::kUp));
}

void DemoGreeter::Register(engine::TypeRegistry& r) {
  r.Component<DemoGreeter>("DemoGreeter")
      .Field("greeting", &DemoGreeter::greeting)
      .Field("tickInterval", &DemoGreeter::tickInterval)
      .Field("spawn", &DemoGreeter::spawn)
      .Field("ticks", &DemoGreeter::ticks)
      .Method("Tick", &DemoGreeter::Tick)
      .Method("Ping", &DemoGreeter::Ping);
}

void DemoGreeter::OnCreated() {
  LogLine("demo: created " + object().name());
}
void DemoGreeter::OnEnabled() {
  LogLine("demo: enabled " + object().name());
}
void DemoGreeter::OnDisabled() {
  LogLine("demo: disabled " + object().name());
}
void DemoGreeter::OnDestroyed() {
  LogLine("demo: destroyed " + object().name());
}

void DemoGreeter::OnFirstFrame() {
  LogLine("demo: " + greeting + " from " + object().name());
  Schedule("Tick", tickInterval);
  StartSequence(Countdown());
}

void DemoGreeter::Tick() {
  ++ticks;
  LogLine("demo: tick " + std::to_string(ticks) + " at " +
          std::to_string(time().time).substr(0, 4) + " s");
  // Even ticks spawn, if a template is set; the count in the name tells the copies apart, as in #2
  // and #4.
  if (spawn && ticks % 2 == 0) {
    engine::SceneObject& made = engine().Instantiate(
        *spawn, transform().position() + engine::Vec3(0, 1, 0), engine::Identity());
    made.SetName(spawn->name() + "#" + std::to_string(ticks));
    LogLine("demo: spawned " + made.name());
  }
  // Each tick asks for the next one, so a changed tickInterval takes effect from here.
  Schedule("Tick", tickInterval);
}

void DemoGreeter::Ping(const std::string& text) {
  LogLine("demo: ping '" + text + "'");
}

engine::Sequence DemoGreeter::Countdown() {
  for (int i = 3; i > 0; --i) {
    LogLine("demo: countdown " + std::to_string(i));
    co_await engine::Seconds(0.5);
  }
  co_await engine::RealSeconds(0.25);
  LogLine("demo: countdown done");
}

void RegisterDemoTypes(engine::TypeRegistry& registry) {
  DemoSpinner::Register(registry);
  DemoGreeter::Register(registry);
}

}  // namespace app
