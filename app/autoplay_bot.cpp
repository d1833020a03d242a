#include "app/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/options.h"
#include "character/fps_controller_settings.h"
#include "game/game_data.h"
#include "platform/content/automation.h"
#include "platform/content/content_library.h"
#include "platform/core/camera.h"
#include "platform/nav/nav_world.h"
#include "platform/physics/physics_world.h"

namespace app {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kPi = 3.14159265358979f;
constexpr float kKeepAway = 5.0f;      // metres: an enemy nearer than this is backed away from
constexpr float kSwitchMargin = 3.0f;  // metres another enemy must be nearer to draw fire
constexpr float kSightRange = 60.0f;   // metres
constexpr float kAimGain = 0.35f;      // of the remaining angle turned each frame
constexpr float kMaxLookStep = 12.0f;  // degrees a frame
constexpr float kFireCone = 3.0f;      // degrees off the target at which a burst starts
constexpr double kBurstSeconds = 0.35, kBurstPause = 0.2;
constexpr int kReloadBelow = 3;      // rounds left in the magazine
constexpr double kReviveWait = 4.0;  // seconds the rewarded video may take
constexpr double kRepathSeconds = 8.0;

float Degrees(float radians) {
  return radians * 180.0f / kPi;
}

// Signed angle about the up axis from `from` to `to`, degrees (positive turns towards +x
// from +z, as a positive yaw does).
float YawBetween(Vec3 from, Vec3 to) {
  const float cross = from.z * to.x - from.x * to.z;
  const float dot = from.x * to.x + from.z * to.z;
  return Degrees(std::atan2(cross, dot));
}

float Elevation(Vec3 v) {
  const float flat = std::sqrt(v.x * v.x + v.z * v.z);
  return Degrees(std::atan2(v.y, flat));
}

float FlatDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

bool TaggedUp(const engine::SceneObject* o, std::string_view tag) {
  for (; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
    if (o->tag() == tag) return true;
  return false;
}

bool Shown(engine::Engine& e, std::string_view path) {
  const engine::SceneObject* o = e.FindByPath(path);
  return o && o->activeInHierarchy();
}

// Look values are sent in steps of 1/64 so that a recording stays short and exact.
float Quantize(float v) {
  return std::round(v * 64.0f) / 64.0f;
}

}  // namespace

struct AutoplayBot::State {
  engine::Engine& engine;
  std::mt19937_64 rng;
  std::ofstream record;
  bool recording = false;

  // What has been sent, so that only changes become lines.
  Vec2 move{0}, look{0};
  bool fire = false, reload = false, change = false;
  double changeAt = -1e9;

  engine::Ref<engine::SceneObject> lastTarget;
  std::vector<Vec3> path;
  size_t corner = 0;
  double pathAt = -1e9;
  Vec3 lastProgressAt{0};
  double progressTime = 0;

  double burstUntil = 0, pauseUntil = 0, reloadAt = -1e9;
  bool reviveTried = false;
  double overSince = -1;
  bool menuClicked = false;
  double quitAt = -1;

  State(engine::Engine& e, unsigned long long seed)
      : engine(e), rng(seed ^ 0x9e3779b97f4a7c15ull) {}

  double now() const { return engine.time().realtimeSinceStartup; }

  void Run(nlohmann::json line) {
    engine::Automation* automation = engine::Automation::Of(engine);
    if (!automation) return;
    automation->Run(line);
    if (recording) {
      nlohmann::json timed = {{"at", now()}};
      timed.update(line);
      record << timed.dump() << '\n';
    }
  }
  void Button(const char* action, bool& held, bool pressed) {
    if (held == pressed) return;
    held = pressed;
    Run({{"action", action}, {"pressed", pressed}});
  }
  void Vector(const char* action, Vec2& sent, Vec2 value) {
    value = {Quantize(value.x), Quantize(value.y)};
    if (value == sent) return;
    sent = value;
    Run({{"action", action}, {"value", {value.x, value.y}}});
  }
  void ReleaseAll() {
    Vector("Move", move, {0, 0});
    Vector("Look", look, {0, 0});
    Button("Fire", fire, false);
    Button("Reload", reload, false);
    Button("ChangeWeapon", change, false);
  }

