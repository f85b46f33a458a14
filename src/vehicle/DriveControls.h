// The HUD's driving controls: one group per mobile control mode, each shown only in
// its mode. Steering sits bottom left (the steer pedals, the wheel or the joystick),
// gas and brake/reverse bottom right. Objects are named "Gas", "Brake", "SteerLeft",
// "SteerRight", "SteeringWheel" and "Joystick"; only the current mode's are active.
#pragma once

namespace engine {

class Engine;
class SceneObject;

// Builds the groups under `hud_parent` (an object under a canvas) and returns their root, "DriveControls".
SceneObject& build_drive_controls(Engine& engine, SceneObject& hud_parent);

}  // namespace engine
