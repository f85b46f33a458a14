// A headless engine with a build order of small test scenes whose builders the test sets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  // Two scenes, "A" and "B"; their builders call build_a / build_b.
  void SetUp() override {
    engine.set_build_order({
        {"A", [this](engine::Engine& e) { if (build_a) build_a(e); }},
        {"B", [this](engine::Engine& e) { if (build_b) build_b(e); }},
    });
  }
  void start(int scene = 0) { engine.load_scene_now(scene); }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }

  // Declared before the engine so components may write to it while the engine shuts down.
  std::vector<std::string> journal;
  engine::Engine engine;
  std::function<void(engine::Engine&)> build_a, build_b;
};

}  // namespace testing_support
