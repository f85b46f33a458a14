#include "content/StartupScenes.h"

#include "content/AdsService.h"
#include "content/QuickPlay.h"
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

// A progress bar: a dark track with a horizontally filled yellow bar inside.
engine::Image& add_progress_bar(engine::Engine& engine, engine::SceneObject& parent, Vec2 anchor, Vec2 position) {
  auto& track = ui::image(engine, parent, "LoadingTrack", anchor, position, Vec2(520.0f, 28.0f),
                          engine::Vec4(1.0f, 1.0f, 1.0f, 0.15f), 14.0f);
  auto& bar = engine.create_object("_loading_bar", &track.object());
  bar.add_component<engine::UiRect>().stretch(4.0f);
  auto& img = bar.add_component<engine::Image>();
  img.color = ui::kYellow;
  img.fill = engine::ImageFill::Horizontal;
  img.set_fill_amount(0.0f);
  img.corner_radius = 10.0f;
  return img;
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
  add_camera(engine, engine::Vec4(0.55f, 0.75f, 0.95f, 1.0f));
  auto& canvas = add_canvas(engine);
  ui::text(engine, canvas, "Title", "MARVANE", Vec2(0.5f, 0.0f), Vec2(0.0f, 150.0f), Vec2(900.0f, 130.0f), 110.0f,
           ui::kNavy, true);
  auto& coins = ui::image(engine, canvas, "CoinCounter", Vec2(1.0f, 0.0f), Vec2(-24.0f, 24.0f), Vec2(230.0f, 64.0f),
                          ui::kNavy, 32.0f);
  ui::image(engine, coins.object(), "CoinIcon", Vec2(0.0f, 0.5f), Vec2(16.0f, 0.0f), Vec2(44.0f), ui::kYellow, 0.0f,
            "coin")
      .blocks_pointer = false;
  ui::text(engine, coins.object(), "CoinsText",
           services::Culture::current().n0(static_cast<long long>(game::SaveData::Coins())), Vec2(1.0f, 0.5f),
           Vec2(-18.0f, 0.0f), Vec2(150.0f, 60.0f), 36.0f, ui::kYellow, true)
      .align = engine::TextAlign::Right;

  auto& menu = engine.create_object("QuickPlay");
  auto& quick = menu.add_component<QuickPlay>();
  auto& play = ui::image(engine, canvas, "play", Vec2(0.5f), Vec2(0.0f, 90.0f), Vec2(360.0f, 110.0f), ui::kGreen, 55.0f);
  ui::text(engine, play.object(), "playLabel", "PLAY", Vec2(0.5f), Vec2(0.0f), Vec2(360.0f, 110.0f), 50.0f, ui::kNavy,
           true);
  play.object().add_component<engine::Button>().bind(quick, "Play");

  // The loading panel: enabling it starts the asynchronous load of the gameplay scene.
  auto& loading = ui::image(engine, canvas, "_loading_panel", Vec2(0.5f), Vec2(0.0f), Vec2(4000.0f), ui::kNavy);
  ui::text(engine, loading.object(), "LoadingTitle", "LOADING", Vec2(0.5f), Vec2(0.0f, -60.0f), Vec2(800.0f, 80.0f),
           ui::kTitleSize, ui::kWhite, true);
  auto& bar = add_progress_bar(engine, loading.object(), Vec2(0.5f), Vec2(0.0f, 20.0f));
  auto& pct = ui::text(engine, loading.object(), "_loading_percentage", "0 %", Vec2(0.5f), Vec2(0.0f, 70.0f),
                       Vec2(300.0f, 50.0f), 36.0f, ui::kYellow, true);
  auto& screen = loading.object().add_component<game::_loading_screen>();
  screen._scene_index = kGamePlayScene;
  screen._loading_bar = bar.ref<engine::Image>();
  screen._loading_percentage = pct.ref<engine::Text>();
  loading.object().set_active(false);
  quick.loadingPanel = loading.object().ref();
}

std::vector<engine::SceneDefinition> build_order() {
  // Every scene carries the advertising service, built first: the first one created
  // registers and survives scene loads, later copies remove themselves.
  auto with_ads = [](void (*build)(engine::Engine&)) {
    return [build](engine::Engine& e) {
      add_ads_service(e);
      build(e);
    };
  };
  return {
      {"Splash", with_ads(build_splash_scene)},
      {"Intro", with_ads(build_intro_scene)},
      {"MainMenu", with_ads(build_menu_scene)},
      {"GamePlay", with_ads([](engine::Engine& e) { game::build_gameplay_scene(e); })},
  };
}

}  // namespace content
