/*
 * Fills two pools with inactive template copies on the first frame and hands them out by scanning
 * for the first inactive entry, so deactivating an object is all it takes to give it back. When a
 * scan finds nothing free, isAuto decides between making one more object and returning null. The
 * enemy pool also runs by itself: a countdown in its frame step takes a few enemies for each wave,
 * and the revive event moves active enemies near the player to distant spawn points.
 */
#include "enemies/object_pool.h"

#include <algorithm>

#include "enemies/enemy_control.h"
#include "game/match_events.h"
#include "platform/core/codec.h"

namespace enemies {

namespace {
// Both ends of the range can be drawn, hence size - 1: three templates give index 0, 1 or 2. The
// empty check must come first, or the range would be 0 to -1. Callers test the result, which also
// covers a null entry in the list.
const engine::Template* PickTemplate(engine::Engine& e,
                                     const std::vector<const engine::Template*>& templates) {
  if (templates.empty()) return nullptr;
  return templates[static_cast<size_t>(
      e.random().RangeInclusive(0, static_cast<int>(templates.size()) - 1))];
}

std::string PooledName(const engine::Template& tmpl, size_t index) {
  return tmpl.name() + "_" + std::to_string(index);
}
}  // namespace

// Entries whose reference no longer resolves are skipped, here and in the scans below; they stay
// in the list and still count towards the numbers in new names.
void ResetPool(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
  for (const auto& ref : objects)
    if (engine::SceneObject* o = ref.Get()) o->SetActive(active);
}

// ---------------------------------------------------------------- InintManager

void InintManager::Register(engine::TypeRegistry& registry) {
  registry.Component<InintManager>("InintManager")
      .Field("ExampleObj", &InintManager::ExampleObj)
      .Field("ExampleObjs", &InintManager::ExampleObjs)
      .Field("initExampleObjPoolsize", &InintManager::initExampleObjPoolsize,
             {0, engine::limits::kMaxPoolSize})
      .Field("isAuto", &InintManager::isAuto)
      .Method("ResetZombies", &InintManager::ResetZombies);
}

engine::SceneObject& InintManager::Make(const engine::Template& tmpl) {
  engine::SceneObject& o = engine().Instantiate(tmpl);
  // Named before it joins the list, so the list's size is its index and the first object gets _0.
  o.SetName(PooledName(tmpl, ExampleObjs.size()));
  o.transform().SetParent(&transform(), true);
  ExampleObjs.emplace_back(&o);
  return o;
}

void InintManager::OnFirstFrame() {
  // The list is also a registered field; clearing it makes the numbering start at 0 whatever it
  // held.
  ExampleObjs.clear();
  if (ExampleObj.empty() && initExampleObjPoolsize > 0) {
    LogLine("InintManager " + object().Path() + ": no templates to fill the pool");
    return;
  }
  for (int i = 0; i < initExampleObjPoolsize; ++i) {
    const engine::Template* tmpl = PickTemplate(engine(), ExampleObj);
    // A null entry uses up its turn, so the pool can end up smaller than initExampleObjPoolsize.
    if (!tmpl) continue;
    Make(*tmpl).SetActive(false);
  }
}

// Point and rotate come as a pair: only point is tested, so rotate must not be null when point is
// set. With both null the object keeps the place where it was last used.
engine::SceneObject* InintManager::Take(const engine::Vec3* point, const engine::Quat* rotate) {
  for (const auto& ref : ExampleObjs) {
    engine::SceneObject* o = ref.Get();
    if (!o || o->activeSelf()) continue;
    // Moved while still inactive, so whatever runs on activation already sees the new place.
    if (point) o->transform().SetPositionAndRotation(*point, *rotate);
    o->SetActive(true);
    return o;
  }
  if (!isAuto) return nullptr;
  const engine::Template* tmpl = PickTemplate(engine(), ExampleObj);
  if (!tmpl) return nullptr;
  engine::SceneObject& o = Make(*tmpl);
  if (point) o.transform().SetPositionAndRotation(*point, *rotate);
  return &o;
}

engine::SceneObject* InintManager::GetExampleObjObject() {
  return Take(nullptr, nullptr);
}

engine::SceneObject* InintManager::GetExampleObjObject(engine::Vec3 Point, engine::Quat Rotate) {
  return Take(&Point, &Rotate);
}

void InintManager::ResetZombies(bool isReZom) {
  ResetPool(ExampleObjs, isReZom);
}

// ---------------------------------------------------------------- InintEmenyManager

void InintEmenyManager::Register(engine::TypeRegistry& registry) {
  registry.Component<InintEmenyManager>("InintEmenyManager")
      .Field("gameData", &InintEmenyManager::gameData)
      .Field("ExampleObj", &InintEmenyManager::ExampleObj)
      .Field("CreateEmenyPostion", &InintEmenyManager::CreateEmenyPostion)
      .Field("EmenyPostion", &InintEmenyManager::EmenyPostion)
      .Field("ExampleObjs", &InintEmenyManager::ExampleObjs)
      .Field("initExampleObjPoolsize", &InintEmenyManager::initExampleObjPoolsize,
             {0, engine::limits::kMaxPoolSize})
      .Field("isAuto", &InintEmenyManager::isAuto)
      .Field("CreateCarTimer", &InintEmenyManager::CreateCarTimer, engine::limits::kDuration)
      .Field("RandomNum", &InintEmenyManager::RandomNum)
      .Method("ResetZombies", &InintEmenyManager::ResetZombies);
}

// Falls back to the spawner's own position when there are no spawn points or the drawn one no
// longer resolves.
engine::Vec3 InintEmenyManager::RandomSpawnPoint() {
  if (CreateEmenyPostion.empty()) return transform().position();
  const auto& ref = CreateEmenyPostion[static_cast<size_t>(
      engine().random().RangeInclusive(0, static_cast<int>(CreateEmenyPostion.size()) - 1))];
  return ref ? ref->transform().position() : transform().position();
}

engine::SceneObject& InintEmenyManager::Make(const engine::Template& tmpl) {
  // Made at its spawn point, so that a navigation agent never starts at the origin.
  engine::SceneObject& o = engine().Instantiate(tmpl, RandomSpawnPoint(), engine::Identity());
  o.SetName(PooledName(tmpl, ExampleObjs.size()));
  engine::Transform* parent = EmenyPostion ? &EmenyPostion->transform() : &transform();
  o.transform().SetParent(parent, true);
  ExampleObjs.emplace_back(&o);
  return o;
}

void InintEmenyManager::OnFirstFrame() {
  ExampleObjs.clear();
  if (ExampleObj.empty()) {
    LogLine("InintEmenyManager " + object().Path() + ": no enemy templates");
    return;
  }
  int kind = gameData ? gameData->EnemyNum : 0;
  // With three templates the valid kinds are 0 to 2, so an EnemyNum of 3 or -1 becomes 0.
  if (kind < 0 || kind >= static_cast<int>(ExampleObj.size())) {
    // A bad choice would index past the list; the first kind keeps the level playable.
    LogLine("InintEmenyManager: enemy kind " + std::to_string(kind) +
            " is not offered here, using 0");
    kind = 0;
  }
  for (int i = 0; i < initExampleObjPoolsize; ++i) {
    if (const engine::Template* tmpl = ExampleObj[static_cast<size_t>(kind)])
      Make(*tmpl).SetActive(false);
  }
}

void InintEmenyManager::OnEveryFrame() {
  // The frame that takes the timer below zero still returns here; the wave comes on the next
  // frame.
  if (CreateCarTimer >= 0) {
    CreateCarTimer -= time().deltaTime;
    return;
  }
  // One less than the draw is requested, so 1 brings nobody and 4 asks for three. Fewer appear
  // when the pool runs out and may not grow, which is why the log counts those actually brought.
  RandomNum = engine().random().RangeInclusive(1, 4);
  CreateCarTimer = 5;
  ++waves_;
  std::string names;
  int brought = 0;
  for (int i = 0; i < RandomNum - 1; ++i)
    if (engine::SceneObject* o = GetExampleObjObject()) {
      names += (brought++ ? ", " : " ") + o->name();
    }
  LogLine("敌人波次 " + std::to_string(waves_) + "：出现 " + std::to_string(brought) + " 个" +
          names);
}

engine::SceneObject* InintEmenyManager::GetExampleObjObject() {
  for (const auto& ref : ExampleObjs) {
    engine::SceneObject* o = ref.Get();
    if (!o || o->activeSelf()) continue;
    o->transform().SetPosition(RandomSpawnPoint());
    o->SetActive(true);
    return o;
  }
  if (!isAuto) return nullptr;
  // Growth draws from every kind, not only the chosen one.
  const engine::Template* tmpl = PickTemplate(engine(), ExampleObj);
  // No placing is needed here, since Make already puts the new enemy at a random spawn point.
  return tmpl ? &Make(*tmpl) : nullptr;
}

void InintEmenyManager::ResetZombies(bool isReZom) {
  ResetPool(ExampleObjs, isReZom);
}

void InintEmenyManager::OnEnabled() {
  // The handler captures this, so the handle is kept for OnDisabled to remove it; a disabled
  // spawner does not react to a revive.
  revived_ = game::MatchEvents::PlayerRevived.Add([this] { SendCrowdAway(); });
}

void InintEmenyManager::OnDisabled() {
  game::MatchEvents::PlayerRevived.Remove(revived_);
}

void InintEmenyManager::SendCrowdAway() {
  const engine::SceneObject* player = engine().FindWithTag("Player");
  if (!player || CreateEmenyPostion.empty()) return;
  const engine::Vec3 at = player->transform().position();
  std::vector<engine::Vec3> points;
  for (const auto& ref : CreateEmenyPostion)
    if (ref) points.push_back(ref->transform().position());
  if (points.empty()) return;
  // Farthest from the player first, so the front of the list holds the points to use.
  std::sort(points.begin(), points.end(), [&](engine::Vec3 a, engine::Vec3 b) {
    return glm::distance(a, at) > glm::distance(b, at);
  });
  // The farther half of the points, taken in turn, so the crowd comes back from
  // several sides and not as one block.
  const size_t far = std::max<size_t>(1, points.size() / 2);
  size_t next = 0;
  int sent = 0;
  for (const auto& ref : ExampleObjs) {
    engine::SceneObject* o = ref.Get();
    if (!o || !o->activeSelf()) continue;
    // An enemy at exactly the radius is still sent away.
    if (glm::distance(o->transform().position(), at) > kReviveClearRadius) continue;
    // With five points far is 2, so successive enemies get points 0, 1, 0, 1. Because far is at
    // least 1, a single point also works and the modulo never divides by zero.
    const engine::Vec3 point = points[next++ % far];
    if (EnemyControl* enemy = o->GetComponent<EnemyControl>())
      enemy->SendTo(point);
    else
      o->transform().SetPosition(point);
    ++sent;
  }
  LogLine("复活：" + std::to_string(sent) + " 个敌人退回远处的出生点");
}

}  // namespace enemies
