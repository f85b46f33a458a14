// What one run of the game keeps in memory and never saves: the level chosen and the car shown,
// the advert and outcome flags, the sound switch and the advertising service's registration and
// counters. A new process starts with the values below; RunState::reset() returns to them, together
// with the control mode and its widget registries, for a fresh start in the same process (tests,
// the verifier's levels, the monkey opening the game again). The game reaches these values through
// its fixed names (SaveData::_current_level_selected, MainMenu::isMusic, _ads_manager::isInit, ...),
// which are references into the one object, run_state.
#pragma once

#include "engine/Ref.h"

namespace game {

class _ads_manager;

struct RunState {
  // SaveData's run flags: the level being played and the car shown in the garage.
  int _current_level_selected = 0;
  int Vehicle_index = 0;
  // Which interstitial is due and how the level ended.
  bool is_pause_ad = false;
  bool is_fail_ad = false;
  bool is_complete_ad = false;
  bool is_game_completed = false;
  bool is_game_failed = false;

  // MainMenu's sound switch.
  bool isMusic = true;

  // _ads_manager's registration, its interstitial request counter, the first rewarded request
  // and whether the two networks were started.
  engine::Ref<_ads_manager> ads_instance;
  int InterstitalRequested = 0;
  bool isInit = false;
  bool ads_networks_started = false;

  // Everything above back to a new process's values, and the control mode with it (the vehicle
  // package below the game keeps that one).
  static void reset();
};

// The run's state; constant-initialised, so the fixed names can refer into it from any static.
inline constinit RunState run_state{};

}  // namespace game
