/*
 * Loads the scene that follows the active one by build index: on_start schedules LoadLevel after
 * loadingTime, and the two static tables list that method and that delay under their names.
 */
#include "game/state/Inro.h"

#include "engine/Engine.h"
#include "engine/FieldTable.h"

namespace game {

void Inro::on_start() { invoke(&Inro::LoadLevel, loadingTime); }

void Inro::LoadLevel() { engine().load_scene(engine().active_scene()->build_index() + 1); }

const engine::MethodTable* Inro::methods() const {
  static const engine::MethodTable table("Inro", {engine::MethodTable::method("LoadLevel", &Inro::LoadLevel)});
  return &table;
}

const engine::FieldTable* Inro::fields() const {
  static const engine::FieldTable table("Inro", {engine::FieldTable::field<Inro>("loadingTime", &Inro::loadingTime)});
  return &table;
}

}  // namespace game
