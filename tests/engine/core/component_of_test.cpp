// ComponentOf: a component found once and held, that answers as the search would when what it
// holds is destroyed, when it held nothing, and when it is asked about another object.

#include <gtest/gtest.h>

#include "engine/core/ComponentOf.h"
#include "tests/support/engine_fixture.h"

namespace enginetest {
namespace {

using engine::ComponentOf;
using engine::GameObject;

using ComponentOfTest = EngineTest;

TEST_F(ComponentOfTest, HoldsTheFirstComponentOfItsTypeUntilItIsDestroyed) {
  GameObject& o = Make("O");
  Recorder& first = Record(o);
  Recorder& second = Record(o);
  ComponentOf<Recorder> held;
  EXPECT_EQ(held.On(o), &first);
  EXPECT_EQ(held.On(o), &first);

  engine::Destroy(&first);
  Frames(1);
  EXPECT_EQ(held.On(o), &second) << "the next one once the first is gone";
  engine::Destroy(&second);
  Frames(1);
  EXPECT_EQ(held.On(o), nullptr);
}

TEST_F(ComponentOfTest, LooksAgainWhileItHoldsNothing) {
  GameObject& o = Make("O");
  ComponentOf<Recorder> held;
  EXPECT_EQ(held.On(o), nullptr);
  EXPECT_EQ(held.On(nullptr), nullptr);
  Recorder& added = Record(o);
  EXPECT_EQ(held.On(o), &added);
}

TEST_F(ComponentOfTest, AnotherObjectIsSearchedAndAReplacedObjectIsNotTakenForTheOldOne) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  Recorder& ra = Record(a);
  Recorder& rb = Record(b);
  ComponentOf<Recorder> held;
  EXPECT_EQ(held.On(a), &ra);
  EXPECT_EQ(held.On(b), &rb);
  EXPECT_EQ(held.On(a), &ra);

  // A new object may take the place in memory of a destroyed one; it is searched as new.
  engine::Destroy(&a);
  Frames(1);
  for (int i = 0; i < 8; ++i) {
    GameObject& fresh = Make("Fresh");
    Recorder& rf = Record(fresh);
    EXPECT_EQ(held.On(fresh), &rf) << "object " << i;
    engine::Destroy(&fresh);
    Frames(1);
  }
}

TEST_F(ComponentOfTest, InChildrenFindsTheFirstInTheSubtreeInactiveOnesToo) {
  GameObject& root = Make("Root");
  GameObject& hidden = Make("Hidden", &root);
  GameObject& shown = Make("Shown", &root);
  Recorder& inHidden = Record(hidden);
  Recorder& inShown = Record(shown);
  hidden.SetActive(false);
  ComponentOf<Recorder, true> held;
  EXPECT_EQ(held.On(root), &inHidden);
  engine::Destroy(&hidden);
  Frames(1);
  EXPECT_EQ(held.On(root), &inShown);
}

}  // namespace
}  // namespace enginetest
