// The look book: renders a fixed set of views to PNG files so a change of look can be compared
// view by view (see docs/look.md):
//   marvane_look_book OUT_DIR [WIDTH HEIGHT]
// Files: garage_car<N>_<front|side|rear>.png for the fifteen cars, shop_<sub-panel>.png for each
// shop sub-panel, shop_dressed_rear.png (the shown car with the tall wing and the parking sensor),
// level<N>_<start|drive>.png for levels 1, 100, 250, 350 and 450 (the drive 2.5
// seconds of the reference driver in). Exits 1 if OpenGL reported an error, or a view could not be
// made. Runs in a hidden window (offscreen without a display).
#include <epoxy/gl.h>

#include <iostream>
#include <string>
#include <vector>

#include "ShotEngine.h"
#include "app/Autopilot.h"
#include "engine/ui/UiRouter.h"
#include "game/menu/garageOrbit.h"
#include "game/state/SaveData.h"
#include "vehicle/DressedBody.h"

namespace {

constexpr int kCars = 15;
const int kLevels[] = {1, 100, 250, 350, 450};
const char* const kSubPanels[] = {"CamberSubPanel", "HeightSubPanel", "SpoilerSubPanel", "RimSubPanel",
                                  "SensorSubPanel"};
struct Angle {
  const char* name;
  float yaw, pitch;
};
// Yaw as the garage orbit counts it (its pivot faces the car's tail at 0).
const Angle kAngles[] = {{"front", 20.0f, 18.0f}, {"side", 270.0f, 10.0f}, {"rear", 200.0f, 25.0f}};

int failures = 0;

void run(engine::Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.frame(1.0f / 60.0f);
}

// Drains OpenGL's error flags; each one counts as a failure of the view.
void check_gl(const std::string& view) {
  for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
    std::cerr << "marvane_look_book: OpenGL error 0x" << std::hex << err << std::dec << " in " << view << "\n";
    ++failures;
  }
}

void click(engine::Engine& e, const std::string& name) {
  if (!engine::UiRouter::click_object(e, name)) {
    std::cerr << "marvane_look_book: nothing clickable named " << name << "\n";
    ++failures;
  }
  run(e, 20);
}

template <class T>
T* find_component(engine::Engine& e) {
  for (const auto& root : e.active_scene()->roots())
    if (auto* c = root->get_component_in_children<T>(true)) return c;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const auto args = tools::shot_args(argc, argv, "marvane_look_book");
  if (!args) return 2;
  const std::filesystem::path& out = args->out;
  engine::Engine e;
  engine::WindowSystem* shots = tools::open_shot_engine(e, args->window, "marvane_look_book");
  if (!shots) return 3;
  auto& window = *shots;

  auto shot = [&](const std::string& name) {
    check_gl(name);
    const auto path = (out / (name + ".png")).string();
    std::cerr << "marvane_look_book: " << name << "\n";
    if (!window.save_screenshot(path)) {
      std::cerr << "marvane_look_book: cannot write " << path << "\n";
      ++failures;
    }
  };
  auto scene_index = [&](const std::string& name) {
    for (int i = 0; i < e.scene_count(); ++i) {
      e.load_scene_now(i);
      if (e.active_scene()->name() == name) return i;
    }
    return -1;
  };

  // The garage: every car from three angles, then the shop's sub-panels.
  const int menu = scene_index("MainMenu");
  e.load_scene_now(menu);
  run(e, 30);
  for (const char* name : {"buttonClaim", "buttonCloseReward"}) engine::UiRouter::click_object(e, name);
  run(e, 20);
  click(e, "NextPanel garage_panel");
  run(e, 60);
  for (int car = 1; car <= kCars; ++car) {
    for (const Angle& a : kAngles) {
      if (auto* orbit = find_component<game::garageOrbit>(e)) {
        orbit->rotationYAxis = a.yaw;
        orbit->rotationXAxis = a.pitch;
        orbit->velocityX = orbit->velocityY = 0.0f;
      }
      run(e, 3);
      shot("garage_car" + std::to_string(car) + "_" + a.name);
    }
    if (car < kCars) click(e, "_load_vehicle next");
  }
  click(e, "NextPanel modification_panel");
  for (const char* panel : kSubPanels) {
    click(e, std::string("SetNextPanel ") + panel);
    run(e, 40);
    shot(std::string("shop_") + panel);
  }

  // The car on show dressed in everything the shop sells, from behind: the tall wing and the
  // parking sensor's eyes in the bumper (shown as the shop shows them, nothing bought).
  std::vector<engine::DressedBody*> shown;
  for (const auto& root : e.active_scene()->roots()) root->get_components_in_children(shown, false);
  if (!shown.empty()) {
    engine::SceneObject& shell = shown.front()->object();
    if (engine::SceneObject* spoilers = shell.find_child("Spoilers"))
      for (size_t i = 0; i < spoilers->child_count(); ++i) spoilers->child(i).set_active(i + 1 == spoilers->child_count());
    if (engine::SceneObject* sensor = shell.parent() ? shell.parent()->find_child("ParkingSensor") : nullptr)
      sensor->set_active(true);
  }
  if (auto* orbit = find_component<game::garageOrbit>(e)) {
    orbit->rotationYAxis = 180.0f;
    orbit->rotationXAxis = 12.0f;
    orbit->velocityX = orbit->velocityY = 0.0f;
  }
  run(e, 20);
  shot("shop_dressed_rear");

  // The levels, at their start and on the way.
  const int play = scene_index("GamePlay");
  e.add_system(std::make_unique<app::Autopilot>(e));
  for (int level : kLevels) {
    game::SaveData::_current_level_selected = level;
    e.load_scene_now(play);
    run(e, 40);
    shot("level" + std::to_string(level) + "_start");
    run(e, 150);
    shot("level" + std::to_string(level) + "_drive");
  }
  check_gl("the end");
  if (failures) std::cerr << "marvane_look_book: " << failures << " failures\n";
  return failures ? 1 : 0;
}
