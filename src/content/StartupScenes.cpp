#include "content/StartupScenes.h"

#include "content/AssetsDir.h"
#include "content/MenuSettingsFile.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/play/GamePlayScene.h"
#include "game/play/PlayWidgets.h"
#include "game/state/Inro.h"
#include "game/state/SaveData.h"
#include "game/menu/MenuScene.h"
#include "game/state/_loading_screen.h"
#include "game/state/introLoader.h"
#include "services/Culture.h"

namespace content {

using engine::Vec2;
namespace ui = game::widgets;

namespace {

void add_camera(engine::Engine& engine, engine::Vec4 clear) {
  auto& cam = engine.create_object("Main Camera");
  cam.add_component<engine::Camera>().clear_color = clear;
}

engine::SceneObject& add_canvas(engine::Engine& engine) {
  auto& canvas = engine.create_object("Canvas");
  canvas.add_component<engine::Canvas>();
  return canvas;
}

// A full-screen navy background for the start-up scenes.
void add_background(engine::Engine& engine, engine::SceneObject& canvas) {
  ui::image(engine, canvas, "Background", Vec2(0.5f), Vec2(0.0f), Vec2(4000.0f), ui::kNavy);
}

}  // namespace

void build_splash_scene(engine::Engine& engine) {
  add_camera(engine, ui::kNavy);
  auto& canvas = add_canvas(engine);
  add_background(engine, canvas);
  ui::text(engine, canvas, "Title", "MARVANE", Vec2(0.5f), Vec2(0.0f, -40.0f), Vec2(900.0f, 140.0f), 120.0f,
           ui::kWhite, true);
  ui::text(engine, canvas, "Subtitle", "POLICE PARKING", Vec2(0.5f), Vec2(0.0f, 60.0f), Vec2(900.0f, 60.0f), 40.0f,
           ui::kYellow, true);
  auto& loader = engine.create_object("introLoader");
  loader.add_component<game::introLoader>().LoadingTime = kSplashSeconds;
}

void build_intro_scene(engine::Engine& engine) {
  add_camera(engine, ui::kNavy);
  auto& canvas = add_canvas(engine);
  add_background(engine, canvas);
  ui::text(engine, canvas, "Tip", "Drive into the glowing bay.\nTouch nothing else.", Vec2(0.5f), Vec2(0.0f, -30.0f),
           Vec2(1000.0f, 140.0f), 44.0f, ui::kWhite, true);
  auto& loader = engine.create_object("Inro");
  loader.add_component<game::Inro>().loadingTime = kIntroSeconds;
}

void build_menu_scene(engine::Engine& engine) {
  // Read once per process: the settings and car files do not change while the game runs.
  static const game::MenuSettings settings = load_menu_settings(assets_dir());
  game::build_menu_scene(engine, settings);
}

std::vector<engine::SceneDefinition> build_order() {
  return {
      {"Splash", build_splash_scene},
      {"Intro", build_intro_scene},
      {"MainMenu", build_menu_scene},
      {"GamePlay", [](engine::Engine& e) { game::build_gameplay_scene(e); }},
  };
}

}  // namespace content
