// The checks of a scenario file: each says whether it holds now, what it expected and what
// it found.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <span>
#include <string_view>

#include "ads/TestCalling.h"
#include "app/scenario/AdCommands.h"
#include "app/scenario/Refs.h"
#include "app/scenario/Runner.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/anim/Animator.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/ScriptedWebClient.h"
#include "packages/notifications/Notifications.h"
#include "packages/adsdk/AdMob.h"
#include "engine/ui/Graphic.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace app::scenario {

namespace {

// Thrown by the helpers and handlers below when a line of the scenario cannot be evaluated at all,
// such as a bad number or an unknown class. A check that is well formed but does not hold returns
// a Held with ok false instead. Runner::Check turns this type into ScriptProblem, so it must only
// be thrown beneath that call.
struct BadCheck {
  std::string message;
};

// Used for the reported text only; comparisons use the raw numbers. %g keeps six significant
// digits, so 1.0 prints as "1" and 123456.7 as "123457", and two values that differ can print
// alike.
std::string Fmt(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Throws rather than reporting a failed check, so a mistyped number stops the scenario with its
// own message.
double Num(const Token& t) {
  auto v = ParseNumber(t.text);
  if (!v) throw BadCheck{"expected a number, got '" + t.text + "'"};
  return *v;
}

// A whole number that an int holds; anything else is an error of the file.
int Whole(const Token& t) {
  const double v = Num(t);
  // The range is tested on the double because casting one that an int cannot hold is undefined.
  // 2.5 fails the floor test, 3e9 fails the upper bound, and NaN is refused since it differs even
  // from its own floor.
  if (v != std::floor(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    throw BadCheck{"expected a whole number from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
                   std::to_string(std::numeric_limits<int>::max()) + ", got '" + t.text + "'"};
  }
  return static_cast<int>(v);
}

bool Flag(const Token& t) {
  auto v = ParseBool(t.text);
  if (!v) throw BadCheck{"expected true or false, got '" + t.text + "'"};
  return *v;
}

// Joins the numbers with single spaces, as they are written in a scenario line: 1, 0.5 and 0
// become "1 0.5 0".
std::string Vec(std::initializer_list<float> v) {
  std::string s;
  for (float x : v) s += (s.empty() ? "" : " ") + Fmt(static_cast<double>(x));
  return s;
}

// The tolerance is inclusive. It also absorbs the float's rounding: 0.1f widened to double is not
// equal to the 0.1 parsed from the file, but differs by far less than the tolerances used here. A
// NaN is near nothing.
bool Near(float a, double b, double tol) { return std::abs(static_cast<double>(a) - b) <= tol; }

std::string Q(const std::string& s) { return "\"" + s + "\""; }

// The type held by the actual value decides how the expected word is read. A word that does not
// parse as that type is a mismatch, not an error, so `true` against an int simply fails.
bool ValueMatches(const engine::Value& actual, const Token& expected) {
  if (auto b = std::get_if<bool>(&actual)) {
    auto e = ParseBool(expected.text);
    return e && *e == *b;
  }
  if (auto i = std::get_if<int>(&actual)) {
    auto e = ParseNumber(expected.text);
    // Compared as doubles so that a fraction is not cut off: against the int 3, "3.0" matches and
    // "3.5" does not.
    return e && std::abs(*e - *i) < 1e-9;
  }
  if (auto f = std::get_if<float>(&actual)) {
    auto e = ParseNumber(expected.text);
    return e && std::abs(*e - static_cast<double>(*f)) <= 1e-4;
  }
  if (auto s = std::get_if<std::string>(&actual)) return *s == expected.text;
  // Reached when the value holds none of the four types above; the word `nothing` is how a
  // scenario expects that.
  return expected.text == "nothing";
}

// A text on the object itself wins over one below it, so a REF to a button can check its label
// without naming the child. Null when neither exists.
engine::Text* TextOf(engine::GameObject& o) {
  if (auto* t = o.GetComponent<engine::Text>()) return t;
  return o.GetComponentInChildren<engine::Text>(true);
}

}  // namespace

// One kind of check. Several rows may share a handler, which is why the handler receives its row:
// it reads `name` to tell them apart and `usage` for the error text.
struct Runner::CheckRow {
  std::string_view name;
  std::string_view usage;
  /// Whether the check holds now (the words after its name); null for a feature not built.
  Held (*check)(Runner& r, const CheckRow& row, Words a);

  /// The words number `n`, else the line is answered with the usage.
  void Need(Words a, std::size_t n) const {
    // Handlers call this before indexing `a`, since a span's operator[] does not check bounds.
    // Surplus words are refused as well as missing ones.
    if (a.size() != n) Misused();
  }
  [[noreturn]] void Misused() const { throw BadCheck{"usage: expect " + std::string(usage)}; }
};

// Most handlers follow one order: count the words, resolve REF, find the component, compare. A
// missing object gives an unresolved Held, a missing component a plain failed one, and a malformed
// word throws. Since numbers are mostly parsed last, a bad one goes unreported until the object
// and component are found. Being nested in Runner gives the handlers access to its private
// members.
struct Runner::CheckHandlers {
  static engine::GameObject* Object(Runner& r, const Token& ref) {
    std::string why;
    return ResolveObject(r.E(), ref.text, why);
  }
  // Resolves REF a second time to obtain the reason that Object discards. The final true marks the
  // result as unresolved, which Not depends on.
  static Held Missing(Runner& r, const Token& ref) {
    std::string why;
    ResolveObject(r.E(), ref.text, why);
    return Held{false, "an object for " + ref.text, "no such object (" + why + ")", true};
  }

  // Runs the remaining words as a check of their own and flips the outcome.
  static Held Not(Runner& r, const CheckRow&, Words a) {
    Held h = r.Check(a);
    // An unresolved result is passed on unflipped; otherwise `not active Titel true` would hold
    // merely because the name is misspelt. A missing component is not marked unresolved, so `not
    // text REF "Hi"` does hold on an object without a text.
    if (h.unresolved) return h;
    return Held{!h.ok, "not " + h.expected, h.got};
  }

  static Held Scene(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    engine::Scene* s = r.E().scenes().activeScene();
    // A null active scene becomes a text that is compared like a name, so the check fails with a
    // readable reason.
    std::string got = s ? s->name : "no scene";
    return Held{got == a[0].text, "scene " + a[0].text, got};
  }

  static Held Active(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    // Read before REF is resolved, so a bad flag is an error even while the object does not exist.
    bool want = Flag(a[1]);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    bool got = o->activeInHierarchy();
    return Held{got == want, a[0].text + " active " + (want ? "true" : "false"), got ? "true" : "false"};
  }

  static Held Enabled(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 3);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(a[1].text);
    if (!t) throw BadCheck{"unknown class " + a[1].text};
    engine::Component* c = o->FindComponent(*t);
    // dynamic_cast of a null pointer gives null, so the single test below covers both an absent
    // component and one that is not a Behaviour and has no enabled state.
    auto* b = dynamic_cast<engine::Behaviour*>(c);
    if (!b) return Held{false, a[1].text + " on " + a[0].text, "none"};
    bool want = Flag(a[2]);
    return Held{b->enabled() == want, a[1].text + " enabled " + a[2].text, b->enabled() ? "true" : "false"};
  }

  static Held Text(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    engine::Text* t = TextOf(*o);
    if (!t) return Held{false, "a text on " + a[0].text, "none"};
    // The comparison is exact, including case, spaces and line breaks. Both sides are quoted in
    // the report so that stray spaces show.
    return Held{t->text == a[1].text, Q(a[1].text), Q(t->text)};
  }

  static Held Fill(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    auto* img = o->GetComponent<engine::Image>();
    if (!img) return Held{false, "an image on " + a[0].text, "none"};
    // With a tolerance of 0.0001, an expected 0.5 accepts 0.50005 but not 0.5002.
    return Held{Near(img->fillAmount, Num(a[1]), 1e-4), "fill " + a[1].text, Fmt(img->fillAmount)};
  }

  static Held Value(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    float v;
    // The slider is tried first, so it decides on an object that carries both. `v` starts unset,
    // and the last branch returns, so the comparison is reached only after an assignment.
    if (auto* s = o->GetComponent<engine::Slider>()) v = s->value();
    else if (auto* sb = o->GetComponent<engine::Scrollbar>()) v = sb->value();
    else return Held{false, "a slider on " + a[0].text, "none"};
    return Held{Near(v, Num(a[1]), 1e-4), "value " + a[1].text, Fmt(v)};
  }

  static Held Interactable(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    auto* s = o->GetComponent<engine::Selectable>();
    if (!s) return Held{false, "a button or slider on " + a[0].text, "none"};
    bool want = Flag(a[1]);
    // Looks at the control's own field only; whether its object is active or its behaviour enabled
    // plays no part.
    return Held{s->interactable == want, "interactable " + a[1].text, s->interactable ? "true" : "false"};
  }

  static Held Color(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 5);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    auto* g = o->GetComponent<engine::Graphic>();
    if (!g) return Held{false, "an image or text on " + a[0].text, "none"};
    bool ok = true;
    // The words are offset by one because a[0] is REF. The tolerance of 0.001 is finer than one
    // 8-bit step (1/255, about 0.0039): a channel of 128/255, about 0.50196, matches 0.502 but not
    // 0.5. Once a channel is off, `&&` skips the rest, so later words are not parsed.
    for (int i = 0; i < 4; ++i) ok = ok && Near(g->color[i], Num(a[static_cast<std::size_t>(i) + 1]), 1e-3);
    return Held{ok, "color " + a[1].text + " " + a[2].text + " " + a[3].text + " " + a[4].text,
                Vec({g->color.r, g->color.g, g->color.b, g->color.a})};
  }

