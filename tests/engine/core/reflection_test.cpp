// Reflection: fields and operations by name, static members, inheritance.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {

// Has one field of each kind that reflection handles, plus static members and operations with
// different argument lists, so the tests below can reach them by name.
class Gadget : public engine::Behaviour {
  TT_TYPE(Gadget)
 public:
  enum class Mode { Off, Slow, Fast };
  int count = 3;
  float speed = 1.5f;
  bool armed = false;
  std::string label = "gadget";
  Mode mode = Mode::Slow;
  glm::vec3 offset{1, 2.5f, -3};
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Behaviour> partner;
  std::vector<engine::Ref<engine::GameObject>> items;
  static engine::Ref<Gadget> instance;
  static int made;

  void Arm() { armed = true; }
  int Add(int a, int b) { return a + b; }
  std::string Describe(const std::string& prefix, int times, bool loud) const {
    std::string out;
    for (int i = 0; i < times; ++i) out += prefix;
    return loud ? out + "!" : out;
  }
  float Scale(float by) { return speed * by; }
  static int Twice(int v) { return 2 * v; }
};
engine::Ref<Gadget> Gadget::instance;
int Gadget::made = 7;

// The strings given here are the names that lookups use. Static members are registered through the
// same calls as instance members, and the base named in the macro is where a lookup continues when
// the class itself has no match.
TT_REGISTER(Gadget, engine::Behaviour, t) {
  t.field("count", &Gadget::count)
      .field("speed", &Gadget::speed)
      .field("armed", &Gadget::armed)
      .field("label", &Gadget::label)
      .field("mode", &Gadget::mode)
      .field("offset", &Gadget::offset)
      .field("target", &Gadget::target)
      .field("partner", &Gadget::partner)
      .field("items", &Gadget::items)
      .field("instance", &Gadget::instance)
      .field("made", &Gadget::made)
      .op("Arm", &Gadget::Arm)
      .op("Add", &Gadget::Add)
      .op("Describe", &Gadget::Describe)
      .op("Scale", &Gadget::Scale)
      .op("Twice", &Gadget::Twice);
}

/// Derives from Gadget; a second base puts Gadget at an offset inside it.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {};
};
// Padding comes first, so the Gadget part does not start at the object's own address. Field access
// works only if the pointer is converted to the declaring class, which Gadget fields read through
// a Gizmo put to the test.
class Gizmo : public Padding, public Gadget {
  TT_TYPE(Gizmo)
 public:
  int extra = 11;
};
TT_REGISTER(Gizmo, Gadget, t) { t.field("extra", &Gizmo::extra); }

