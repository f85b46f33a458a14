/*
 * Turns a car's JSON file into a CarSpec, or into an error that names the file and the field at
 * fault. read_car_file loads and parses the text, then hands the JSON to parse_car, which reads it
 * group by group through one FieldReader that gathers any failure. Once the single fields have
 * passed, engine::validate checks them against each other, and path_of translates its message,
 * which speaks of CarDefinition members, back into the dotted path that the author of the car file
 * knows.
 */
#include "content/CarFile.h"

#include <fstream>
#include <sstream>

#include "content/FieldReader.h"
#include "services/JsonText.h"

namespace content {

using nlohmann::json;

namespace {

// Where each definition field lives in the file, for the vehicle package's own checks.
struct FieldPath {
  // The member name as it stands after "CarDefinition." in a validate message.
  const char* definition;
  // The dotted path reported to the user; it should match the one parse_car passes to the reader
  // for the same member.
  const char* file;
};
// A member renamed in CarDefinition or moved in the file needs its row changed here too. Nothing
// checks this at build time: a member without a row is merely reported as "(car)". The numbers
// inside the shape group share the single row "shape".
constexpr FieldPath kPaths[] = {
    {"name", "name"},
    {"body_length", "body.length"},
    {"body_width", "body.width"},
    {"body_height", "body.height"},
    {"corner_radius", "body.corner_radius"},
    {"ground_clearance", "body.ground_clearance"},
    {"cabin_length", "cabin.length"},
    {"cabin_width", "cabin.width"},
    {"cabin_height", "cabin.height"},
    {"cabin_offset", "cabin.offset"},
    {"wheelbase", "wheels.wheelbase"},
    {"track", "wheels.track"},
    {"wheel_radius", "wheels.radius"},
    {"wheel_width", "wheels.width"},
    {"suspension_travel", "wheels.suspension_travel"},
    {"suspension_stiffness", "wheels.suspension_stiffness"},
    {"suspension_damping", "wheels.suspension_damping"},
    {"wheel_friction", "wheels.friction"},
    {"camber_degrees", "wheels.camber_degrees"},
    {"mass", "mass"},
    {"center_of_mass_height", "center_of_mass_height"},
    {"max_forward_kmh", "engine.max_forward_kmh"},
    {"max_reverse_kmh", "engine.max_reverse_kmh"},
    {"motor_force", "engine.motor_force"},
    {"brake_force", "engine.brake_force"},
    {"steer_degrees", "steering.lock_degrees"},
    {"steer_speed", "steering.speed"},
    {"body_colour", "colours.body"},
    {"livery_colour", "colours.livery"},
    {"glass_colour", "colours.glass"},
    {"light_bar_colour", "colours.light_bar"},
    {"rim_variants", "variants.rims"},
    {"spoiler_variants", "variants.spoilers"},
    {"shape", "shape"},
};

// The file path of the field a CarDefinition message names ("CarDefinition.track must ...").
std::string path_of(const std::string& message) {
  // For "CarDefinition.track must ..." the prefix is found at 0 and is 14 characters long, so the
  // name runs from 14 to the space at 19. That gives "track", which the table turns into
  // "wheels.track".
  constexpr std::string_view prefix = "CarDefinition.";
  const size_t at = message.find(prefix);
  // A message that names no member still gets a usable place, the car as a whole.
  if (at == std::string::npos) return "(car)";
  const size_t start = at + prefix.size();
  // The name ends at the first character that is not a letter, digit or underscore. The cast in
  // the loop matters because std::isalnum is undefined for negative char values, which bytes
  // outside ASCII can have.
  size_t end = start;
  while (end < message.size() && (std::isalnum(static_cast<unsigned char>(message[end])) || message[end] == '_')) ++end;
  const std::string field = message.substr(start, end - start);
  for (const auto& p : kPaths)
    if (field == p.definition) return p.file;
  return "(car)";
}

}  // namespace

// The car comes back filled in as far as reading got even when an error is set, so a caller has to
// look at `error` before using it. Without `expected_number` any car number in range is accepted.
CarParse parse_car(const json& j, std::string_view file, std::optional<int> expected_number) {
  CarParse out;
  CarSpec& car = out.car;
  // A reference into the result: the reads below write straight into the car that is returned.
  engine::CarDefinition& d = car.definition;
  FieldReader r{std::string(file)};
  // Checked before any field is read, since the lookups below need an object to search.
  if (!j.is_object()) {
    out.error = std::string(file) + ": field '(top)': expected an object";
    return out;
  }
  car.number = r.integer(j, "car", "car", 1, 1000);
  // Compared only when the number itself was read properly; otherwise a missing or malformed
  // number would also be reported as a mismatch.
  if (r.ok() && expected_number && car.number != *expected_number)
    r.fail("car", std::to_string(car.number) + " does not match the file's number " + std::to_string(*expected_number));
  d.name = r.text(j, "name", "name");
  car.style = r.text(j, "style", "style");

  // When a group yields no object its fields are skipped and the definition keeps the values it
  // started with. The same holds for each group below.
  if (const json* b = r.object(j, "body", "body")) {
    d.body_length = r.number(*b, "length", "body.length", 3.0f, 5.2f);
    d.body_width = r.number(*b, "width", "body.width", 1.4f, 2.0f);
    d.body_height = r.number(*b, "height", "body.height", 0.3f, 1.4f);
    d.corner_radius = r.number(*b, "corner_radius", "body.corner_radius", 0.0f, 0.3f);
    d.ground_clearance = r.number(*b, "ground_clearance", "body.ground_clearance", kMinGroundClearance,
                                  kMaxGroundClearance);
  }
  if (const json* c = r.object(j, "cabin", "cabin")) {
    d.cabin_length = r.number(*c, "length", "cabin.length", 0.5f, 5.0f);
    d.cabin_width = r.number(*c, "width", "cabin.width", 0.5f, 2.0f);
    d.cabin_height = r.number(*c, "height", "cabin.height", 0.2f, 1.5f);
    d.cabin_offset = r.number(*c, "offset", "cabin.offset", -2.0f, 2.0f);
  }
  if (const json* w = r.object(j, "wheels", "wheels")) {
    // Ranges here look at one field at a time: a wheelbase of 3.2 and a body length of 3.0 both
    // pass, and only the later check between fields can compare them.
    d.wheelbase = r.number(*w, "wheelbase", "wheels.wheelbase", 1.8f, 3.2f);
    d.track = r.number(*w, "track", "wheels.track", 1.0f, 2.0f);
    d.wheel_radius = r.number(*w, "radius", "wheels.radius", 0.2f, 0.5f);
    d.wheel_width = r.number(*w, "width", "wheels.width", 0.1f, 0.4f);
    d.suspension_travel = r.number(*w, "suspension_travel", "wheels.suspension_travel", 0.05f, 0.4f);
    d.suspension_stiffness = r.number(*w, "suspension_stiffness", "wheels.suspension_stiffness", 5.0f, 200.0f);
    d.suspension_damping = r.number(*w, "suspension_damping", "wheels.suspension_damping", 0.0f, 20.0f);
    d.wheel_friction = r.number(*w, "friction", "wheels.friction", 0.5f, 10.0f);
    d.camber_degrees = r.number(*w, "camber_degrees", "wheels.camber_degrees", -10.0f, 10.0f);
  }
  d.mass = r.number(j, "mass", "mass", 500.0f, 4000.0f);
  d.center_of_mass_height = r.number(j, "center_of_mass_height", "center_of_mass_height", 0.1f, 1.0f);
  if (const json* e = r.object(j, "engine", "engine")) {
    d.max_forward_kmh = r.number(*e, "max_forward_kmh", "engine.max_forward_kmh", 10.0f, 60.0f);
    d.max_reverse_kmh = r.number(*e, "max_reverse_kmh", "engine.max_reverse_kmh", 5.0f, 30.0f);
    d.motor_force = r.number(*e, "motor_force", "engine.motor_force", 500.0f, 20000.0f);
    d.brake_force = r.number(*e, "brake_force", "engine.brake_force", 1000.0f, 40000.0f);
  }
  if (const json* s = r.object(j, "steering", "steering")) {
    // The levels' tightest turns need about 34 degrees of lock.
    d.steer_degrees = r.number(*s, "lock_degrees", "steering.lock_degrees", 34.0f, 50.0f);
    d.steer_speed = r.number(*s, "speed", "steering.speed", 1.0f, 10.0f);
  }
  if (const json* c = r.object(j, "colours", "colours")) {
    d.body_colour = r.color(*c, "body", "colours.body");
    d.livery_colour = r.color(*c, "livery", "colours.livery");
    d.glass_colour = r.color(*c, "glass", "colours.glass");
    d.light_bar_colour = r.color(*c, "light_bar", "colours.light_bar");
  }
  if (const json* l = r.object(j, "livery", "livery")) {
    d.stripe = r.boolean(*l, "stripe", "livery.stripe");
    d.light_bar = r.boolean(*l, "light_bar", "livery.light_bar");
  }
  if (const json* v = r.object(j, "variants", "variants")) {
    d.rim_variants = r.integer(*v, "rims", "variants.rims", 1, 8);
    d.spoiler_variants = r.integer(*v, "spoilers", "variants.spoilers", 0, 6);
  }
  // The key is tested first because this group may be left out altogether; the other groups are
  // asked for unconditionally.
  if (j.contains("shape"))
    if (const json* s = r.object(j, "shape", "shape")) {
      // Each number optional: a car file names only what differs from the saloon's.
      engine::CarShape& sh = d.shape;
      // The last argument is the value the field already holds, so a number left out of the file
      // keeps its CarShape default.
      sh.bonnet_drop = r.number(*s, "bonnet_drop", "shape.bonnet_drop", 0.0f, 0.15f, sh.bonnet_drop);
      sh.boot_drop = r.number(*s, "boot_drop", "shape.boot_drop", 0.0f, 0.15f, sh.boot_drop);
      sh.plan_round = r.number(*s, "plan_round", "shape.plan_round", 0.0f, 0.4f, sh.plan_round);
      sh.section_round = r.number(*s, "section_round", "shape.section_round", 0.0f, 1.0f, sh.section_round);
      sh.side_bulge = r.number(*s, "side_bulge", "shape.side_bulge", 0.0f, 0.02f, sh.side_bulge);
      sh.windscreen_rake = r.number(*s, "windscreen_rake", "shape.windscreen_rake", 0.0f, 1.5f, sh.windscreen_rake);
      sh.rear_rake = r.number(*s, "rear_rake", "shape.rear_rake", 0.0f, 1.5f, sh.rear_rake);
      sh.tumblehome = r.number(*s, "tumblehome", "shape.tumblehome", 0.0f, 0.25f, sh.tumblehome);
      sh.window_line = r.number(*s, "window_line", "shape.window_line", 0.0f, 0.6f, sh.window_line);
      sh.arch = r.number(*s, "arch", "shape.arch", 1.02f, 1.4f, sh.arch);
      sh.bumper = r.number(*s, "bumper", "shape.bumper", 0.05f, 0.4f, sh.bumper);
      sh.roof_crown = r.number(*s, "roof_crown", "shape.roof_crown", 0.0f, 0.06f, sh.roof_crown);
    }
  // Runs only after clean reads: a field that failed may not hold the file's value, and comparing
  // it with others could blame the wrong one.
  if (r.ok()) {
    // The package's own rules between fields (wheelbase inside the body, and so on).
    if (auto fault = engine::validate(d)) r.fail(path_of(*fault), *fault);
  }
  out.error = r.error();
  return out;
}

// Failures to open or parse are reported with the path in front, and parse_car receives the same
// path as its file name, so errors from all three stages point at the file.
CarParse read_car_file(const std::string& path, std::optional<int> expected_number) {
  CarParse out;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.error = path + ": cannot be read";
    return out;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string problem;
  json j = services::parse_json(ss.str(), &problem);
  // A parse failure arrives as a discarded value, not as an exception, so it has to be tested
  // before the JSON is used; `problem` then holds the reason.
  if (j.is_discarded()) {
    out.error = path + ": " + problem;
    return out;
  }
  return parse_car(j, path, expected_number);
}

}  // namespace content
