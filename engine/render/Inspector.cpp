/*
 * Lays out and paints two debug panels, and answers presses and scrolls from what the last paint
 * left behind. Paint sets the panel rectangles, then PaintTree refills the row list while it walks
 * the scenes, and PaintDetails runs down the selected object's components. Press and RowRect
 * search that row list, so they describe the last painted frame and find no row before the first.
 * Scroll only keeps the offsets from going below zero; their upper end is clamped by the next
 * paint, once the content's length is known. Y grows upwards, so successive rows have falling y
 * values.
 */
#include "engine/render/Inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/UiPainter.h"
#include "engine/ui/UiSystem.h"

namespace render {

namespace {

using Align = engine::Text::Align;

constexpr float kMargin = 8.0f;
constexpr float kTreeWidth = 340.0f;
constexpr float kDetailWidth = 430.0f;
constexpr float kRow = 22.0f;
constexpr float kFont = 15.0f;
constexpr float kTitle = 17.0f;
constexpr float kIndent = 14.0f;

constexpr glm::vec4 kPanel{0.07f, 0.08f, 0.10f, 0.92f};
constexpr glm::vec4 kText{0.93f, 0.94f, 0.96f, 1.0f};
constexpr glm::vec4 kDim{0.55f, 0.58f, 0.63f, 1.0f};
constexpr glm::vec4 kHeader{1.0f, 0.75f, 0.35f, 1.0f};
constexpr glm::vec4 kHighlight{0.2f, 0.45f, 0.85f, 0.85f};

// Keeps four significant digits, so 0.5 stays "0.5" and 123456 becomes "1.235e+05".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
  return buf;
}

// Static fields are read with a null instance. For the others the owner type's cast turns the
// component into the pointer that the accessors take, and "?" is shown when there is no cast or it
// yields null.
std::string FieldText(const engine::FieldInfo& f, const engine::Component& c) {
  const void* inst = nullptr;
  if (!f.isStatic) {
    if (!f.owner || !f.owner->cast) return "?";
    inst = f.owner->cast(const_cast<engine::Component*>(&c));
    if (!inst) return "?";
  }
  switch (f.kind) {
    case engine::FieldKind::Object: {
      engine::GameObject* o = f.object ? f.object(inst, 0) : nullptr;
      return o ? o->name : "None";
    }
    case engine::FieldKind::ObjectList: {
      int n = f.size ? f.size(inst) : 0;
      std::string s = "[" + std::to_string(n) + "]";
      // At most four names are listed after the count, so six objects read "[6] A, B, C, D, …" and
      // an empty list reads "[0]".
      for (int i = 0; i < std::min(n, 4); ++i) {
        engine::GameObject* o = f.object ? f.object(inst, i) : nullptr;
        s += (i == 0 ? " " : ", ") + (o ? o->name : std::string("None"));
      }
      if (n > 4) s += ", \u2026";
      return s;
    }
    case engine::FieldKind::Quat:
      // Only a Transform's localRotation is shown as angles, because the Transform supplies them;
      // another quaternion gets the placeholder below.
      if (auto* t = dynamic_cast<const engine::Transform*>(&c); t && f.name == "localRotation") {
        glm::vec3 e = t->localEulerAngles();
        return Number(e.x) + ", " + Number(e.y) + ", " + Number(e.z) + " (deg)";
      }
      return "(rotation)";
    default:
      if (f.get) return engine::ToString(f.get(inst));
      return "\u2014";
  }
}

}  // namespace

void Inspector::Paint(UiPainter& painter, const engine::SceneManager& scenes) {
  const float cw = painter.canvasWidth(), ch = engine::UiSystem::kReferenceHeight;
  // On a canvas 600 wide the tree gets 240 and the details 336, which is 600 - 240 - 24, leaving
  // one margin between the panels and one at either side.
  tree_ = {kMargin, kMargin, std::min(kTreeWidth, cw * 0.4f), ch - 2 * kMargin};
  const float dw = std::min(kDetailWidth, cw - tree_.width - 3 * kMargin);
  details_ = {cw - kMargin - dw, kMargin, dw, ch - 2 * kMargin};
  PaintTree(painter, scenes);
  PaintDetails(painter);
}

