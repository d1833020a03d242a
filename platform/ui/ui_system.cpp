/*
 * Builds the ordered list of visible graphics and routes pointer input to components. Raycast
 * reads that list backwards to find the topmost target. A down looks up the handlers there and
 * stores them in presses_ under the pointer's id; later moves and the up go to those stored
 * handlers, wherever the pointer is by then. Handlers may change the scene, so components are held
 * as Refs and checked again right before each call.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/selectable.h"

namespace ui {

namespace {

// The nearest enabled component implementing `Handler`, from `from` up to the root.
template <class Handler>
engine::Component* FindHandler(engine::SceneObject* from) {
  // The nearest object wins, and within one object the first match in component order.
  for (engine::SceneObject* o = from; o; o = o->parent())
    for (const auto& c : o->components())
      if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return c.get();
  return nullptr;
}

// Checks a stored reference at the moment of use: null when it is empty, when the component is
// inactive, or when it does not implement Handler.
template <class Handler>
Handler* Live(const engine::Ref<engine::Component>& ref) {
  engine::Component* c = ref.Get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<Handler*>(c) : nullptr;
}

// Walks one root canvas depth first, a parent before its children, so later items cover earlier
// ones of equal order. Sorting order and canvas are passed by value, which limits a nested
// canvas's settings to its own subtree.
struct Collector {
  const Canvas* root;
  std::vector<std::pair<DrawItem, uint64_t>>& out;  // item and canvas order
  uint64_t canvasOrder;

  void Walk(engine::SceneObject& o, int sortingOrder, Canvas* canvas) {
    if (!o.activeInHierarchy()) return;
    // The root is left out because the caller has already checked it and passed in its sorting
    // order.
    if (Canvas* c = o.GetComponent<Canvas>(); c && c != root) {
      if (!c->enabled()) return;  // a switched-off canvas hides what it holds
      canvas = c;
      if (c->overrideSorting) sortingOrder = c->sortingOrder;
    }
    const std::vector<Graphic*> graphics = o.GetComponents<Graphic>();
    if (!graphics.empty()) {
      const LayoutSpace space = ResolveLayout(o);
      const engine::Vec2 a = space.pivotScreen + space.scale * space.localRect.min;
      const engine::Vec2 b = space.pivotScreen + space.scale * space.localRect.max;
      const std::vector<Selectable*> controls = o.GetComponents<Selectable>();
      for (Graphic* g : graphics) {
        if (!g->enabled()) continue;
        // A negative scale mirrors the element, so the corners are sorted and the scale is made
        // positive.
        DrawItem item{g,
                      canvas,
                      sortingOrder,
                      Rect{glm::min(a, b), glm::max(a, b)},
                      glm::abs(space.scale),
                      g->color};
        // The tint goes into the item's copy of the colour; multiplying the graphic's own would
        // darken it further on each collection.
        for (const Selectable* s : controls)
          if (s->target() == g) item.color *= s->tint();
        out.emplace_back(item, canvasOrder);
      }
    }
    for (engine::Transform* child : o.transform().children())
      Walk(child->object(), sortingOrder, canvas);
  }
};

}  // namespace

UiSystem::UiSystem(engine::Engine& engine) : engine_(engine) {}

// The subscription is not removed: the input system may already be gone, and it raises
// pointer events only inside frames, which end before either system is destroyed.
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Install(engine::Engine& engine) {
  UiSystem& ui = engine.AddService(std::make_unique<UiSystem>(engine));  // needs input
  input::InputSystem* input = input::InputSystem::Of(engine);
  ui.pointerSubscription_ =
      input->pointerEvents.Add([&ui](const input::PointerInput& p) { ui.HandlePointer(p); });
  return ui;
}

void UiSystem::Register(Canvas& canvas) {
  // Removing first prevents a double entry, and the new number places the canvas above others with
  // the same sorting order.
  Unregister(canvas);
  canvases_.push_back({&canvas, nextOrder_++});
}

void UiSystem::Unregister(Canvas& canvas) {
  const engine::Ref<Canvas> ref(&canvas);
  // Also sweeps out entries whose reference has become empty.
  std::erase_if(canvases_, [&ref](const CanvasEntry& e) { return e.canvas == ref || !e.canvas; });
}

std::vector<DrawItem> UiSystem::CollectDrawList() const {
  std::vector<std::pair<DrawItem, uint64_t>> items;
  for (const CanvasEntry& e : canvases_) {
    Canvas* c = e.canvas.Get();
    // Nested canvases are reached through their root's walk; starting from them too would list
    // their graphics twice.
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    Collector{c, items, e.order}.Walk(c->object(), c->sortingOrder, c);
  }
  // Compares sorting order, then registration order. Ties within one canvas keep the order of the
  // walk, which is why the sort must be stable. A nested canvas overriding to 5 thus rises above
  // another root at 1.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
    if (a.first.sortingOrder != b.first.sortingOrder)
      return a.first.sortingOrder < b.first.sortingOrder;
    return a.second < b.second;
  });
  std::vector<DrawItem> out;
  out.reserve(items.size());
  for (auto& [item, order] : items) out.push_back(item);
  return out;
}

Graphic* UiSystem::Raycast(engine::Vec2 screenPoint) const {
  const std::vector<DrawItem> items = CollectDrawList();
  // From last to first is from top to bottom; graphics that are not raycast targets let the
  // pointer through.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->graphic->raycastTarget && it->screenRect.Contains(screenPoint)) return it->graphic;
  return nullptr;
}

bool UiSystem::IsPointerPressingUi(int pointerId) const {
  auto it = presses_.find(pointerId);
  // A press is recorded over a plain graphic too, so an entry counts only if some handler was
  // found.
  return it != presses_.end() &&
         (it->second.down || it->second.up || it->second.click || it->second.drag);
}

void UiSystem::HandlePointer(const input::PointerInput& p) {
  // A locked cursor belongs to the game's look controls; a release still ends a press.
  const bool lockedMouse =
      p.pointerId == input::kMousePointerId && lockState_ == CursorLockMode::Locked;
  switch (p.phase) {
    case input::PointerPhase::Down:
      if (!lockedMouse) PointerDown(p);
      break;
    case input::PointerPhase::Move:
      if (!lockedMouse) PointerMove(p);
      break;
    case input::PointerPhase::Up:
      PointerUp(p, false);
      break;
    case input::PointerPhase::Cancel:
      PointerUp(p, true);
      break;
  }
}

PointerEvent UiSystem::MakeEvent(const input::PointerInput& p, const Press* press,
                                 Graphic* hit) const {
  PointerEvent e;
  e.pointerId = p.pointerId;
  e.position = p.position;
  e.delta = press ? p.position - press->lastPosition : engine::Vec2(0);
  e.pressPosition = press ? press->pressPosition : p.position;
  e.camera = press ? press->camera : nullptr;
  e.hitObject = hit ? &hit->object() : nullptr;
  return e;
}

void UiSystem::PointerDown(const input::PointerInput& p) {
  // Ended as canceled, the old press gets its up and end of drag but no click.
  if (presses_.count(p.pointerId)) PointerUp(p, true);  // its release was lost
  Graphic* hit = Raycast(p.position);
  if (!hit) return;
  engine::SceneObject* o = &hit->object();
  Press press;
  press.pressPosition = press.lastPosition = p.position;
  // Kept for the whole press, so a drag converts positions with the camera of the canvas it began
  // on.
  if (const Canvas* c = hit->canvas()) press.camera = c->eventCamera();
  engine::Component* down = FindHandler<PointerDownHandler>(o);
  press.down = down;
  press.up = FindHandler<PointerUpHandler>(o);
  press.click = FindHandler<PointerClickHandler>(o);
  press.drag = FindHandler<DragHandler>(o);
  // Stored before any handler runs, so a handler that asks about this pointer already finds the
  // press.
  presses_[p.pointerId] = press;
  if (p.pointerId == input::kMousePointerId)
    if (auto* in = input::InputSystem::Of(engine_)) in->SetMouseHeldByUi(true);
  const PointerEvent e = MakeEvent(p, &press, hit);
  // Every down handler of that object hears it (a button and a press counter on one
  // control); up, click and drag go to the one that comes first.
  if (engine::Component* first = press.down.Get()) {
    // The receivers are copied first, since a handler may add or remove components and upset a
    // loop over the live list.
    std::vector<engine::Ref<engine::Component>> receivers;
    for (const auto& c : first->object().components())
      if (dynamic_cast<PointerDownHandler*>(c.get())) receivers.emplace_back(c.get());
    for (const engine::Ref<engine::Component>& r : receivers)
      if (auto* h = Live<PointerDownHandler>(r)) h->OnPointerDown(e);
  }
}

void UiSystem::PointerMove(const input::PointerInput& p) {
  auto it = presses_.find(p.pointerId);
  if (it == presses_.end()) return;
  Press& press = it->second;
  // A move that goes nowhere must not begin a drag.
  if (p.position == press.lastPosition) return;
  // Built before lastPosition is updated, because the event's delta is measured from it.
  const PointerEvent e = MakeEvent(p, &press, Raycast(p.position));
  press.lastPosition = p.position;
  // A copy, because a handler may cause this press to be erased from the map; after the first
  // handler call nothing reads `press` again.
  const engine::Ref<engine::Component> target = press.drag;
  if (!Live<DragHandler>(target)) return;
  if (!press.dragging) {
    // There is no distance threshold: the first real move sends both the begin and a drag with the
    // same event.
    press.dragging = true;
    if (auto* h = Live<BeginDragHandler>(target)) h->OnBeginDrag(e);
  }
  // The begin-drag handler may have hidden the element.
  if (auto* h = Live<DragHandler>(target)) h->OnDrag(e);
}

void UiSystem::PointerUp(const input::PointerInput& p, bool canceled) {
  auto it = presses_.find(p.pointerId);
  if (it == presses_.end()) return;
  // Copied and erased before any handler runs, so handlers see the pointer as released and a
  // nested up for it finds nothing to deliver twice.
  const Press press = it->second;
  presses_.erase(it);
  if (p.pointerId == input::kMousePointerId)
    if (auto* in = input::InputSystem::Of(engine_)) in->SetMouseHeldByUi(false);
  Graphic* hit = Raycast(p.position);
  const PointerEvent e = MakeEvent(p, &press, hit);
  if (auto* h = Live<PointerUpHandler>(press.up)) h->OnPointerUp(e);
  if (!canceled && hit) {
    // Compares click handlers, not graphics: pressing a button's label and releasing on its
    // background still clicks, while releasing on another button does not.
    engine::Component* clickHere = FindHandler<PointerClickHandler>(&hit->object());
    if (clickHere && clickHere == press.click.Get())
      if (auto* h = Live<PointerClickHandler>(press.click)) h->OnPointerClick(e);
  }
  // Comes after up and click, and also on a cancel, so a begun drag gets its end if its handler is
  // still live.
  if (press.dragging)
    if (auto* h = Live<EndDragHandler>(press.drag)) h->OnEndDrag(e);
}

}  // namespace ui
