#include "tests/layout/layout_check.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/core/RectTransform.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace layouttest {

namespace {

using engine::GameObject;
using engine::Rect;

constexpr float kSlack = 0.5f;  // canvas units a line may pass its box by (rounding)

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}
std::string Box(const Rect& r) {
  return "(" + Num(r.x) + ", " + Num(r.y) + ") " + Num(r.width) + " x " + Num(r.height);
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
bool Overlap(const Rect& a, const Rect& b, float by = 1.0f) {
  const Rect i = Intersect(a, b);
  return i.width > by && i.height > by;
}
bool Covers(const Rect& outer, const Rect& inner) {
  return outer.x <= inner.x + kSlack && outer.y <= inner.y + kSlack &&
         outer.x + outer.width >= inner.x + inner.width - kSlack &&
         outer.y + outer.height >= inner.y + inner.height - kSlack;
}
bool SameRect(const Rect& a, const Rect& b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.width - b.width) <= 1 &&
         std::abs(a.height - b.height) <= 1;
}

const engine::RectTransform* RectOf(const GameObject& o) {
  return dynamic_cast<const engine::RectTransform*>(&o.transform());
}

bool IsAncestor(const GameObject& a, const GameObject& b) {  // a above b
  for (const engine::Transform* t = b.transform().parent(); t; t = t->parent()) {
    if (&t->gameObject() == &a) return true;
  }
  return false;
}

std::string Quote(std::string_view text) {
  std::string s(text.substr(0, 40));
  for (char& c : s) {
    if (c == '\n') c = ' ';
  }
  return "\"" + s + (text.size() > 40 ? "...\"" : "\"");
}

/// One thing drawn, in the painter's order.
struct Drawn {
  const GameObject* object = nullptr;
  const engine::Text* text = nullptr;  // a text, else an image
  Rect area;                           // a text's lines; an image's rectangle
  float alpha = 1.0f;                  // as drawn
};

struct Walk {
  engine::UiSystem& ui;
  std::vector<Drawn> drawn;
  std::vector<std::string> problems;
  float canvasWidth = 0.0f;

  void Problem(std::string s) { problems.push_back(std::move(s)); }

  void Tree(const engine::Transform& t, float alpha) {
    const GameObject& o = t.gameObject();
    if (!o.activeSelf() || o.IsDestroyed()) return;
    if (auto* g = o.GetComponent<engine::CanvasGroup>(); g && g->enabled()) alpha *= g->alpha;
    if (alpha <= 0.002f) return;
    if (const engine::RectTransform* rt = RectOf(o)) {
      for (const auto& c : o.components()) {
        if (auto* image = dynamic_cast<const engine::Image*>(c.get()); image && image->enabled()) {
          drawn.push_back({&o, nullptr, rt->worldRect(), image->color.a * alpha});
        }
      }
      for (const auto& c : o.components()) {
        if (auto* text = dynamic_cast<const engine::Text*>(c.get()); text && text->enabled()) {
          CheckText(*text, *rt, alpha);
        }
      }
    }
    for (const engine::Transform* child : t.children()) Tree(*child, alpha);
  }

  /// The face a text is written on: an image of its own object, or of its parent when the
  /// text's rectangle lies on it and takes most of it (a button's or a pill's label).
  const engine::Image* FaceOf(const GameObject& o, const Rect& world) const {
    const GameObject* parent = o.transform().parent() ? &o.transform().parent()->gameObject() : nullptr;
    for (const GameObject* f : {&o, parent}) {
      if (!f) continue;
      auto* image = f->GetComponent<engine::Image>();
      const engine::RectTransform* frt = RectOf(*f);
      if (!image || !image->enabled() || image->color.a <= 0.3f || !frt) continue;
      const Rect& face = frt->worldRect();
      if (SameRect(face, world) || (Covers(face, world) && world.width >= face.width * 0.8f)) return image;
    }
    return nullptr;
  }

