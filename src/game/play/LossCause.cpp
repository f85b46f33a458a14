#include "game/play/LossCause.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/text/Messages.h"
#include "game/play/Obstacle.h"
#include "physics/Collider.h"

namespace game {
namespace {

// Beyond this share of both half extents a touch is at a corner.
constexpr float kCornerShare = 0.75f;

// What the lost panel calls a kind, after "You touched" and after "You drove into": the words
// differ by language (a case, a preposition), so each is a message of its own.
struct KindWords {
  std::string_view kind;
  engine::Message touched;
  engine::Message drove_into;
};

// TRANSLATORS: the lost panel's "You touched {0}." and "You drove into {0}." fill in these.
constexpr KindWords kKinds[] = {
    {"wall", engine::trc_noop("touched", "a wall"), engine::trc_noop("drove into", "a wall")},
    {"kerb", engine::trc_noop("touched", "a kerb"), engine::trc_noop("drove into", "a kerb")},
    {"cone", engine::trc_noop("touched", "a cone"), engine::trc_noop("drove into", "a cone")},
    {"parked car", engine::trc_noop("touched", "a parked car"), engine::trc_noop("drove into", "a parked car")},
    {"lamp post", engine::trc_noop("touched", "a lamp post"), engine::trc_noop("drove into", "a lamp post")},
    {"water", engine::trc_noop("touched", "a water"), engine::trc_noop("drove into", "the water")},
    {"hatched zone", engine::trc_noop("touched", "a hatched zone"),
     engine::trc_noop("drove into", "a hatched zone")},
    {"obstacle", engine::trc_noop("touched", "an obstacle"), engine::trc_noop("drove into", "an obstacle")},
};

// TRANSLATORS: the lost panel's "You touched a cone {0}." fills in the part of the car.
constexpr std::pair<std::string_view, engine::Message> kParts[] = {
    {"front bumper", engine::trc_noop("car part", "with the front bumper")},
    {"rear bumper", engine::trc_noop("car part", "with the rear bumper")},
    {"left side", engine::trc_noop("car part", "with the left side")},
    {"right side", engine::trc_noop("car part", "with the right side")},
    {"front left corner", engine::trc_noop("car part", "with the front left corner")},
    {"front right corner", engine::trc_noop("car part", "with the front right corner")},
    {"rear left corner", engine::trc_noop("car part", "with the rear left corner")},
    {"rear right corner", engine::trc_noop("car part", "with the rear right corner")},
};

std::string with_article(const std::string& kind) {
  const bool vowel = !kind.empty() && std::string("aeiou").find(kind.front()) != std::string::npos;
  return (vowel ? "an " : "a ") + kind;
}

// The kind's words in the player's language; a kind no table row names, in English.
std::string kind_words(const std::string& kind, bool drove_in) {
  for (const KindWords& k : kKinds)
    if (k.kind == kind) {
      const engine::Message& m = drove_in ? k.drove_into : k.touched;
      return engine::tr(m.context, m.english);
    }
  return drove_in && kind == "water" ? "the water" : with_article(kind);
}

std::string part_words(const std::string& part) {
  for (const auto& [name, m] : kParts)
    if (name == part) return engine::tr(m.context, m.english);
  return "with the " + part;
}

}  // namespace

std::string touched_kind(engine::SceneObject* other) {
  const Obstacle* obstacle = Obstacle::of(other);
  return obstacle && !obstacle->kind.empty() ? obstacle->kind : "obstacle";
}

std::string car_part_at(engine::Vec3 local, engine::Vec2 half_footprint) {
  const float across = std::abs(local.x) / std::max(half_footprint.x, 0.01f);
  const float along = std::abs(local.z) / std::max(half_footprint.y, 0.01f);
  const char* end = local.z >= 0.0f ? "front" : "rear";
  const char* side = local.x >= 0.0f ? "right" : "left";
  if (across > kCornerShare && along > kCornerShare) return std::string(end) + " " + side + " corner";
  if (along >= across) return std::string(end) + " bumper";
  return std::string(side) + " side";
}

engine::Vec3 nearest_point_of(const engine::SceneObject& zone, engine::Vec3 from) {
  const auto* box = zone.get_component<engine::BoxCollider>();
  if (!box) return from;
  const engine::Transform& t = zone.transform();
  const engine::Vec3 half = box->size * 0.5f;
  const engine::Vec3 local = glm::clamp(t.inverse_transform_point(from) - box->center, -half, half);
  return t.transform_point(local + box->center);
}

std::string loss_sentence(const LossCause& cause) {
  // TRANSLATORS: why a level was lost, on the lost panel.
  if (cause.kind == "lot's edge") return engine::tr("loss", "You drove off the lot's edge.");
  const std::string what = kind_words(cause.kind, cause.drove_in);
  if (cause.part.empty()) {
    // TRANSLATORS: {0} is what the car touched or drove into ("a cone").
    // xgettext:python-brace-format
    return engine::format_message(
        cause.drove_in ? engine::tr("loss", "You drove into {0}.") : engine::tr("loss", "You touched {0}."), {what});
  }
  // TRANSLATORS: {0} is what the car touched or drove into ("a cone"), {1} the part of the car
  // ("with the rear bumper").
  // xgettext:python-brace-format
  const std::string pattern =
      cause.drove_in ? engine::tr("loss", "You drove into {0} {1}.") : engine::tr("loss", "You touched {0} {1}.");
  return engine::format_message(pattern, {what, part_words(cause.part)});
}

}  // namespace game
