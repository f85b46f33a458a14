#include "game/play/gyro.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "game/menu/MainMenu.h"
#include "game/play/GameManager.h"
#include "game/settings/PlayerSettings.h"

namespace game {
namespace {

constexpr engine::Vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void show(const engine::Ref<engine::SceneObject>& o, bool shown) {
  if (engine::SceneObject* p = o.get()) p->set_active(shown);
}

}  // namespace

void gyro::add_audio(std::shared_ptr<engine::AudioClip> clip) {
  auto& source = object().add_component<engine::AudioSource>();
  source.clip = std::move(clip);
  source.loop = true;
  source.volume = 0.5f;
  audio = source.ref<engine::AudioSource>();
}

void gyro::on_enable() {
  if (!MainMenu::instance) return;
  // The garage siren is silent: a source with no clip, added once however often the car is shown.
  if (!audio) add_audio(nullptr);
  isSiren = true;
  start_routine(Siren());
}

void gyro::on_start() {
  const engine::KeyValueStore* store = engine().store();
  isSiren = PlayerSettings::get_int(store, setting::siren) == 0;
  GameManager* manager = GameManager::_instance.get();
  if (!manager) return;
  manager->SirenScript = ref<gyro>();
  add_audio(manager->sirenClip);
  if (engine::Image* face = manager->SirenImage.get()) face->color = isSiren ? kRed : kWhite;
  start_routine(Siren());
}

engine::Routine gyro::Siren() {
  // Only the newest routine flashes: an older one (the siren switched off and on within a
  // cycle, the car shown again) ends at its next step instead of flashing out of step.
  const uint64_t mine = ++generation_;
  if (auto* bar = MainMat.get()) bar->material().enable_keyword("_EMISSION");
  if (auto* sound = audio.get()) sound->play();
  for (;;) {
    if (!isSiren) {
      if (auto* bar = MainMat.get()) bar->material().disable_keyword("_EMISSION");
      show(blueFlare, false);
      show(redFlare, false);
      if (auto* sound = audio.get()) sound->stop();
      co_return;
    }
    if (auto* bar = MainMat.get()) bar->material().set_texture("_EmissionMap", redTexture);
    show(redFlare, true);
    show(blueFlare, false);
    co_await engine::wait_seconds(kPhaseSeconds);
    if (mine != generation_) co_return;
    if (auto* bar = MainMat.get()) bar->material().set_texture("_EmissionMap", blueTexture);
    show(blueFlare, true);
    show(redFlare, false);
    co_await engine::wait_seconds(kPhaseSeconds);
    if (mine != generation_) co_return;
  }
}

}  // namespace game