namespace {

using engine::FieldKind;
using engine::Value;

/// What a scenario runner does: find by name through the bases, cast to the declaring class.
Value Read(engine::Component& c, std::string_view name) {
  // The lookup may return a field declared in a base, so the component is cast by the field's
  // owner and not by its own type. Static fields take a null instance.
  const engine::FieldInfo* f = c.Type().FindField(name);
  if (!f || !f->get) return Value();
  return f->get(f->isStatic ? nullptr : f->owner->cast(&c));
}
bool Write(engine::Component& c, std::string_view name, const Value& v) {
  const engine::FieldInfo* f = c.Type().FindField(name);
  // False covers an unknown name, a field that cannot be set, and a value the setter refuses.
  return f && f->set && f->set(f->isStatic ? nullptr : f->owner->cast(&c), v);
}
Value Call(engine::Component& c, std::string_view name, std::vector<Value> args) {
  const engine::OpInfo* op = c.Type().FindOp(name);
  // Returns a text instead of an empty Value, because an empty Value is what an operation without
  // a result gives.
  if (!op) return Value("no such op");
  return op->call(op->isStatic ? nullptr : op->owner->cast(&c), args);
}

using Reflection = EngineTest;

TEST_F(Reflection, ScalarFieldsReadAndWriteByNameWithConversion) {
  Gadget& g = Make("G").AddComponent<Gadget>();
  struct Case {
    const char* field;
    FieldKind kind;
    Value initial;
    Value written;
    Value readBack;
  };
  // The rows run in order on one gadget, so each initial value is what an earlier row left behind:
  // count starts at 3, becomes 9, then 2.7 is cut to 2. Moving a row can break the ones after it.
  const Case cases[] = {
      {"count", FieldKind::Int, 3, 9, 9},
      {"count", FieldKind::Int, 9, 2.7f, 2},
      {"speed", FieldKind::Float, 1.5f, 4, 4.0f},
      {"armed", FieldKind::Bool, false, 1, true},
      {"label", FieldKind::String, std::string("gadget"), std::string("tow"), std::string("tow")},
      {"label", FieldKind::String, std::string("tow"), 5, std::string("5")},
      {"mode", FieldKind::Int, 1, 2, 2},
      {"enabled", FieldKind::Bool, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const engine::FieldInfo* f = g.Type().FindField(c.field);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(Read(g, c.field), c.initial);
    EXPECT_TRUE(Write(g, c.field, c.written));
    EXPECT_EQ(Read(g, c.field), c.readBack);
  }
  EXPECT_EQ(g.mode, Gadget::Mode::Fast);
  EXPECT_FALSE(g.enabled()) << "the enabled field goes through set_enabled";
  EXPECT_EQ(g.Type().FindField("nothing"), nullptr);
}

TEST_F(Reflection, VectorFieldsReadAsText) {
  Gadget& g = Make("G").AddComponent<Gadget>();
  EXPECT_EQ(g.Type().FindField("offset")->kind, FieldKind::Vec3);
  EXPECT_EQ(Read(g, "offset"), Value(std::string("(1, 2.5, -3)")));
  // A vector can be read as text, but writing a number to it is refused.
  EXPECT_FALSE(Write(g, "offset", 1));
}

TEST_F(Reflection, ReferenceFieldsNameTheirObjectUntilItIsDestroyed) {
  Gadget& g = Make("G").AddComponent<Gadget>();
  engine::GameObject& truck = Make("Truck");
  engine::GameObject& hook = Make("Hook");
  Recorder& partner = Record(hook);
  g.target = truck;
  g.partner = &partner;
  // The null entry keeps its place, so the list has size 3 and the hook stays at index 2.
  g.items = {truck, nullptr, hook};

  const engine::FieldInfo* target = g.Type().FindField("target");
  const engine::FieldInfo* partnerField = g.Type().FindField("partner");
  const engine::FieldInfo* items = g.Type().FindField("items");
  EXPECT_EQ(target->kind, FieldKind::Object);
  EXPECT_EQ(items->kind, FieldKind::ObjectList);
  EXPECT_EQ(target->object(&g, 0), &truck);
  EXPECT_EQ(target->size(&g), 1);
  EXPECT_EQ(partnerField->object(&g, 0), &hook) << "a component reference names its object";
  ASSERT_EQ(items->size(&g), 3);
  EXPECT_EQ(items->object(&g, 0), &truck);
  EXPECT_EQ(items->object(&g, 1), nullptr);
  EXPECT_EQ(items->object(&g, 2), &hook);
  // An index outside the list, too high or negative, gives null just as an empty entry does.
  EXPECT_EQ(items->object(&g, 3), nullptr);
  EXPECT_EQ(items->object(&g, -1), nullptr);

  engine::Destroy(&truck);
  engine::Destroy(&hook);
  Frames(1);
  EXPECT_EQ(target->object(&g, 0), nullptr);
  EXPECT_EQ(target->size(&g), 0) << "an empty reference is what the scene check reports";
  EXPECT_EQ(partnerField->object(&g, 0), nullptr);
  EXPECT_EQ(items->object(&g, 0), nullptr);
}

TEST_F(Reflection, StaticFieldsNeedNoInstance) {
  const engine::TypeInfo& t = Gadget::StaticType();
  const engine::FieldInfo* made = t.FindField("made");
  const engine::FieldInfo* instance = t.FindField("instance");
  ASSERT_TRUE(made && instance);
  EXPECT_TRUE(made->isStatic);
  EXPECT_EQ(made->get(nullptr), Value(7));
  made->set(nullptr, 8);
  EXPECT_EQ(Gadget::made, 8);
  // Statics outlive the test, so the value is put back for any test that runs later in the same
  // process.
  Gadget::made = 7;

  EXPECT_EQ(instance->object(nullptr, 0), nullptr);
  Gadget& g = Make("Singleton").AddComponent<Gadget>();
  Gadget::instance = &g;
  // The reference holds the component, but reflection reports the object it sits on.
  EXPECT_EQ(instance->object(nullptr, 0), &g.gameObject());
  Gadget::instance = nullptr;
}

TEST_F(Reflection, OperationsConvertTheirArgumentsAndResults) {
  Gadget& g = Make("G").AddComponent<Gadget>();
  struct Case {
    const char* op;
    std::vector<Value> args;
    Value result;
  };
  // Arguments are converted to the parameter types first: 2.9 becomes 2 and true becomes 1, so Add
  // gives 3. The number 7 becomes the text "7" and is repeated once. Scale gives 1.5 * 2 = 3.
  const Case cases[] = {
      {"Add", {2, 3}, 5},
      {"Add", {2.9f, true}, 3},
      {"Add", {4}, 4},  // a missing argument is its type's zero
      {"Describe", {std::string("ab"), 2, true}, std::string("abab!")},
      {"Describe", {7, 1.0f, false}, std::string("7")},
      {"Scale", {2}, 3.0f},
      {"Twice", {21}, 42},
      {"Arm", {}, Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    EXPECT_EQ(Call(g, c.op, c.args), c.result);
  }
  // Holds because the Arm row of the table ran on this same gadget; its empty result alone would
  // not show that the call took effect.
  EXPECT_TRUE(g.armed);
  EXPECT_EQ(g.Type().FindOp("Add")->arity, 2);
  EXPECT_TRUE(g.Type().FindOp("Twice")->isStatic);
}

TEST_F(Reflection, InheritedMembersAreFoundThroughTheBase) {
  Gizmo& z = Make("Z").AddComponent<Gizmo>();
  engine::Component& asComponent = z;
  EXPECT_EQ(asComponent.Type().name, "Gizmo");
  EXPECT_EQ(asComponent.Type().base, &Gadget::StaticType());
  EXPECT_TRUE(Gizmo::StaticType().IsA(engine::Behaviour::StaticType()));
  EXPECT_FALSE(Gadget::StaticType().IsA(Gizmo::StaticType()));

  const engine::FieldInfo* count = z.Type().FindField("count");
  ASSERT_NE(count, nullptr);
  // The owner is the class that registered the field, not the class the search began from, and the
  // cast in Read and Write depends on it.
  EXPECT_EQ(count->owner, &Gadget::StaticType());
  EXPECT_EQ(Read(z, "count"), Value(3));
  EXPECT_EQ(Read(z, "extra"), Value(11));
  EXPECT_TRUE(Write(z, "count", 12));
  EXPECT_EQ(z.count, 12);
  EXPECT_EQ(Call(z, "Scale", {2.0f}), Value(3.0f));
  EXPECT_EQ(Call(z, "Arm", {}), Value());
  EXPECT_TRUE(z.armed);

  EXPECT_EQ(engine::TypeRegistry::Get().Find("Gizmo"), &Gizmo::StaticType());
  EXPECT_EQ(Make("Plain").FindComponent(Gadget::StaticType()), nullptr);
  // Searching for the base type finds the derived component, and the pointer returned is the same
  // component despite the offset that Padding adds.
  EXPECT_EQ(z.gameObject().FindComponent(Gadget::StaticType()), &z);
}

}  // namespace
}  // namespace enginetest