  float Sensitivity() {
    auto* library = engine::ContentLibrary::Of(engine);
    auto* s = library ? library->GetAsset<character::FPSControllerSettings>("FPSControllerSettings")
                      : nullptr;
    return s && s->sensitivity > 0 ? s->sensitivity : 1.0f;
  }

  void Look(float yawError, float pitchError) {
    const float k = kAimGain / Sensitivity();
    Vector("Look", look,
           {std::clamp(yawError * k, -kMaxLookStep, kMaxLookStep),
            std::clamp(pitchError * k, -kMaxLookStep, kMaxLookStep)});
  }

  void PlanWander(const nav::NavWorld& nav, Vec3 from) {
    std::uniform_real_distribution<float> offset(-18.0f, 18.0f);
    path.clear();
    corner = 0;
    pathAt = now();
    for (int attempt = 0; attempt < 8 && path.size() < 2; ++attempt) {
      const auto goal = nav.NearestPoint(from + Vec3(offset(rng), 0, offset(rng)), {4, 4, 4});
      if (goal && FlatDistance(*goal, from) > 4) path = nav.FindPath(from, *goal);
    }
    corner = path.size() > 1 ? 1 : path.size();
  }

  void Frame();
  void Play(engine::SceneObject& player);
};

void AutoplayBot::State::Frame() {
  if (quitAt >= 0) {
    if (now() >= quitAt) {
      Run({{"quit", true}});
      quitAt = 1e300;
    }
    return;
  }
  engine::SceneObject* player = engine.Find("Player");
  if (!player || !engine.FindByPath("MatchCanvas/GameWinPanel")) return;  // not in a level

  const bool won = Shown(engine, "MatchCanvas/GameWinPanel");
  const bool over = Shown(engine, "MatchCanvas/GameOverPanel");
  if (!won && !over) {
    overSince = -1;
    Play(*player);
    return;
  }
  ReleaseAll();
  if (over) {
    if (overSince < 0) overSince = now();
    if (!reviveTried && Shown(engine, "MatchCanvas/GameOverPanel/Box/ReviveButton")) {
      reviveTried = true;
      Run({{"click", "MatchCanvas/GameOverPanel/Box/ReviveButton"}});
      return;
    }
    if (now() - overSince < kReviveWait && reviveTried && overSince >= 0 && !menuClicked) {
      // The rewarded video is playing; the match goes on if it pays.
      return;
    }
  }
  if (!menuClicked) {
    const char* menu = won ? "MatchCanvas/GameWinPanel/Box/MenuButton"
                           : "MatchCanvas/GameOverPanel/Box/MenuButton";
    Run({{"click", menu}});
    menuClicked = true;
    quitAt = now() + 1.0;
  }
}

void AutoplayBot::State::Play(engine::SceneObject& player) {
  const std::vector<engine::Camera*> cameras = engine::Camera::AllEnabled(engine);
  auto* physics = physics::PhysicsWorld::Of(engine);
  auto* nav = nav::NavWorld::Of(engine);
  if (cameras.empty() || !physics || !nav) return;
  const engine::Transform& eye = cameras.front()->object().transform();
  const Vec3 eyeAt = eye.position();
  const Vec3 facing = eye.forward();
  const Vec3 feet = player.transform().position();

  // The nearest enemy in sight; the one being shot stays the target while it is in
  // sight and no other is much nearer, so that the rounds fell one enemy at a time.
  const engine::SceneObject* target = nullptr;
  float targetDistance = kSightRange;
  const engine::SceneObject* previous = lastTarget.Get();
  float previousDistance = -1;
  for (engine::SceneObject* enemy : engine.FindAllWithTag("Enemy")) {
    const Vec3 to = enemy->transform().position() - eyeAt;
    const float distance = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    if (distance >= kSightRange || distance < 1e-3f) continue;
    if (distance >= targetDistance && enemy != previous) continue;
    const auto hit = physics->Raycast(eyeAt, to, distance + 0.5f);
    if (!hit || !TaggedUp(hit->object.Get(), "Enemy")) continue;
    if (enemy == previous) previousDistance = distance;
    if (distance < targetDistance) {
      target = enemy;
      targetDistance = distance;
    }
  }
  if (previousDistance >= 0 && previousDistance < targetDistance + kSwitchMargin) {
    target = previous;
    targetDistance = previousDistance;
  }
  lastTarget = const_cast<engine::SceneObject*>(target);

  game::FPSGameData* hud = nullptr;
  if (auto* library = engine::ContentLibrary::Of(engine))
    hud = library->GetAsset<game::FPSGameData>("FPSGameData");
  const int magazine = hud ? hud->magazineNum : 0;
  const int reserve = hud ? hud->DefaultBulletTotal : 0;

  // Reload: a press of one frame, when the magazine runs low and there is reserve. A
  // magazine still empty well after a reload means a weapon without one in hand (a
  // knife, a grenade): switch to the next weapon.
  if (change) {
    Button("ChangeWeapon", change, false);
  } else if (magazine == 0 && now() - reloadAt > 1.5 && now() - reloadAt < 2.4 &&
             now() - changeAt > 2.5) {
    Button("Fire", fire, false);
    Button("ChangeWeapon", change, true);
    changeAt = now();
  }
  if (reload) {
    Button("Reload", reload, false);
  } else if (magazine < kReloadBelow && reserve > 0 && now() - reloadAt > 2.5) {
    Button("Fire", fire, false);
    Button("Reload", reload, true);
    reloadAt = now();
  }

  if (target) {
    const Vec3 to = target->transform().position() - eyeAt;
    const float yawError = YawBetween(facing, to);
    const float pitchError = Elevation(to) - Elevation(facing);
    Look(yawError, pitchError);
    // Back away from an enemy that closes in, else hold still and shoot.
    Vector("Move", move, targetDistance < kKeepAway ? Vec2(0, -1) : Vec2(0, 0));
    // The cone is the enemy's own width seen from here, and never narrower than kFireCone.
    const float cone = std::max(kFireCone, Degrees(std::atan2(0.3f, targetDistance)));
    const bool onTarget = std::abs(yawError) < cone && std::abs(pitchError) < cone * 1.5f;
    const bool reloading = now() - reloadAt < 2.0;
    if (fire && (now() >= burstUntil || reloading || magazine == 0)) {
      Button("Fire", fire, false);
      pauseUntil = now() + kBurstPause;
    } else if (!fire && onTarget && !reloading && magazine > 0 && now() >= pauseUntil) {
      Button("Fire", fire, true);
      burstUntil = now() + kBurstSeconds;
    }
    path.clear();
    return;
  }

  Button("Fire", fire, false);
  // Wander the navmesh: follow the corners of a path to a random reachable point.
  if (corner >= path.size() || now() - pathAt > kRepathSeconds) PlanWander(*nav, feet);
  if (FlatDistance(feet, lastProgressAt) > 0.5f) {
    lastProgressAt = feet;
    progressTime = now();
  } else if (now() - progressTime > 2.0) {
    progressTime = now();
    PlanWander(*nav, feet);  // stuck against something
  }
  while (corner < path.size() && FlatDistance(feet, path[corner]) < 0.6f) ++corner;
  if (corner >= path.size()) {
    Vector("Move", move, {0, 0});
    Look(0, -Elevation(facing));
    return;
  }
  const Vec3 to = path[corner] - feet;
  const float yawError = YawBetween(facing, to);
  Look(yawError, -Elevation(facing));
  Vector("Move", move, {0, std::abs(yawError) < 40 ? 1.0f : 0.0f});
}

AutoplayBot::AutoplayBot(engine::Engine& engine, unsigned long long seed,
                         const std::optional<std::filesystem::path>& record)
    : state_(std::make_unique<State>(engine, seed)) {
  if (record) {
    state_->record.open(*record, std::ios::trunc);
    if (!state_->record) throw UsageError("cannot write the recording " + record->string());
    state_->recording = true;
  }
}

AutoplayBot::~AutoplayBot() = default;

AutoplayBot& AutoplayBot::Install(engine::Engine& engine, unsigned long long seed,
                                  const std::optional<std::filesystem::path>& record) {
  return engine.AddService(std::make_unique<AutoplayBot>(engine, seed, record));
}

void AutoplayBot::BeginFrame() {
  state_->Frame();
}

}  // namespace app
