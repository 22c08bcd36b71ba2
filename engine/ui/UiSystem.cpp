/*
 * Runs the UI in two frame stages: touches become pointer events, and layout computes each
 * element's rectangle. Hit testing reads the rectangles the latest Layout stored, so an element
 * moved since then is still hit at its old place. A touch is converted to canvas units, raycast to
 * an element and remembered in presses_ until it ends, so later events go to the element first
 * pressed. Drawing order and hit order both come from SortCanvases.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SmallList.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Later calls find the installed system and return early, so the hooks are added once. The hooks
// capture the UI and the input by reference, so both must live as long as the hooks can run.
UiSystem& UiSystem::Of(Engine& engine) {
  if (UiSystem* ui = engine.Find<UiSystem>()) return *ui;
  Input& input = Input::Of(engine);
  UiSystem& ui = engine.Install(std::make_unique<UiSystem>(engine));
  ui.SetScreenSize(engine.options().screenWidth, engine.options().screenHeight);
  engine.AddHook(FrameStage::DispatchInput, [&ui, &input] { ui.ProcessInput(input); });
  engine.AddHook(FrameStage::Layout, [&ui] { ui.Layout(); });
  return ui;
}

void UiSystem::SetScreenSize(int width, int height) {
  // At least one pixel each way: a zero height would make scale_ zero, and ScreenToCanvas divides
  // by it.
  screenW_ = std::max(1, width);
  screenH_ = std::max(1, height);
  // The canvas keeps 720 units of height; its width follows the screen's aspect.
  scale_ = static_cast<float>(screenH_) / kReferenceHeight;
  origin_ = glm::vec2(0.0f);
}

// At a window height of 1440 the scale is 2, so screen point (200, 100) is canvas point (100, 50).
glm::vec2 UiSystem::ScreenToCanvas(glm::vec2 screen) const { return (screen - origin_) / scale_; }
glm::vec2 UiSystem::CanvasToScreen(glm::vec2 canvas) const { return canvas * scale_ + origin_; }

void UiSystem::RegisterCanvas(Canvas& canvas) { canvases_.emplace_back(&canvas); }

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  // Also sweeps out references whose canvas has already gone.
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

void UiSystem::SortCanvases(std::vector<Canvas*>& out) const {
  // Scene order first (the active scene, then the persistent one), then sorting order.
  out.clear();
  const SceneManager& scenes = engine_.scenes();
  const Scene* loaded[] = {scenes.activeScene(), &scenes.persistentScene()};
  for (const Scene* s : loaded) {
    if (!s) continue;
    for (const Ref<Canvas>& ref : canvases_) {
      Canvas* c = ref.Get();
      // Only root canvases are listed; a nested one is reached through its parent's tree.
      if (c && !c->transform().parent() && c->gameObject().scene() == s && !c->gameObject().IsDestroyed()) {
        out.push_back(c);
      }
    }
  }
  // A stable insertion sort: a handful of canvases, and no buffer to allocate.
  for (std::size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    std::size_t j = i;
    // The strict comparison keeps equal orders in sequence: A 0, B 0, C -1 becomes C, A, B.
    for (; j > 0 && c->sortingOrder < out[j - 1]->sortingOrder; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

const std::vector<Canvas*>& UiSystem::CanvasesInOrder() const {
  SortCanvases(order_);
  return order_;
}

void UiSystem::Layout() {
  float canvasW = static_cast<float>(screenW_) / scale_;
  Rect full{0, 0, canvasW, kReferenceHeight};
  for (Canvas* c : CanvasesInOrder()) {
    if (c->transform().isRect()) {
      auto* rt = static_cast<RectTransform*>(&c->transform());
      // Narrower than its content's minimum: the content is laid out at a larger size and
      // scaled down onto the canvas.
      const float fit = c->minWidth > canvasW ? canvasW / c->minWidth : 1.0f;
      // A 1024 x 768 window gives a canvas 960 wide. With minWidth 1280, fit is 0.75, so children
      // are laid out in 1280 x 960 while the world rectangle stays 960 x 720.
      rt->rect_ = Rect{0, 0, canvasW / fit, kReferenceHeight / fit};
      rt->worldRect_ = full;
      for (Transform* child : rt->children()) LayoutTree(*child, rt->rect_, full, glm::vec2(fit));
    }
  }
}

namespace {
struct Affine {
  glm::vec2 scale{1.0f};
  glm::vec2 offset{0.0f};
  glm::vec2 Apply(glm::vec2 p) const { return scale * p + offset; }
};
}  // namespace

void UiSystem::LayoutTree(Transform& t, const Rect& parentRect, const Rect& parentWorld, glm::vec2 parentScale) {
  // A plain transform ends the walk here, so rectangles below it are not recomputed.
  if (!t.isRect()) return;
  auto* rt = static_cast<RectTransform*>(&t);
  // Recover the parent's local-to-canvas mapping from its rects.
  Affine parentMap;
  parentMap.scale = parentScale;
  // Solves world = scale * local + offset for the parent's lower-left corner, which is known in
  // both spaces.
  parentMap.offset = glm::vec2(parentWorld.x, parentWorld.y) - parentScale * glm::vec2(parentRect.x, parentRect.y);

  glm::vec2 pMin(parentRect.x, parentRect.y);
  glm::vec2 pSize(parentRect.width, parentRect.height);
  glm::vec2 aMin = pMin + pSize * rt->anchorMin;
  glm::vec2 aMax = pMin + pSize * rt->anchorMax;
  // sizeDelta adds to the span between the anchors. In a parent 1000 wide, anchors 0 and 1 with
  // sizeDelta -40 give 960; with a centred pivot and no anchoredPosition the left edge lands at
  // 20.
  glm::vec2 size = (aMax - aMin) + rt->sizeDelta;
  glm::vec2 anchorRef = aMin + (aMax - aMin) * rt->pivot;
  glm::vec2 pivotPos = anchorRef + rt->anchoredPosition;
  glm::vec2 corner = pivotPos - rt->pivot * size;
  rt->rect_ = Rect{corner.x, corner.y, size.x, size.y};

  glm::vec2 s(rt->localScale().x, rt->localScale().y);
  Affine self;
  self.scale = parentMap.scale * s;
  // Keeps the pivot fixed under scaling: with scale 0.5 and the pivot at 100 the offset is 50, so
  // 100 stays at 100 and 120 moves to 110, before the parent's mapping.
  self.offset = parentMap.Apply(pivotPos - s * pivotPos);
  glm::vec2 w0 = self.Apply(corner);
  glm::vec2 w1 = self.Apply(corner + size);
  // A negative scale swaps the corners; min and abs keep the width and height positive.
  rt->worldRect_ = Rect{std::min(w0.x, w1.x), std::min(w0.y, w1.y), std::abs(w1.x - w0.x), std::abs(w1.y - w0.y)};

  // Children are placed in the unscaled rect_, and the accumulated scale carries them to the
  // canvas.
  for (Transform* child : rt->children()) LayoutTree(*child, rt->rect_, rt->worldRect_, self.scale);
}

float UiSystem::GroupAlpha(const GameObject& o) const {
  float a = 1.0f;
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    // Starts at the element itself; a group of 0.5 inside another of 0.5 gives 0.25.
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
  }
  return a;
}

bool UiSystem::Hittable(const GameObject& o) const {
  if (!o.activeInHierarchy() || o.IsDestroyed()) return false;
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    // One enabled group with blocksRaycasts off, on the object or any ancestor, is enough to
    // refuse the hit.
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return false;
  }
  return true;
}

namespace {
bool DrawsItself(const GameObject& o) {
  for (auto& c : o.components()) {
    auto* s = dynamic_cast<const Selectable*>(c.get());
    if (s && s->enabled() && (dynamic_cast<const Slider*>(s) || dynamic_cast<const Scrollbar*>(s))) return true;
  }
  return false;
}
}  // namespace

void UiSystem::HitTest(Transform& t, glm::vec2 p, GameObject*& best) const {
  GameObject& o = t.gameObject();
  if (!o.activeSelf()) return;
  if (auto* rt = dynamic_cast<RectTransform*>(&t)) {
    auto* g = o.GetComponent<Graphic>();
    // A slider or scrollbar draws itself from its value, so it takes the hit over its whole
    // rectangle with or without a graphic of its own.
    const bool drawn = (g && g->enabled() && g->raycastTarget) || DrawsItself(o);
    // Parents are visited before children and siblings in order, so overwriting best leaves the
    // last match, the one on top.
    if (drawn && rt->worldRect().Contains(p) && Hittable(o)) best = &o;
  }
  // Children are tested even when the parent was missed, as they may extend beyond its rectangle.
  for (Transform* child : t.children()) HitTest(*child, p, best);
}

GameObject* UiSystem::Raycast(glm::vec2 canvasPoint) const {
  GameObject* best = nullptr;
  SortCanvases(hitOrder_);
  for (Canvas* c : hitOrder_) {
    // Skips the canvas's whole tree. The others go back to front, so a hit on a later canvas
    // replaces an earlier one.
    if (!c->gameObject().activeInHierarchy() || !c->enabled()) continue;
    HitTest(c->transform(), canvasPoint, best);
  }
  return best;
}

namespace {
/// The first object from `hit` up through its parents that has an enabled handler of I.
template <class I>
GameObject* HandlerObject(GameObject* hit) {
  // Lets a press on a label reach the button that holds it.
  for (GameObject* o = hit; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
    for (auto& c : o->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && b->enabled() && dynamic_cast<I*>(c.get())) return o;
    }
  }
  return nullptr;
}

/// Every enabled handler of I on that object, in component order: an element may carry a
/// widget and an event trigger, and both hear the event. Gathered before any is called (a
/// handler may add or remove components).
template <class I>
SmallList<I*, 8> Handlers(GameObject* hit) {
  SmallList<I*, 8> out;
  // Only the nearest object with a handler is heard; ancestors above it are not called.
  if (GameObject* o = HandlerObject<I>(hit)) {
    for (auto& c : o->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b || !b->enabled()) continue;
      if (auto* h = dynamic_cast<I*>(c.get())) out.push_back(h);
    }
  }
  return out;
}
}  // namespace

void UiSystem::PointerDown(GameObject& target, glm::vec2 p, int id) {
  for (auto* h : Handlers<IPointerDownHandler>(&target)) h->OnPointerDown({p, id});
}
void UiSystem::PointerUp(GameObject& target, glm::vec2 p, int id) {
  for (auto* h : Handlers<IPointerUpHandler>(&target)) h->OnPointerUp({p, id});
}
void UiSystem::PointerClick(GameObject& target, glm::vec2 p, int id) {
  for (auto* h : Handlers<IPointerClickHandler>(&target)) h->OnPointerClick({p, id});
}
void UiSystem::Drag(GameObject& target, glm::vec2 p, int id) {
  for (auto* h : Handlers<IDragHandler>(&target)) h->OnDrag({p, id});
}

void UiSystem::ProcessInput(const Input& input) {
  for (const auto& ev : input.touchEvents()) {
    glm::vec2 p = ScreenToCanvas(ev.pos);
    auto press =
        std::find_if(presses_.begin(), presses_.end(), [&](const Press& pr) { return pr.finger == ev.finger; });
    if (ev.phase == TouchPhase::Began) {
      // A new touch replaces a leftover press of the same finger without sending an up event, so a
      // finger has one entry at most.
      if (press != presses_.end()) presses_.erase(press);
      GameObject* hit = Raycast(p);
      // With no press recorded, this finger's later moves and release do nothing.
      if (!hit) continue;
      presses_.push_back({ev.finger, hit, Ref<GameObject>(hit), p});
      PointerDown(*hit, p, ev.finger);
    } else if (press != presses_.end()) {
      GameObject* target = press->ref.Get();
      // The target was destroyed during the press, so the rest of the touch is ignored.
      if (!target) {
        presses_.erase(press);
        continue;
      }
      if (ev.phase == TouchPhase::Moved) {
        press->last = p;
        // Goes to the pressed element wherever the finger is now, so a slider keeps following
        // outside its rectangle.
        Drag(*target, p, ev.finger);
      } else {
        // Copied before the erase invalidates press. The entry is removed before any handler runs,
        // and keep then tells whether OnPointerUp destroyed the target.
        Ref<GameObject> keep = press->ref;
        presses_.erase(press);
        PointerUp(*target, p, ev.finger);
        GameObject* over = Raycast(p);
        // Compares click handlers rather than raw hits, so pressing a button's label and releasing
        // on its background still clicks. A touch finishing in another phase than Ended gets the
        // up event but no click.
        if (over && keep.Get() &&
            HandlerObject<IPointerClickHandler>(over) == HandlerObject<IPointerClickHandler>(keep.Get()) &&
            ev.phase == TouchPhase::Ended) {
          PointerClick(*keep.Get(), p, ev.finger);
        }
      }
    }
  }
}

void UiSystem::ShowToast(std::string_view text, bool isLong) {
  Toast t;
  t.text = std::string(text);
  t.isLong = isLong;
  t.shownAt = engine_.time().realtimeSinceStartup();
  t.duration = isLong ? kLongToast : kShortToast;
  toasts_.push_back(std::move(t));
}

std::vector<const Toast*> UiSystem::VisibleToasts() const {
  std::vector<const Toast*> out;
  double now = engine_.time().realtimeSinceStartup();
  for (auto& t : toasts_) {
    // A short toast shown at 10.0 is visible until just before 12.0. Expired ones stay in toasts_
    // for toastHistory. The pointers returned lead into that vector, so the next ShowToast may
    // invalidate them.
    if (now >= t.shownAt && now < t.shownAt + t.duration) out.push_back(&t);
  }
  return out;
}

}  // namespace engine
