// Ref: a weak handle that reads as empty once its target is destroyed, never dangling.

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using engine::Behaviour;
using engine::Component;
using engine::GameObject;
using engine::Ref;

using Refs = EngineTest;

TEST_F(Refs, AnObjectRefEmptiesAtTheEndOfTheFrameOfItsDestruction) {
  GameObject& o = Make("O");
  Ref<GameObject> ref(o);
  Ref<GameObject> copy = ref;
  engine::Destroy(&o);
  EXPECT_EQ(ref.Get(), &o) << "still there until the end of the frame";
  EXPECT_TRUE(ref->IsDestroyed());
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(copy.Get(), nullptr);
  EXPECT_TRUE(ref == nullptr);
}

TEST_F(Refs, ComponentRefsEmptyWithTheirObject) {
  GameObject& parent = Make("P");
  GameObject& child = Make("C", &parent);
  Recorder& r = Record(child);
  Ref<Recorder> exact(r);
  Ref<Behaviour> base = exact;  // converts up the hierarchy
  Ref<Component> transform(&child.transform());
  engine::Destroy(&parent);
  Frames(1);
  EXPECT_FALSE(exact);
  EXPECT_FALSE(base);
  EXPECT_FALSE(transform);
}

TEST_F(Refs, ADestroyedComponentEmptiesItsRefButNotItsObjects) {
  GameObject& o = Make("O");
  Recorder& r = Record(o);
  Ref<Recorder> component(r);
  Ref<GameObject> object(o);
  engine::Destroy(&r);
  EXPECT_TRUE(component);
  Frames(1);
  EXPECT_FALSE(component);
  EXPECT_TRUE(object);
  EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
}

TEST_F(Refs, ASceneSwapEmptiesRefsToItsObjects) {
  engine.scenes().Register("Other", [](engine::Scene&) {});
  Ref<GameObject> ref(Make("O"));
  Ref<Recorder> rec(Record(*ref));
  engine.scenes().LoadImmediately("Other");
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
}

TEST_F(Refs, EmptyAndResetRefsCompare) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  Ref<GameObject> ra(a), rb(b), none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none == nullptr);
  EXPECT_FALSE(ra == rb);
  rb.Reset(&a);
  EXPECT_TRUE(ra == rb);
  EXPECT_TRUE(ra == &a);
  rb.Reset();
  EXPECT_FALSE(rb);
}

/// Makes Refs to itself and to its object as it goes, after its own anchor died.
class Farewell : public engine::Behaviour {
 public:
  struct Seen {
    bool selfEmpty = false;
    bool objectEmpty = false;
  };
  explicit Farewell(Seen* seen) : seen_(seen) {}
  ~Farewell() override {
    seen_->selfEmpty = !Ref<Farewell>(this);
    seen_->objectEmpty = !Ref<GameObject>(&gameObject());
  }

 private:
  Seen* seen_;
};

// Objects nobody refers to make no anchor until asked; one asked for late must not bring a
// destroyed object back to life.
TEST_F(Refs, ARefMadeWhileItsTargetIsBeingDestroyedIsEmpty) {
  for (bool wholeObject : {true, false}) {
    SCOPED_TRACE(wholeObject ? "the object destroyed" : "the component destroyed alone");
    GameObject& o = Make("O");
    Farewell::Seen seen;
    Farewell& f = o.AddComponent<Farewell>(&seen);
    if (wholeObject) {
      engine::Destroy(&o);
    } else {
      engine::Destroy(&f);
    }
    Frames(1);
    EXPECT_TRUE(seen.selfEmpty);
    EXPECT_EQ(seen.objectEmpty, wholeObject);
  }
}

}  // namespace
}  // namespace enginetest
