// The garage's 3D parts that scene files ask for by name ("parts"), built in code:
// the studio (floor, back wall, turntable) and the garage cars, one per car template
// ("Cars/car1" ...), the same cars the levels use, made still exhibits.
#pragma once

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {

// The number of garage cars.
inline constexpr int kGarageCars = 15;

// A light floor, a back wall and a turntable whose top is at kTurntableTop, under `parent`.
void build_garage_studio(engine::Engine& engine, engine::SceneObject& parent);
// The garage cars under `parent`, all hidden: physics, engine, parking sensor and the
// "Player" tag switched off, the light bar's siren kept. A missing template leaves an
// empty stand in its place, so every later car keeps its index.
void build_garage_cars(engine::Engine& engine, engine::SceneObject& parent);

}  // namespace game