  // Local scale, or local position (a UI element's anchored position).
  static Held ScaleOrPosition(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 4);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    glm::vec3 v = o->transform().localScale();
    if (row.name == "position") {
      v = o->transform().localPosition();
      // For a UI element x and y come from the anchored position, while z stays the local one, so
      // the scenario still gives three numbers.
      if (auto* rt = o->GetComponent<engine::RectTransform>()) v = {rt->anchoredPosition, v.z};
    }
    bool ok = Near(v.x, Num(a[1]), 1e-3) && Near(v.y, Num(a[2]), 1e-3) && Near(v.z, Num(a[3]), 1e-3);
    return Held{ok, std::string(row.name) + " " + a[1].text + " " + a[2].text + " " + a[3].text, Vec({v.x, v.y, v.z})};
  }

  static Held Rotation(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 5);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    glm::quat q = o->transform().localRotation();
    // All four words are parsed before comparing, so a malformed one is reported whatever the
    // rotation is.
    double e[4] = {Num(a[1]), Num(a[2]), Num(a[3]), Num(a[4])};
    // A quaternion and its negation describe the same rotation, so either is accepted: an object
    // at 0 0 0 1 also satisfies 0 0 0 -1. The sign applies to all four parts together; flipping
    // single parts would accept different rotations.
    auto same = [&](float sign) {
      return Near(sign * q.x, e[0], 1e-3) && Near(sign * q.y, e[1], 1e-3) && Near(sign * q.z, e[2], 1e-3) &&
             Near(sign * q.w, e[3], 1e-3);
    };
    return Held{same(1) || same(-1), "rotation " + a[1].text + " " + a[2].text + " " + a[3].text + " " + a[4].text,
                Vec({q.x, q.y, q.z, q.w})};
  }

  static Held Param(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 3);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    auto* an = o->GetComponent<engine::Animator>();
    if (!an) return Held{false, "an animator on " + a[0].text, "none"};
    auto p = an->Get(a[1].text);
    // An unknown parameter name is a failed check, not an error of the file, unlike an unknown
    // class name elsewhere.
    if (!p) return Held{false, "parameter " + a[1].text, "no such parameter"};
    // Rewraps whatever type the parameter holds as an engine::Value, so that ValueMatches and
    // ToString serve parameters, fields and call results alike.
    engine::Value v = std::visit([](auto x) { return engine::Value(x); }, *p);
    return Held{ValueMatches(v, a[2]), a[1].text + " = " + a[2].text, engine::ToString(v)};
  }

  static Held Children(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    int n = o->transform().childCount();
    // Whole throws on a word such as 2.5, so a count that could never hold is reported as an error
    // of the file.
    return Held{n == Whole(a[1]), a[1].text + " children", std::to_string(n)};
  }

  static Held Instances(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    const engine::TypeInfo* t = engine::TypeRegistry::Get().Find(a[0].text);
    if (!t) throw BadCheck{"unknown class " + a[0].text};
    // The namespace must be spelled out because this handler has the same name and would hide the
    // function. Components are counted, not objects, and those on inactive objects count too.
    int n = static_cast<int>(scenario::Instances(r.E(), *t).size());
    return Held{n == Whole(a[1]), a[1].text + " instances of " + a[0].text, std::to_string(n)};
  }

  static Held Result(Runner& r, const CheckRow& row, Words a) {
    // Guards the subtraction below: with fewer than two words, a.size() - 2 would wrap around to a
    // huge unsigned count.
    if (a.size() < 2) row.Misused();
    // The first word is the operation, the last the expected value, and those between are the
    // arguments: of four words, words 1 and 2 are passed and word 3 is compared. The operation
    // really runs each time the check is evaluated, so its side effects happen again.
    engine::Value v = r.CallOp(a[0].text, a.subspan(1, a.size() - 2));
    const Token& want = a[a.size() - 1];
    return Held{ValueMatches(v, want), a[0].text + " = " + want.text, engine::ToString(v)};
  }

  static Held Field(Runner& r, const CheckRow& row, Words a) {
    if (a.size() != 2 && a.size() != 3) row.Misused();
    // Counted from the end, so the same two lines serve the forms with and without a leading REF.
    const Token& spec = a[a.size() - 2];
    const Token& want = a[a.size() - 1];
    auto ref = ParseClassRef(spec.text);
    if (!ref || ref->member.empty()) throw BadCheck{"expected CLASS.FIELD, got " + spec.text};
    const engine::FieldInfo* f = ref->type->FindField(ref->member);
    if (!f) throw BadCheck{ref->type->name + " has no field " + ref->member};
    if (!f->get) throw BadCheck{ref->type->name + "." + ref->member + " is not a scalar field"};
    void* self = nullptr;
    // A static field is read with a null `self`, and then neither REF nor an instance is looked
    // up.
    if (!f->isStatic) {
      engine::Component* c = nullptr;
      if (a.size() == 3) {
        engine::GameObject* o = Object(r, a[0]);
        if (!o) return Missing(r, a[0]);
        // With a REF, the component on that very object is read; without one, PickInstance chooses
        // among all the instances.
        c = o->FindComponent(*ref->type);
        if (!c) return Held{false, ref->type->name + " on " + a[0].text, "none"};
      } else {
        c = PickInstance(r.E(), *ref);
        // Marked unresolved, like a missing object, so that `not field` does not hold just because
        // no instance exists yet.
        if (!c) return Held{false, "an instance of " + ref->type->name, "no such object (no instance)", true};
      }
      // `get` takes a void pointer and cannot adjust it, so the component must first be converted
      // by the type that owns the field, which may be a base of the class named in the scenario.
      self = f->owner->cast(c);
    }
    engine::Value v = f->get(self);
    return Held{ValueMatches(v, want), spec.text + " = " + want.text, engine::ToString(v)};
  }

  static Held Timescale(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    float t = r.E().time().timeScale();
    return Held{Near(t, Num(a[0]), 1e-4), "timescale " + a[0].text, Fmt(t)};
  }

  static Held Pref(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 3);
    auto v = r.host_->prefs().Find(a[1].text);
    std::string want = a[0].text + " " + a[2].text;
    if (!v) return Held{false, want, "no such key"};
    std::string got = engine::FormatPrefValue(*v);
    bool ok = false;
    // The stored type must match as well as the value: a key saved as the int 5 does not satisfy
    // `pref float KEY 5`. When a known type name meets another stored type, the branches all fall
    // through and `ok` stays false; only a type name outside the three reaches the throw.
    if (a[0].text == "int") ok = v->Type() == engine::PrefType::Int && v->AsInt() == Whole(a[2]);
    else if (a[0].text == "float" && v->Type() == engine::PrefType::Float) ok = Near(v->AsFloat(), Num(a[2]), 1e-4);
    else if (a[0].text == "string" && v->Type() == engine::PrefType::String) ok = v->AsString() == a[2].text;
    else if (a[0].text != "int" && a[0].text != "float" && a[0].text != "string") throw BadCheck{"unknown type " + a[0].text};
    return Held{ok, want, got};
  }

  static Held NoPref(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    auto v = r.host_->prefs().Find(a[0].text);
    // On failure the report shows the value that was found under the key.
    return Held{!v, "no key " + a[0].text, v ? engine::FormatPrefValue(*v) : "none"};
  }

  // log, no-log, log-contains and log-count: the engine's log lines since start.
  static Held Log(Runner& r, const CheckRow& row, Words a) {
    // This handler serves four rows; only log-count has a second word, which is why a[1] is
    // touched only in the final return.
    row.Need(a, row.name == "log-count" ? 2 : 1);
    auto lines = r.host_->AllLogLines();
    int exact = 0;
    bool contains = false;
    for (auto& l : lines) {
      // Two tallies in one pass: whole-line equality for log, no-log and log-count, and substring
      // for log-contains. With the lines "Saved" and "Saved 2", the text "Saved" has an exact
      // count of 1, while "ave" is only contained.
      if (l.text == a[0].text) ++exact;
      if (l.text.find(a[0].text) != std::string::npos) contains = true;
    }
    std::string last = lines.empty() ? "no log lines" : "last line " + Q(lines.back().text);
    if (row.name == "log") return Held{exact > 0, "log " + Q(a[0].text), last};
    if (row.name == "no-log") return Held{exact == 0, "no log " + Q(a[0].text), std::to_string(exact) + " such lines"};
    if (row.name == "log-contains") return Held{contains, "a log line containing " + Q(a[0].text), last};
    // Any row name not handled above ends here, so a new row sharing this handler needs its own
    // branch before it.
    return Held{exact == Whole(a[1]), a[1].text + " lines " + Q(a[0].text), std::to_string(exact)};
  }

  static Held Toast(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    auto toasts = r.host_->AllToasts();
    // Any toast so far may match, not just the newest; the newest is only what the report shows.
    bool found = std::find(toasts.begin(), toasts.end(), a[0].text) != toasts.end();
    return Held{found, "toast " + Q(a[0].text), toasts.empty() ? "no toasts" : "last toast " + Q(toasts.back())};
  }

  static Held ToastCount(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    auto toasts = r.host_->AllToasts();
    return Held{static_cast<int>(toasts.size()) == Whole(a[0]), a[0].text + " toasts", std::to_string(toasts.size())};
  }

  static Held Opened(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    const auto& opened = r.host_->recordingUrls()->Opened();
    // Matches the whole address, anywhere in the list of those opened.
    bool found = std::find(opened.begin(), opened.end(), a[0].text) != opened.end();
    return Held{found, "opened " + Q(a[0].text), opened.empty() ? "nothing opened" : "last " + Q(opened.back())};
  }

  static Held OpenedCount(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    const auto& opened = r.host_->recordingUrls()->Opened();
    return Held{static_cast<int>(opened.size()) == Whole(a[0]), a[0].text + " addresses opened",
                std::to_string(opened.size())};
  }

  static Held File(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    // The path is taken relative to the data directory, and a directory counts as existing too.
    bool exists = std::filesystem::exists(r.host_->dataDir() / a[0].text);
    if (a[1].text != "exists" && a[1].text != "missing") row.Misused();
    // `missing` is the same test with the wanted answer reversed.
    bool want = a[1].text == "exists";
    return Held{exists == want, a[0].text + " " + a[1].text, exists ? "exists" : "missing"};
  }

  static Held Requests(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    // Only the scripted client counts requests. Without it the line is an error, since answering 0
    // would let `requests URL 0` hold with no evidence.
    if (!r.host_->scriptedWeb()) throw BadCheck{"expect requests: this run uses the real web client (--live-web)"};
    int n = r.host_->scriptedWeb()->RequestCount(a[0].text);
    return Held{n == Whole(a[1]), a[1].text + " requests to " + a[0].text, std::to_string(n)};
  }

  static Held Notifications(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    auto* center = notifications::NotificationCenter::Of(r.E());
    // No notification center counts as nothing scheduled, so `notifications 0` holds in that case.
    int n = center ? static_cast<int>(center->scheduled().size()) : 0;
    return Held{n == Whole(a[0]), a[0].text + " scheduled notifications", std::to_string(n)};
  }

  static Held Quit(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    bool want = Flag(a[0]);
    return Held{r.host_->hasQuit() == want, std::string("quit ") + a[0].text, r.host_->hasQuit() ? "true" : "false"};
  }

  // What the ad kit's test panels of the loaded scenes show, line by line.
  static Held DebugLog(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    std::vector<std::string> lines;
    bool panel = false;
    for (auto* test : r.E().scenes().FindObjectsOfType<game::TestCalling>(true)) {
      // Panels without a text are passed over and do not set `panel`, so they end up reported as
      // "no test panel" if there is no other.
      if (!test->DebugText) continue;
      panel = true;
      std::size_t start = 0;
      const std::string& text = test->DebugText->text;
      // The `<=` keeps the empty piece after a final line break: "a\n" gives "a" and "". An empty
      // text gives one empty line, which is what the "an empty panel" case further down
      // recognises; with `<` it would give none.
      while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
      }
    }
    const bool found = std::find(lines.begin(), lines.end(), a[0].text) != lines.end();
    std::string got = "last line " + (lines.empty() ? std::string() : Q(lines.back()));
    // These two cases replace the text built above, which would otherwise end in nothing or in a
    // pair of empty quotes.
    if (!panel) got = "no test panel";
    else if (lines.size() == 1 && lines[0].empty()) got = "an empty panel";
    return Held{found, "debuglog " + Q(a[0].text), got};
  }

  // The source REF names (SoundManager.MusicAudiosource), else the first one on REF's object.
  // Playing: it is heard, its clip or one of its one-shots, and not paused. Volume: its level
  // after its mixer group (and the master), as the mixer plays it.
  static Held Sound(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 2);
    engine::GameObject* o = Object(r, a[0]);
    if (!o) return Missing(r, a[0]);
    // The object is resolved first so that a bad REF is answered with its reason; this call gives
    // none. For a REF that names no component, or one that is not an audio source, the cast gives
    // null and the object's own source is used.
    auto* source = dynamic_cast<engine::AudioSource*>(ReferencedComponent(r.E(), a[0].text));
    if (!source) source = o->GetComponent<engine::AudioSource>();
    if (!source) return Held{false, "an audio source on " + a[0].text, "none"};
    const engine::AudioMixer* mixer = engine::AudioMixer::Of(r.E());
    if (row.name == "playing") {
      const bool want = Flag(a[1]);
      // Without a mixer the source's own playing state is the best answer available.
      const bool got = mixer ? mixer->IsSounding(*source) : source->isPlaying();
      return Held{got == want, a[0].text + " playing " + a[1].text, got ? "true" : "false"};
    }
    // Without a mixer no group level applies, so only the source's own volume counts, with mute
    // read as 0.
    const float v = mixer ? mixer->EffectiveVolume(*source) : (source->mute ? 0.0f : source->volume);
    return Held{Near(v, Num(a[1]), 1e-3), "volume " + a[1].text, Fmt(v)};
  }

  static Held Ad(Runner& r, const CheckRow& row, Words a) {
    // CheckAd checks its own words and throws ScriptProblem itself, which passes untouched through
    // the catch in Runner::Check. That is why `row` is unused here.
    AdCheck c = CheckAd(*r.host_, a);
    return Held{c.ok, c.expected, c.got};
  }

  // The analytics file of the data directory, once the writer has written what was sent.
  static Held Analytics(Runner& r, const CheckRow& row, Words a) {
    row.Need(a, 1);
    engine::Analytics& service = r.host_->analytics();
    // The records are read back from the file on disk, so this must come before the read, or
    // events just sent could be absent from it.
    service.Flush();
    const engine::AnalyticsFile file = engine::ReadAnalyticsFile(service.file());
    bool found = false;
    for (const engine::AnalyticsRecord& rec : file.records) found = found || rec.name == a[0].text;
    // A file that could not be opened is told apart from one with no records, which reads "0
    // events".
    std::string got = file.opened ? std::to_string(file.records.size()) + " events" : "no analytics file";
    if (file.opened && !file.records.empty()) got += ", the last " + Q(file.records.back().name);
    return Held{found, "analytics " + Q(a[0].text), got};
  }

  // What AdMob's banner view was last told: shown at a position, or hidden (or never made).
  static Held Banner(Runner& r, const CheckRow& row, Words a) {
    // The two forms differ in length, so only the first word is required here and the exact count
    // is checked once the form is known.
    if (a.empty()) row.Misused();
    const adsdk::BannerView* view = r.host_->adSdk().admob().banner();
    const bool shown = view && view->visible();
    const std::string got = shown ? "shown " + std::string(adsdk::PositionName(view->position())) : "hidden";
    if (a[0].text == "hidden") {
      row.Need(a, 1);
      return Held{!shown, "banner hidden", got};
    }
    if (a[0].text != "shown") row.Misused();
    row.Need(a, 2);
    // `got` doubles as the value compared. While the banner is hidden it is just "hidden", which
    // can never equal a text starting with "shown".
    return Held{got == "shown " + a[1].text, "banner shown " + a[1].text, got};
  }

  static std::span<const CheckRow> Table();
};

