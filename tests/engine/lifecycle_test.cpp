/*
 * Checks the order in which the engine runs a component's steps, and when creation, activation,
 * destruction and scene changes take effect. A test that needs objects sets build_a before
 * start(), which loads scene A through that builder; it then runs frames and reads the outcome
 * from the journal, from references or from a LogCapture. Recorder writes each step as "tag:step",
 * so one vector comparison checks both the steps and their order. Deferred work such as destroy()
 * and load_scene() shows only after a frame has run.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Log.h"

namespace {

using testing_support::EngineTest;

// Records each lifecycle step it sees into a shared journal.
class Recorder : public engine::Component {
 public:
  explicit Recorder(std::vector<std::string>& journal, std::string tag = "r") : journal_(journal), tag_(tag) {}
  int configured = 0;
  // -1 means on_create has not run, which differs from a run that saw the default 0.
  int configured_at_create = -1;
  void on_create() override {
    configured_at_create = configured;
    note("create");
  }
  void on_enable() override { note("enable"); }
  void on_disable() override { note("disable"); }
  void on_start() override { note("start"); }
  void on_update() override { note("update"); }
  void on_fixed_update() override { note("fixed"); }
  void on_late_update() override { note("late"); }
  void on_destroy() override { note("destroy"); }
  void Ping() { note("invoked"); }
  // The table is static, so it is built once and the returned pointer stays valid; the name given
  // to invoke() has to match the one listed here.
  const engine::MethodTable* methods() const override {
    static const engine::MethodTable t("Recorder", {engine::MethodTable::method("Ping", &Recorder::Ping)});
    return &t;
  }
  void note(const std::string& what) { journal_.push_back(tag_ + ":" + what); }

 private:
  std::vector<std::string>& journal_;
  std::string tag_;
};

// The coroutine keeps a reference to r across the wait, so the component has to be alive when the
// routine resumes.
engine::Routine note_after_wait(Recorder& r) {
  co_await engine::next_frame();
  r.note("routine");
}

TEST_F(EngineTest, OneFrameRunsTheStepsInTheDocumentedOrder) {
  auto& j = journal;
  Recorder* rec = nullptr;
  build_a = [&](engine::Engine& e) { rec = &e.create_object("o").add_component<Recorder>(j); };
  start();
  // Loading goes as far as enable; on_start waits for the first frame.
  EXPECT_EQ(j, (std::vector<std::string>{"r:create", "r:enable"}));
  j.clear();
  // Even with a delay of 0 the call waits for the frame, where it lands after update and before
  // the routine.
  rec->invoke("Ping", 0.0f);
  rec->start_routine(note_after_wait(*rec));
  // 1/50 s of game time holds exactly one physics step.
  engine.frame(1.0f / 50.0f);
  EXPECT_EQ(j, (std::vector<std::string>{"r:start", "r:fixed", "r:update", "r:invoked", "r:routine", "r:late"}));
}

TEST_F(EngineTest, CreationRunsAfterTheWholeSceneIsBuiltSoConfiguredFieldsAreSeen) {
  auto& j = journal;
  Recorder* rec = nullptr;
  build_a = [&](engine::Engine& e) {
    rec = &e.create_object("o").add_component<Recorder>(j);
    rec->configured = 7;  // set after add_component, as a scene builder does
  };
  start();
  // An on_create run inside add_component would have seen 0.
  EXPECT_EQ(rec->configured_at_create, 7);
}

TEST_F(EngineTest, AnInactiveObjectIsCreatedAtItsFirstActivationAndEnabledEachTime) {
  auto& j = journal;
  engine::SceneObject* o = nullptr;
  build_a = [&](engine::Engine& e) {
    o = &e.create_object("o");
    o->add_component<Recorder>(j);
    o->set_active(false);
  };
  start();
  EXPECT_TRUE(j.empty());
  o->set_active(true);
  o->set_active(false);
  o->set_active(true);
  // No frame runs in this test, so set_active has to call the steps at once; the second activation
  // brings no second create.
  EXPECT_EQ(j, (std::vector<std::string>{"r:create", "r:enable", "r:disable", "r:enable"}));
}

TEST_F(EngineTest, AChildFollowsItsParentsActivation) {
  auto& j = journal;
  engine::SceneObject* parent = nullptr;
  engine::SceneObject* child = nullptr;
  build_a = [&](engine::Engine& e) {
    parent = &e.create_object("p");
    child = &e.create_object("c", parent);
    child->add_component<Recorder>(j, "c");
  };
  start();
  parent->set_active(false);
  // The child keeps its own flag while the parent is off, so activating the parent is enough to
  // bring it back.
  EXPECT_TRUE(child->active_self());
  EXPECT_FALSE(child->active_in_hierarchy());
  EXPECT_EQ(engine.find("c"), nullptr);  // find sees active objects only
  parent->set_active(true);
  EXPECT_EQ(engine.find("c"), child);
  EXPECT_EQ(j, (std::vector<std::string>{"c:create", "c:enable", "c:disable", "c:enable"}));
}

TEST_F(EngineTest, DestructionWaitsForTheEndOfTheFrameAndThenReferencesReadAbsent) {
  auto& j = journal;
  engine::SceneObject* o = nullptr;
  build_a = [&](engine::Engine& e) {
    o = &e.create_object("o");
    o->add_component<Recorder>(j);
  };
  start();
  auto ref = o->ref();
  auto comp = o->get_component<Recorder>()->ref<Recorder>();
  o->destroy();
  EXPECT_TRUE(ref);  // still there during the frame
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
  EXPECT_EQ(j.back(), "r:destroy");
#ifndef NDEBUG
  // Using the absent target is a mistake of the caller, who should have tested the reference.
  EXPECT_DEATH((void)ref->name(), "test the reference");
#endif
}

TEST_F(EngineTest, AReferenceCopiedToItsBaseOrResetNamesTheSameTargetOrNothing) {
  engine::SceneObject* o = nullptr;
  build_a = [&](engine::Engine& e) {
    o = &e.create_object("o");
    o->add_component<Recorder>(journal);
  };
  start();
  Recorder* recorder = o->get_component<Recorder>();
  const engine::Ref<Recorder> exact = recorder->ref<Recorder>();
  const engine::Ref<engine::Component> base = exact;
  engine::Ref<engine::Component> cleared = exact;
  // Clears this copy alone: exact and base keep their target until the object is destroyed.
  cleared.reset();
  EXPECT_EQ(exact.get(), recorder);
  EXPECT_EQ(base.get(), static_cast<engine::Component*>(recorder));
  EXPECT_FALSE(cleared);
  EXPECT_FALSE(engine::Ref<engine::Component>());
  EXPECT_FALSE(engine::Ref<engine::Component>(nullptr));
  o->destroy();
  frames(1);
  EXPECT_FALSE(exact);
  EXPECT_FALSE(base);
}

TEST_F(EngineTest, ReferencesIntoAnUnloadedSceneReadAbsentWhileKeptObjectsSurvive) {
  engine::Ref<engine::SceneObject> plain, kept;
  build_a = [&](engine::Engine& e) {
    plain = e.create_object("plain").ref();
    auto& k = e.create_object("service");
    k.keep_across_loads();
    kept = k.ref();
  };
  start();
  // Unlike load_scene_now in start(), this leaves scene A in place until the frame ends. build_b
  // is unset, so B comes up with nothing built.
  engine.load_scene(1);
  EXPECT_TRUE(plain);  // the load takes effect at the end of the frame
  frames(1);
  EXPECT_EQ(engine.active_scene()->name(), "B");
  EXPECT_FALSE(plain);
  ASSERT_TRUE(kept);
  EXPECT_EQ(engine.find("service"), kept.get());
}

TEST_F(EngineTest, AsynchronousLoadReportsProgressUpToPointNineThenSwitches) {
  start();
  engine.set_async_load_frames(3);
  auto op = engine.load_scene_async(1);
  std::vector<float> seen;
  // Each reading is taken before its frame, so the first is 0. The loop has to wait for done(), as
  // progress still reads 0.9 after the switch.
  while (!op->done()) {
    seen.push_back(op->progress());
    frames(1);
  }
  EXPECT_EQ(engine.active_scene()->name(), "B");
  ASSERT_GE(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen.front(), 0.0f);
  for (float p : seen) EXPECT_LE(p, 0.9f);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
}

TEST_F(EngineTest, LoadingABuildIndexThatDoesNotExistIsLoggedAndIgnored) {
  start();
  engine::LogCapture log;
  // The build order holds indices 0 and 1, so 7 names no scene and A has to stay active.
  engine.load_scene(7);
  frames(1);
  EXPECT_EQ(engine.active_scene()->name(), "A");
  EXPECT_TRUE(log.contains("no scene at build index 7"));
}

TEST_F(EngineTest, SceneChangesAreLoggedWithNameIndexAndGameTime) {
  // Has to exist before start(), whose load writes the first of the two expected lines.
  engine::LogCapture log;
  start();
  frames(30);
  engine.load_scene(1);
  frames(1);
  EXPECT_TRUE(log.contains("scene loaded: A (index 0) at 0.00 s"));
  // 30 frames and the one that loads make 31/60 s, about 0.517, printed as 0.52: the loading
  // frame's own time counts.
  EXPECT_TRUE(log.contains("scene loaded: B (index 1) at 0.52 s"));
}

TEST_F(EngineTest, AMissingTemplateIsAClearLoggedErrorAndYieldsNothing) {
  start();
  engine::LogCapture log;
  EXPECT_EQ(engine.instantiate("Levels/Level_999"), nullptr);
  EXPECT_TRUE(log.contains("template not found: Levels/Level_999"));
}

class TreeTemplate : public engine::Template {
 public:
  engine::SceneObject& build(engine::Engine& e, engine::SceneObject* parent) const override {
    auto& root = e.create_object("root", parent);
    e.create_object("_pos", &root).transform().set_local_position({1, 2, 3});
    return root;
  }
};

TEST_F(EngineTest, TemplatesAreLoadedByPathPrefixCachedAndInstantiatedIntoTheActiveScene) {
  int loads = 0;
  engine.templates().register_loader("Levels/", [&](std::string_view path) -> std::shared_ptr<const engine::Template> {
    ++loads;
    return path == "Levels/Level_1" ? std::make_shared<TreeTemplate>() : nullptr;
  });
  start();
  auto* a = engine.instantiate("Levels/Level_1");
  auto* b = engine.instantiate("Levels/Level_1");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Two instances from one load: the template is cached, while each instantiate builds a tree of
  // its own.
  EXPECT_EQ(loads, 1);
  // Both trees hold a "_pos", and either gives this answer: the roots are not moved, so local and
  // world position agree.
  EXPECT_EQ(engine.find("_pos")->transform().position(), engine::Vec3(1, 2, 3));
}

}  // namespace
