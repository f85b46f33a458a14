/*
 * Moves on from the active scene after a delay: on_start schedules LoadScene to run after
 * LoadingTime.
 */
#include "game/state/introLoader.h"

#include "engine/Engine.h"
#include "engine/FieldTable.h"

namespace game {

void introLoader::on_start() { invoke(&introLoader::LoadScene, LoadingTime); }

// From build index 0 this loads scene 1. The active scene is dereferenced, so there must be one.
void introLoader::LoadScene() { engine().load_scene(engine().active_scene()->build_index() + 1); }

const engine::MethodTable* introLoader::methods() const {
  static const engine::MethodTable table("introLoader", {engine::MethodTable::method("LoadScene", &introLoader::LoadScene)});
  return &table;
}

const engine::FieldTable* introLoader::fields() const {
  static const engine::FieldTable table("introLoader", {engine::FieldTable::field<introLoader>("LoadingTime", &introLoader::LoadingTime)});
  return &table;
}

}  // namespace game
