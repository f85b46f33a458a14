/*
 * Checks how delayed invocations, coroutine routines and physics steps follow the engine's clock.
 * A scene hook puts one recording component on one object; a test then schedules work on it,
 * advances simulated time or whole frames, and reads back counters. Invocations are tied to the
 * component's life but ignore its enabled flag, while routines also end when their object is
 * deactivated. Expected counts depend on a routine running up to its first wait as soon as it is
 * started.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Log.h"

namespace {

using testing_support::EngineTest;

class Timed : public engine::Component {
 public:
  int pings = 0;
  std::vector<std::string> words;
  std::vector<double> at;
  void Ping() {
    ++pings;
    at.push_back(engine().time().time());
  }
  void Say(const std::string& w) { words.push_back(w); }
  const engine::MethodTable* methods() const override {
    // Built once on the first call and shared by every instance. Text lookups match these strings,
    // so a method left out of the table cannot be invoked by name.
    static const engine::MethodTable t("Timed", {engine::MethodTable::method("Ping", &Timed::Ping),
                                                 engine::MethodTable::method("Say", &Timed::Say)});
    return &t;
  }

  // The coroutine keeps a reference to the counter, not a copy, so the caller's variable must
  // outlive the routine.
  engine::Routine wait_then_count(float seconds, int& counter) {
    co_await engine::wait_seconds(seconds);
    ++counter;
  }
  // Counts before it waits: starting it gives 1 and each later frame adds 1, so three frames after
  // the start the counter reads 4.
  engine::Routine count_every_frame(int& counter) {
    for (;;) {
      ++counter;
      co_await engine::next_frame();
    }
  }
};

struct TimedTest : EngineTest {
  Timed* t = nullptr;
  engine::SceneObject* o = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    // The hook must be set before start(), because the tests use both pointers as soon as SetUp
    // returns.
    build_a = [this](engine::Engine& e) {
      o = &e.create_object("o");
      t = &o->add_component<Timed>();
    };
    start();
  }
};

TEST_F(TimedTest, AnInvocationRunsOnceAfterItsDelayInGameTime) {
  ASSERT_TRUE(t->invoke("Ping", 0.5f));
  // 0.45 s is short of the 0.5 s delay and 0.55 s is past it; the further second shows that the
  // entry does not repeat.
  engine.simulate(0.45f);
  EXPECT_EQ(t->pings, 0);
  engine.simulate(0.1f);
  EXPECT_EQ(t->pings, 1);
  engine.simulate(1.0f);
  EXPECT_EQ(t->pings, 1);
}

TEST_F(TimedTest, CodeInvokesAndCancelsByMemberTheEntriesScenesNameByText) {
  ASSERT_TRUE(t->invoke(&Timed::Ping, 0.5f));
  EXPECT_TRUE(t->is_invoking("Ping"));  // the same entry as the name
  t->cancel_invoke(&Timed::Ping);
  EXPECT_FALSE(t->is_invoking("Ping"));
  ASSERT_TRUE(t->invoke(&Timed::Say, 0.25f, std::string("hi")));
  EXPECT_FALSE(t->invoke(&Timed::Say, 0.25f));  // a text method without its text
  engine.simulate(0.3f);
  EXPECT_EQ(t->words, std::vector<std::string>{"hi"});
  EXPECT_EQ(t->pings, 0);
}

TEST_F(TimedTest, AnUnknownOrMistypedMethodNameIsRefusedWhenTheInvocationIsMade) {
  engine::LogCapture log;
  EXPECT_FALSE(t->invoke("ping", 0.1f));  // names are exact, case included
  EXPECT_FALSE(t->invoke("Say", 0.1f));   // Say takes a text
  EXPECT_TRUE(log.contains("no method named \"ping\" on Timed"));
  EXPECT_TRUE(t->invoke("Say", 0.0f, std::string("next")));
  engine.simulate(0.1f);
  EXPECT_EQ(t->words, std::vector<std::string>{"next"});
}

TEST_F(TimedTest, TimeScaleZeroHoldsInvocationsAndWaitsUntilTimeRunsAgain) {
  int done = 0;
  t->invoke("Ping", 0.2f);
  t->start_routine(t->wait_then_count(0.2f, done));
  engine.time().set_time_scale(0.0f);
  engine.simulate(5.0f);
  EXPECT_EQ(t->pings, 0);
  EXPECT_EQ(done, 0);
  // Shows that frames really ran during the hold, so the zero counts come from the time scale.
  EXPECT_GT(engine.time().unscaled_time(), 4.9);
  engine.time().set_time_scale(1.0f);
  engine.simulate(0.25f);
  EXPECT_EQ(t->pings, 1);
  EXPECT_EQ(done, 1);
}

TEST_F(TimedTest, CancelledInvocationsNeverRunAndEndWithTheirComponent) {
  t->invoke("Ping", 0.1f);
  t->invoke("Say", 0.1f, std::string("x"));
  t->cancel_invoke("Ping");
  EXPECT_FALSE(t->is_invoking("Ping"));
  EXPECT_TRUE(t->is_invoking("Say"));
  engine.simulate(0.2f);
  EXPECT_EQ(t->pings, 0);
  EXPECT_EQ(t->words.size(), 1u);
  t->invoke("Ping", 0.1f);
  o->destroy();
  engine.simulate(0.2f);  // would crash or count if the invocation outlived its object
  EXPECT_EQ(engine.invocations().size(), 0u);
}

TEST_F(TimedTest, InvocationsStillRunOnADisabledComponent) {
  t->invoke("Ping", 0.1f);
  t->set_enabled(false);
  engine.simulate(0.2f);
  EXPECT_EQ(t->pings, 1);
}

TEST_F(TimedTest, ARoutineStopsWhenItsObjectIsDeactivatedAndDoesNotResumeLater) {
  int n = 0;
  t->start_routine(t->count_every_frame(n));
  EXPECT_EQ(n, 1);  // runs at once up to its first wait
  frames(3);
  EXPECT_EQ(n, 4);
  o->set_active(false);
  frames(3);
  o->set_active(true);
  frames(3);
  EXPECT_EQ(n, 4);
  // The routine is removed, not parked, which is why reactivating the object cannot resume it.
  EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(TimedTest, ARoutineOfAComponentRunsOnThroughADisableButStopsOnStopAll) {
  int n = 0;
  t->start_routine(t->count_every_frame(n));
  t->set_enabled(false);
  frames(2);
  EXPECT_EQ(n, 3);
  t->stop_all_routines();
  frames(2);
  EXPECT_EQ(n, 3);
}

TEST_F(TimedTest, AMemberRoutineOwnedByAnotherComponentStopsWhenItsOwnComponentDies) {
  // The siren's flashing routine is a member of the car's component but owned by the level manager.
  auto& manager_object = engine.create_object("manager");
  auto& manager = manager_object.add_component<Timed>();
  int n = 0;
  manager.start_routine(t->count_every_frame(n));
  frames(2);
  EXPECT_EQ(n, 3);
  o->destroy();  // takes effect at the end of the next frame, after that frame's routines
  frames(3);
  // 1 at the start, 2 from the first frames, 1 from the frame in which the destroy takes effect,
  // then nothing.
  EXPECT_EQ(n, 4);
}

TEST_F(TimedTest, StoppingSomeRoutinesLeavesTheOthersRunning) {
  std::vector<Timed*> owners;
  // Sized up front and never resized, since the routines hold references to its elements.
  std::vector<int> counts(6, 0);
  for (int i = 0; i < 6; ++i) {
    owners.push_back(&engine.create_object("r" + std::to_string(i)).add_component<Timed>());
    owners.back()->start_routine(owners.back()->count_every_frame(counts[i]));
  }
  owners[1]->stop_all_routines();
  owners[4]->object().set_active(false);
  frames(2);
  EXPECT_EQ(counts, (std::vector<int>{3, 1, 3, 3, 1, 3}));
  EXPECT_EQ(engine.routines().size(), 4u);
}

TEST_F(TimedTest, WaitUntilTestsItsConditionOncePerFrame) {
  bool open = false;
  int tests = 0, done = 0;
  // The captures live in this lambda object, not in the coroutine, so it must be a named variable
  // that outlasts the routine.
  auto routine = [&]() -> engine::Routine {
    co_await engine::wait_until([&] {
      ++tests;
      return open;
    });
    ++done;
  };
  t->start_routine(routine());
  frames(4);
  EXPECT_EQ(tests, 4);
  open = true;
  frames(1);
  EXPECT_EQ(done, 1);
}

TEST_F(TimedTest, PhysicsStepsFollowScaledTimeAtFiftyPerSecond) {
  struct Stepper : engine::Component {
    int steps = 0;
    void on_fixed_update() override { ++steps; }
  };
  auto& s = engine.create_object("s").add_component<Stepper>();
  // Lets the first frame's step happen before counting, so it cannot add to the 100.
  frames(1);  // first-frame step
  s.steps = 0;
  engine.simulate(2.0f);
  EXPECT_EQ(s.steps, 100);
  engine.time().set_time_scale(0.5f);
  s.steps = 0;
  engine.simulate(2.0f);
  // 2 s at half scale is 1 s of game time, hence 50 steps.
  EXPECT_EQ(s.steps, 50);
  engine.time().set_time_scale(0.0f);
  s.steps = 0;
  engine.simulate(1.0f);
  EXPECT_EQ(s.steps, 0);
}

}  // namespace
