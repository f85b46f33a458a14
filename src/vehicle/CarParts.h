// The names of a car's parts, declared once: the rig makes objects of these names, the model hangs
// its meshes under them, and the rules and the shop find them by them (see CarDefinition.h).
#pragma once

#include <string>

namespace engine {

class SceneObject;

namespace car_parts {
inline constexpr const char* kBody = "Body";
inline constexpr const char* kCabin = "Cabin";
inline constexpr const char* kGlass = "Glass";
inline constexpr const char* kSpoilers = "Spoilers";
inline constexpr const char* kLightBar = "LightBar";
inline constexpr const char* kRedFlare = "RedFlare";
inline constexpr const char* kBlueFlare = "BlueFlare";
inline constexpr const char* kBrakeFlare = "BrakeFlare";
inline constexpr const char* kReverseFlare = "ReverseFlare";
inline constexpr const char* kHeadLights = "HeadLights";
inline constexpr const char* kParkingSensor = "ParkingSensor";
inline constexpr const char* kCenterOfMassRest = "CenterOfMassRest";
inline constexpr const char* kCenterOfMass = "CenterOfMass";
inline constexpr const char* kSensingVolume = "SensingVolume";
inline constexpr const char* kWheels[4] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
inline constexpr const char* kPivot = "Pivot";
inline constexpr const char* kVisual = "Visual";
inline std::string rim_variant(int i) { return "Rim_" + std::to_string(i); }
inline std::string spoiler_variant(int i) { return "Spoiler_" + std::to_string(i); }
}  // namespace car_parts

// The car's part `name`, or null after logging that the car lacks it ("car \"Van\" lacks its part
// \"BrakeFlare\"") - a part the rules expect and cannot find would otherwise go missing unnoticed.
SceneObject* car_part(SceneObject& car, const char* name);

}  // namespace engine