void Inspector::PaintTree(UiPainter& painter, const engine::SceneManager& scenes) {
  painter.Panel(tree_, kPanel, 10.0f, true);
  const float top = tree_.y + tree_.height;
  painter.Label({tree_.x + 12, top - 34, tree_.width - 24, 26}, "Hierarchy", kTitle, true, Align::MiddleLeft, kHeader, false);
  const float contentTop = top - 40.0f, contentBottom = tree_.y + 8.0f;
  const int visibleRows = std::max(1, static_cast<int>((contentTop - contentBottom) / kRow));

  rows_.clear();
  int index = 0;
  // The offset may be fractional but rows are painted whole: an offset of 2.7 starts with row 2.
  const int first = static_cast<int>(std::floor(treeScroll_));
  auto row = [&](int depth, const std::string& text, glm::vec4 color, bool bold, engine::GameObject* object) {
    // The index counts rows that are off screen too, so after the walk it is the length of the
    // whole tree. With first = 10, row 10 gets slot 0 and the rows before it get negative slots.
    const int slot = index++ - first;
    if (slot < 0 || slot >= visibleRows) return;
    engine::Rect r{tree_.x + 6, contentTop - kRow * static_cast<float>(slot + 1), tree_.width - 12, kRow};
    if (object && object == selected_.Get()) painter.Panel(r, kHighlight, 5.0f);
    const float x = r.x + 6 + kIndent * static_cast<float>(depth);
    const float w = r.x + r.width - x - 4;
    // Deep nesting moves the text to the right until too little width is left. The label is then
    // omitted, but the row can still be pressed.
    if (w > 10) painter.Label({x, r.y, w, r.height}, painter.Ellipsize(text, kFont, bold, w), kFont, bold, Align::MiddleLeft, color, false);
    // Scene headings pass no object and are not recorded, so a press on one selects nothing.
    if (object) rows_.push_back({r, engine::Ref<engine::GameObject>(object)});
  };

  // A std::function lets the lambda call itself. A destroyed object is left out together with its
  // subtree, while an inactive one is only dimmed.
  std::function<void(engine::Transform&, int)> walk = [&](engine::Transform& t, int depth) {
    engine::GameObject& o = t.gameObject();
    if (o.IsDestroyed()) return;
    const bool hasChildren = t.childCount() > 0;
    row(depth, std::string(hasChildren ? "\u25BE " : "  ") + o.name, o.activeInHierarchy() ? kText : kDim, false, &o);
    for (engine::Transform* child : t.children()) walk(*child, depth + 1);
  };
  for (engine::Scene* s : scenes.loadedScenes()) {
    if (s == &scenes.persistentScene() && s->roots().empty()) continue;
    row(0, s == &scenes.persistentScene() ? "DontDestroyOnLoad" : s->name, kHeader, true, nullptr);
    for (engine::Transform* root : s->roots()) walk(*root, 1);
  }
  // Counted in rows, like treeScroll_; the details' content and offset are in canvas units.
  treeContent_ = static_cast<float>(index);
  // With 50 rows of which 30 fit, the largest offset is 20. The length is known only after the
  // walk, so a tree that has shrunk is painted once with its old offset.
  treeScroll_ = std::clamp(treeScroll_, 0.0f, std::max(0.0f, treeContent_ - static_cast<float>(visibleRows)));
}

void Inspector::PaintDetails(UiPainter& painter) {
  painter.Panel(details_, kPanel, 10.0f, true);
  const float top = details_.y + details_.height;
  engine::GameObject* o = selected_.Get();
  if (!o || o->IsDestroyed()) {
    painter.Label({details_.x + 14, top - 40, details_.width - 28, 28}, "Click an object in the hierarchy", kFont, false,
                  Align::MiddleLeft, kDim, false);
    return;
  }
  // Adding the offset pushes the content upwards, which hides its first rows above the panel.
  float y = top - 10.0f + detailScroll_;
  const float x = details_.x + 14, w = details_.width - 28;
  // A row that would cross the panel's inner edge is dropped whole. y still moves past hidden
  // rows, or the content's length would change with scrolling.
  auto visible = [&](float rowTop, float h) { return rowTop <= top - 6 && rowTop - h >= details_.y + 6; };
  if (visible(y, 30)) painter.Label({x, y - 30, w, 30}, painter.Ellipsize(o->name, 19, true, w), 19, true, Align::MiddleLeft, kText, false);
  y -= 32;
  std::string info = std::string("active ") + (o->activeSelf() ? "yes" : "no") +
                     (o->activeInHierarchy() ? "" : " (parent off)") + "    tag " + o->tag + "    layer " +
                     std::to_string(o->layer());
  if (visible(y, kRow))
    painter.Label({x, y - kRow, w, kRow}, painter.Ellipsize(info, 14, false, w), 14, false, Align::MiddleLeft, kDim,
                  false);
  y -= kRow + 6;
  for (const auto& c : o->components()) y = PaintComponent(painter, *c, y);
  // The start position minus the end position; the offset is contained in both and cancels out,
  // leaving the content's full length.
  detailContent_ = top - 10.0f + detailScroll_ - y;
  detailScroll_ = std::clamp(detailScroll_, 0.0f, std::max(0.0f, detailContent_ - (details_.height - 20.0f)));
}

