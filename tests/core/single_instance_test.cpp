// Single registered instances and engine-owned static events: the first copy registers,
// a later copy destroys its own object, destruction releases, and a new engine starts
// with nothing registered, no handlers and fresh per-engine state.

#include "platform/core/single_instance.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Manager final : public engine::Component {
 public:
  using Registration = engine::SingleInstance<Manager>;
  static inline const engine::EngineEvent<int> Changed;
  int heard = 0;

  static void Register(engine::TypeRegistry& r) { r.Component<Manager>("Manager"); }

 protected:
  void OnCreated() override {
    if (!Registration::Claim(*this)) return;
    handle_ = Changed.Add([this](int v) { heard += v; });
  }
  void OnDestroyed() override {
    Changed.Remove(handle_);
    Registration::Release(*this);
  }

 private:
  engine::EventHandle handle_;
};

struct Counter {
  int value = 0;
};

std::unique_ptr<engine::Engine> NewEngine() {
  auto e = std::make_unique<engine::Engine>();
  Manager::Register(e->types());
  return e;
}

Manager& AddManager(engine::Engine& e, const char* name) {
  return *e.CreateObject(name).AddComponent<Manager>();
}

TEST(SingleInstance, TheFirstRegistersACopyDestroysItselfAndDestructionReleases) {
  auto e = NewEngine();
  EXPECT_EQ(Manager::Registration::Get(), nullptr);
  Manager& first = AddManager(*e, "First");
  AddManager(*e, "Copy");
  EXPECT_EQ(Manager::Registration::Get(), &first);
  e->RunFrames(1);
  EXPECT_EQ(e->Find("Copy"), nullptr);
  EXPECT_EQ(Manager::Registration::Get(), &first);
  Manager::Changed.Raise(2);
  EXPECT_EQ(first.heard, 2);  // only the registered one subscribed

  first.object().Destroy();
  e->RunFrames(1);
  EXPECT_EQ(Manager::Registration::Get(), nullptr);
  EXPECT_EQ(Manager::Changed.size(), 0u);
  Manager& next = AddManager(*e, "Next");
  EXPECT_TRUE(Manager::Registration::IsRegistered(next));
}

TEST(SingleInstance, TearingDownTheEngineLeavesNothingBehind) {
  auto e = NewEngine();
  AddManager(*e, "First");
  Manager::Changed.Add([](int) {});  // a handler nobody removes
  e->Local<Counter>().value = 7;
  ASSERT_NE(Manager::Registration::Get(), nullptr);

  e.reset();
  EXPECT_EQ(Manager::Registration::Get(), nullptr);
  EXPECT_EQ(Manager::Changed.size(), 0u);
  Manager::Changed.Raise(1);  // no engine: nothing runs

  e = NewEngine();
  EXPECT_EQ(Manager::Registration::Get(), nullptr);
  EXPECT_EQ(Manager::Changed.size(), 0u);
  EXPECT_EQ(e->FindLocal<Counter>(), nullptr);
  EXPECT_EQ(e->Local<Counter>().value, 0);
  Manager& again = AddManager(*e, "Again");
  EXPECT_EQ(Manager::Registration::Get(), &again);
}

}  // namespace