  void CheckText(const engine::Text& text, const engine::RectTransform& rt, float alpha) {
    if (text.text.empty() || text.color.a * alpha <= 0.05f) return;
    const GameObject& o = text.gameObject();
    const Rect& box = rt.rect();
    render::TextPlacement placed = render::PlaceText(Fonts(), text, box.width, 1.0f);
    const float w = placed.layout.width(), h = placed.layout.height();
    const auto lines = placed.layout.lines.size();
    const std::string who = "text " + Quote(text.text) + " at " + PathOf(o);
    if (w > box.width + kSlack) {
      Problem(who + ": its widest line is " + Num(w) + " wide in a box " + Num(box.width) + " wide");
    }
    if (h > box.height + kSlack) {
      Problem(who + ": its " + std::to_string(lines) + " line(s) need " + Num(h) + " of height in a box " +
              Num(box.height) + " high");
    }
    // Written on a face of its own size (a button, a pill): the lines keep a margin from the
    // face's edges, a quarter of the letters' size at the sides.
    const Rect& world = rt.worldRect();
    // Where the lines are drawn, on the canvas.
    const float own = box.height > 0 ? world.height / box.height : 1.0f;
    const glm::vec2 f = render::AlignFactors(text.alignment);
    const float bw = w * own, bh = h * own;
    const float top = world.y + world.height - (world.height - bh) * (1.0f - f.y);
    const Rect block{world.x + (world.width - bw) * f.x, top - bh, bw, bh};
    if (const engine::Image* face = FaceOf(o, world); face && w <= box.width + kSlack) {
      const Rect& fr = RectOf(face->gameObject())->worldRect();
      const float margin = 0.25f * placed.fontSize * own;
      const float left = block.x - fr.x, right = fr.x + fr.width - (block.x + block.width);
      if (std::min(left, right) < margin - kSlack) {
        Problem(who + ": its widest line (" + Num(w) + ") comes within " + Num(std::min(left, right) / own) +
                " of the edge of its face " + PathOf(face->gameObject()) + " (" + Num(fr.width / own) +
                " wide; the letters need " + Num(margin / own) + " clear each side)");
      }
    }
    if (block.x < -kSlack || block.y < -kSlack || block.x + block.width > canvasWidth + kSlack ||
        block.y + block.height > engine::UiSystem::kReferenceHeight + kSlack) {
      Problem(who + ": its lines " + Box(block) + " leave the canvas (" + Num(canvasWidth) + " x 720)");
    }
    drawn.push_back({&o, &text, block, text.color.a * alpha});
  }

  bool Backdrop(const Drawn& d) const {
    return !d.text && d.area.width >= canvasWidth * 0.9f && d.area.height >= engine::UiSystem::kReferenceHeight * 0.9f;
  }

  /// How opaque the images drawn between entries i and j are over `area` (each that covers it).
  float OpacityBetween(std::size_t i, std::size_t j, const Rect& area) const {
    float through = 1.0f;
    for (std::size_t k = i + 1; k < j; ++k) {
      if (!drawn[k].text && Covers(drawn[k].area, area)) through *= 1.0f - std::clamp(drawn[k].alpha, 0.0f, 1.0f);
    }
    return 1.0f - through;
  }