// Works downwards from `y` and returns where the next component starts, with a gap of 8 units. The
// result is the same whether or not the rows were in view.
float Inspector::PaintComponent(UiPainter& painter, const engine::Component& c, float y) {
  const float top = details_.y + details_.height;
  const float x = details_.x + 14, w = details_.width - 28;
  auto visible = [&](float rowTop, float h) { return rowTop <= top - 6 && rowTop - h >= details_.y + 6; };

  std::string title = c.Type().name;
  if (auto* b = dynamic_cast<const engine::Behaviour*>(&c); b && !b->enabled()) title += "  (disabled)";
  if (visible(y, 26)) {
    painter.Panel({details_.x + 6, y - 26, details_.width - 12, 26}, {1, 1, 1, 0.06f}, 5.0f);
    painter.Label({x, y - 26, w, 26}, painter.Ellipsize(title, 16, true, w), 16, true, Align::MiddleLeft, kHeader, false);
  }
  y -= 28;

  std::vector<const engine::TypeInfo*> chain;
  // The walk goes from the component's own type to its bases and inserts at the front, so
  // inherited fields are listed first.
  for (const engine::TypeInfo* t = &c.Type(); t; t = t->base) chain.insert(chain.begin(), t);
  // In a panel 430 wide, w is 402 and 42 % of it exceeds 160, so the names get 160; the values
  // start at x + 178 and have 224 left.
  const float nameW = std::min(160.0f, w * 0.42f), valueX = x + 10 + nameW + 8, valueW = x + w - valueX;
  auto fieldRow = [&](const std::string& name, const std::string& value) {
    if (visible(y, kRow)) {
      painter.Label({x + 10, y - kRow, nameW, kRow}, painter.Ellipsize(name, 14, false, nameW), 14, false, Align::MiddleLeft, kDim, false);
      painter.Label({valueX, y - kRow, valueW, kRow}, painter.Ellipsize(value, 14, false, valueW), 14, false, Align::MiddleLeft, kText, false);
    }
    y -= kRow;
  };
  for (const engine::TypeInfo* t : chain) {
    for (const engine::FieldInfo& f : t->fields) fieldRow(f.name, FieldText(f, c));
  }
  // This row is added apart from the reflected fields and takes its value from the worldRect()
  // getter.
  if (auto* rt = dynamic_cast<const engine::RectTransform*>(&c)) {
    const engine::Rect& r = rt->worldRect();
    fieldRow("worldRect", Number(r.x) + ", " + Number(r.y) + ", " + Number(r.width) + " x " + Number(r.height));
  }
  return y - 8;
}

bool Inspector::Press(glm::vec2 p) {
  if (!visible_) return false;
  if (tree_.Contains(p)) {
    for (const Row& r : rows_) {
      // A press that finds no row changes nothing, yet it still counts as taken because it lies on
      // the panel.
      if (r.rect.Contains(p) && r.object) {
        Select(r.object.Get());
        detailScroll_ = 0.0f;
        break;
      }
    }
    return true;
  }
  return details_.Contains(p);
}

void Inspector::Scroll(glm::vec2 p, float rows) {
  if (!visible_) return;
  // The tree's offset is in rows and the details' in canvas units, so scrolling by 2 adds 2 to the
  // one or 44 to the other.
  if (tree_.Contains(p)) treeScroll_ = std::max(0.0f, treeScroll_ + rows);
  else if (details_.Contains(p)) detailScroll_ = std::max(0.0f, detailScroll_ + rows * kRow);
}

std::optional<engine::Rect> Inspector::RowRect(const engine::GameObject& object) const {
  for (const Row& r : rows_) {
    if (r.object.Get() == &object) return r.rect;
  }
  return std::nullopt;
}

}  // namespace render