// Every check, the words after `expect`. A new check is one row here and its handler above;
// a row without a handler belongs to a feature not built and answers "not supported".
std::span<const Runner::CheckRow> Runner::CheckHandlers::Table() {
  using H = CheckHandlers;
  // Static because the returned span points into it after the call ends. Names must be unique, as
  // the first match wins. Shared handlers compare row names literally, so renaming a row such as
  // `position`, `playing` or `no-log` means changing its handler as well.
  static const CheckRow rows[] = {
      {"scene", "scene NAME", &H::Scene},
      {"active", "active REF true|false", &H::Active},
      {"enabled", "enabled REF CLASS true|false", &H::Enabled},
      {"text", "text REF \"TEXT\"", &H::Text},
      {"fill", "fill REF NUMBER", &H::Fill},
      {"value", "value REF NUMBER", &H::Value},
      {"interactable", "interactable REF true|false", &H::Interactable},
      {"color", "color REF R G B A", &H::Color},
      {"scale", "scale REF X Y Z", &H::ScaleOrPosition},
      {"position", "position REF X Y Z", &H::ScaleOrPosition},
      {"rotation", "rotation REF X Y Z W", &H::Rotation},
      {"param", "param REF NAME VALUE", &H::Param},
      {"children", "children REF N", &H::Children},
      {"instances", "instances CLASS N", &H::Instances},
      {"result", "result CLASS.OP [ARG...] VALUE", &H::Result},
      {"field", "field [REF] CLASS.FIELD VALUE", &H::Field},
      {"timescale", "timescale NUMBER", &H::Timescale},
      {"pref", "pref int|float|string KEY VALUE", &H::Pref},
      {"nopref", "nopref KEY", &H::NoPref},
      {"log", "log \"LINE\"", &H::Log},
      {"no-log", "no-log \"LINE\"", &H::Log},
      {"log-count", "log-count \"LINE\" N", &H::Log},
      {"log-contains", "log-contains \"TEXT\"", &H::Log},
      {"debuglog", "debuglog \"LINE\"", &H::DebugLog},
      {"toast", "toast \"TEXT\"", &H::Toast},
      {"toast-count", "toast-count N", &H::ToastCount},
      {"opened", "opened \"URL\"", &H::Opened},
      {"opened-count", "opened-count N", &H::OpenedCount},
      {"file", "file PATH exists|missing", &H::File},
      {"requests", "requests URL N", &H::Requests},
      {"ad", "ad NETWORK interstitial|rewarded N", &H::Ad},
      {"analytics", "analytics \"EVENT\"", &H::Analytics},
      {"banner", "banner shown POSITION | banner hidden", &H::Banner},
      {"notifications", "notifications N", &H::Notifications},
      {"playing", "playing REF true|false", &H::Sound},
      {"volume", "volume REF NUMBER", &H::Sound},
      {"quit", "quit true|false", &H::Quit},
      {"not", "not CHECK", &H::Not},
  };
  return rows;
}