  /// Texts drawn over each other (unless what lies between hides the lower one: a text that
  /// shows through a panel meant to hide it is one of them), a text that crosses the edge of
  /// a panel it does not belong to, and a text partly hidden by a panel drawn over it that is
  /// not part of a screen-wide dialogue.
  void CheckCovers() {
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const Drawn& a = drawn[i];
      if (!a.text) continue;
      const std::string who = "text " + Quote(a.text->text) + " at " + PathOf(*a.object);
      bool modalAbove = false;  // a screen-wide shade or window drawn after the text
      for (std::size_t j = i + 1; j < drawn.size(); ++j) {
        const Drawn& b = drawn[j];
        if (Backdrop(b) && b.alpha >= 0.5f) modalAbove = true;
        if (!Overlap(a.area, b.area, 2.0f)) continue;
        const Rect both = Intersect(a.area, b.area);
        if (b.text) {
          // A filled copy laid over its empty outline (a star that pops in) is one picture.
          if (b.text->text == a.text->text && SameRect(a.area, b.area)) continue;
          const float hidden = OpacityBetween(i, j, both);
          if (hidden < 0.99f && (!modalAbove || hidden > 0.5f)) {
            Problem(who + " and text " + Quote(b.text->text) + " at " + PathOf(*b.object) + " are drawn over each other at " +
                    Box(both) + (hidden > 0.05f ? " (the panels between hide " + Num(hidden * 100) + " %)" : ""));
          }
        } else if (!modalAbove && b.alpha >= 0.5f && !Backdrop(b) && !IsAncestor(*b.object, *a.object) &&
                   b.object != a.object && !Covers(b.area, a.area)) {
          Problem(who + " is partly hidden by " + PathOf(*b.object) + " drawn over it at " + Box(both));
        }
      }
      // Panels drawn before the text, under it: a text sits on its own panels only.
      for (std::size_t k = 0; k < i; ++k) {
        const Drawn& p = drawn[k];
        if (p.text || p.alpha < 0.5f || Backdrop(p) || IsAncestor(*p.object, *a.object) || p.object == a.object) continue;
        if (IsAncestor(*a.object, *p.object)) continue;
        // A frame or highlight behind a text's own control holds all of it; a text that
        // crosses a foreign panel's edge is one laid out over it.
        if (!Overlap(a.area, p.area, 2.0f) || Covers(p.area, a.area)) continue;
        // Hidden anyway by a screen-wide window between them, or by what lies between.
        bool modalBetween = false;
        for (std::size_t m = k + 1; m < i && !modalBetween; ++m) modalBetween = Backdrop(drawn[m]) && drawn[m].alpha >= 0.5f;
        if (modalBetween || OpacityBetween(k, i, Intersect(a.area, p.area)) >= 0.99f) continue;
        Problem(who + " lies over " + PathOf(*p.object) + ", a panel it does not belong to, at " +
                Box(Intersect(a.area, p.area)));
      }
    }
  }

  /// What covers the middle of a control that a finger cannot reach there: the element hit in
  /// its place, unless that belongs to a dialogue over the whole screen (a dialogue hides what
  /// lies under it on purpose). Null when nothing covers it.
  const GameObject* CoveredBy(const GameObject& o) const {
    const Rect& r = RectOf(o)->worldRect();
    const GameObject* hit = ui.Raycast(r.center());
    for (const GameObject* h = hit; h; h = h->transform().parent() ? &h->transform().parent()->gameObject() : nullptr) {
      if (h == &o) return nullptr;
      const engine::RectTransform* hr = RectOf(*h);
      auto* image = h->GetComponent<engine::Image>();
      if (hr && image && image->enabled() && hr->worldRect().width >= canvasWidth * 0.9f &&
          hr->worldRect().height >= engine::UiSystem::kReferenceHeight * 0.9f) {
        return nullptr;
      }
    }
    return hit;
  }

  /// Whether a finger can reach the element: some of its points hit it (not a panel over it).
  bool Reachable(const GameObject& o) const {
    const Rect& r = RectOf(o)->worldRect();
    for (glm::vec2 f : {glm::vec2(0.5f, 0.5f), glm::vec2(0.2f, 0.2f), glm::vec2(0.8f, 0.2f), glm::vec2(0.2f, 0.8f),
                        glm::vec2(0.8f, 0.8f)}) {
      const GameObject* hit = ui.Raycast({r.x + r.width * f.x, r.y + r.height * f.y});
      for (; hit; hit = hit->transform().parent() ? &hit->transform().parent()->gameObject() : nullptr) {
        if (hit == &o) return true;
        if (TakesPresses(*hit)) break;
      }
    }
    return false;
  }

  void CheckControls(engine::Engine& engine) {
    std::vector<const GameObject*> controls;
    for (const engine::Scene* s : engine.scenes().loadedScenes()) {
      s->ForEachObject([&](GameObject& o) {
        if (!RectOf(o) || !o.activeInHierarchy() || !TakesPresses(o) || !ui.Hittable(o) || ui.GroupAlpha(o) <= 0.002f) {
          return;
        }
        if (Reachable(o)) {
          controls.push_back(&o);
        } else if (const GameObject* by = CoveredBy(o); by && !TakesPresses(*by)) {
          // Controls over controls are reported below, as an overlap.
          Problem("control " + PathOf(o) + " " + Box(RectOf(o)->worldRect()) + " is covered by " + PathOf(*by));
        }
      });
    }
    for (const GameObject* c : controls) {
      const Rect& r = RectOf(*c)->worldRect();
      if (r.x < -1 || r.y < -1 || r.x + r.width > canvasWidth + 1 || r.y + r.height > engine::UiSystem::kReferenceHeight + 1) {
        Problem("control " + PathOf(*c) + " at " + Box(r) + " leaves the canvas (" + Num(canvasWidth) + " x 720)");
      }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        const GameObject &a = *controls[i], &b = *controls[j];
        if (IsAncestor(a, b) || IsAncestor(b, a)) continue;
        const Rect& ra = RectOf(a)->worldRect();
        const Rect& rb = RectOf(b)->worldRect();
        if (Overlap(ra, rb)) {
          Problem("controls " + PathOf(a) + " " + Box(ra) + " and " + PathOf(b) + " " + Box(rb) + " overlap at " +
                  Box(Intersect(ra, rb)));
        }
      }
    }
  }
};

}  // namespace

render::UiFonts& Fonts() {
  static render::UiFonts* fonts = [] {
    auto* f = new render::UiFonts;
    const render::WindowOptions window;
    f->regular.Load(window.fontFile);
    f->bold.Load(window.boldFontFile);
    return f;
  }();
  return *fonts;
}

std::string PathOf(const GameObject& o) {
  std::string path = o.name;
  for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name + "/" + path;
  return path;
}

bool TakesPresses(const GameObject& o) {
  for (const auto& c : o.components()) {
    auto* b = dynamic_cast<const engine::Behaviour*>(c.get());
    if (!b || !b->enabled()) continue;
    if (dynamic_cast<const engine::Selectable*>(b) || dynamic_cast<const engine::EventTrigger*>(b) ||
        dynamic_cast<const engine::IPointerClickHandler*>(b) || dynamic_cast<const engine::IDragHandler*>(b)) {
      return true;
    }
  }
  return false;
}

std::vector<std::string> CheckLayout(engine::Engine& engine) {
  engine::UiSystem& ui = engine::UiSystem::Of(engine);
  ui.Layout();
  Walk walk{ui, {}, {}, static_cast<float>(ui.screenSize().x) / ui.canvasScale()};
  for (engine::Canvas* canvas : ui.CanvasesInOrder()) {
    if (!canvas->enabled() || !canvas->gameObject().activeInHierarchy()) continue;
    walk.Tree(canvas->transform(), 1.0f);
  }
  walk.CheckCovers();
  walk.CheckControls(engine);
  return walk.problems;
}

}  // namespace layouttest
