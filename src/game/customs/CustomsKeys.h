// The customisation keys of the key-value store, declared once: "Vehicle" + car index
// + item name, variant keys with the variant index after it (car 2's spoiler variant 3
// is owned under "Vehicle2spoiler3"), all distinct from the lower-case car-ownership
// keys "vehicle" + index. "CustomsTutorial" is global.
//
// Readers are lenient: a value of the other numeric type is converted, a text or a
// non-finite number reads as the default, and a value outside what the caller allows
// is clamped to the nearest allowed one; each of these logs one line naming the key.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

// Item names; the stored type of each follows in its comment.
inline constexpr std::string_view kIsFrontCamber = "isFrontCamber";  // int, 1 when owned
inline constexpr std::string_view kFrontCamber = "frontCamber";      // int, degrees truncated toward zero
inline constexpr std::string_view kIsRearCamber = "isRearCamber";    // int
inline constexpr std::string_view kRearCamber = "rearCamber";        // int
inline constexpr std::string_view kIsDropLevel = "isDropLevel";      // float, 1.0 when owned
inline constexpr std::string_view kDropLevel = "dropLevel";          // float, metres
inline constexpr std::string_view kSpoiler = "spoiler";              // int: chosen index; + i: 1 when owned
inline constexpr std::string_view kRim = "rim";                      // int, likewise
inline constexpr std::string_view kSensor = "sensor";                // int, 1 when owned
// 1 once the player has adjusted a wheel setting: the hints stay hidden for good.
inline constexpr std::string_view kCustomsTutorialKey = "CustomsTutorial";

// Ride height of a car never customised (the body joint's connected-anchor height, metres).
inline constexpr float kDefaultDropLevel = -0.025f;

// "Vehicle" + car + item, e.g. "Vehicle0frontCamber".
std::string customs_key(int car, std::string_view item);
// "Vehicle" + car + item + variant, e.g. "Vehicle2spoiler3".
std::string customs_key(int car, std::string_view item, int variant);

// Copies every customisation key of car `car` (and "CustomsTutorial") that `from` holds
// into `to`, each with its stored type.
void copy_car_customs(const engine::KeyValueStore& from, engine::KeyValueStore& to, int car);

// The integer under `key` (`fallback` when absent), clamped to lo..hi.
int read_int(const engine::KeyValueStore* store, std::string_view key, int fallback, int lo, int hi);
// The float under `key` (`fallback` when absent), clamped to lo..hi.
float read_float(const engine::KeyValueStore* store, std::string_view key, float fallback, float lo, float hi);
// The integer under `key` without a range (ownership flags), converted like read_int.
int read_flag(const engine::KeyValueStore* store, std::string_view key);
// The float under `key` without a range (the ride height's ownership flag); `fallback` when absent.
float read_float_flag(const engine::KeyValueStore* store, std::string_view key, float fallback);

}  // namespace game