// Finds the row named by the first word and hands its handler the rest. Not calls back into this
// function: `not text Title "Hi"` comes here with four words, then again with `text Title "Hi"`,
// and Text finally gets two.
Runner::Held Runner::Check(Words w) {
  try {
    if (w.empty()) throw BadCheck{"an empty check"};
    const std::string& kind = w[0].text;
    for (const CheckRow& row : CheckHandlers::Table()) {
      if (row.name != kind) continue;
      if (!row.check) throw BadCheck{"not supported: expect " + kind};
      return row.check(*this, row, w.subspan(1));
    }
    // A matching row either returns or throws, so the loop ends only when no name matched.
    throw BadCheck{"unknown check " + kind};
  } catch (const BadCheck& b) {
    // BadCheck is private to this source file, so callers get the ScriptProblem they can catch.
    // For a nested `not` the inner call has already converted it, and the outer catch lets it
    // through.
    throw ScriptProblem{b.message};
  }
}

// Built from the same table that Check searches, so the listing cannot drift from what is
// accepted. The last value is false for a row without a handler.
std::vector<Usage> Runner::Checks() {
  std::vector<Usage> out;
  for (const CheckRow& r : CheckHandlers::Table()) out.push_back({r.name, r.usage, r.check != nullptr});
  return out;
}

}  // namespace app::scenario
