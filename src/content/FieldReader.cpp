/*
 * Checks JSON fields one at a time while letting the caller read straight through a file. Each
 * getter first asks member() whether the field is there, then tests its type and, for numbers, its
 * range. A problem goes to fail(), which keeps the first and ignores later ones, often mere
 * consequences of it. The caller builds nested paths with join and index, as in "wheels.radius" or
 * "rim_prices[2]", because a JSON value does not know its own place in the file.
 */
#include "content/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace content {

using nlohmann::json;

bool FieldReader::fail(std::string_view path, std::string_view problem) {
  if (error_.empty()) {
    error_ = file_ + ": field '" + std::string(path) + "': " + std::string(problem);
  }
  return false;
}

std::string FieldReader::join(std::string_view parent, std::string_view key) {
  if (parent.empty()) return std::string(key);
  return std::string(parent) + "." + std::string(key);
}

std::string FieldReader::index(std::string_view parent, size_t i) {
  return std::string(parent) + "[" + std::to_string(i) + "]";
}

const json* FieldReader::member(const json& obj, std::string_view key, std::string_view path, bool required) {
  if (!obj.is_object()) {
    fail(path, "its parent is not an object");
    return nullptr;
  }
  auto it = obj.find(key);
  // A JSON null counts as absent: an optional field written as null gets its fallback, and a
  // required one is reported as missing.
  if (it == obj.end() || it->is_null()) {
    if (required) fail(path, "missing");
    return nullptr;
  }
  return &*it;
}

const json* FieldReader::object(const json& obj, std::string_view key, std::string_view path, bool required) {
  const json* v = member(obj, key, path, required);
  // Only absence is forgiven for an optional field; a value of the wrong type is still a problem.
  if (v && !v->is_object()) {
    fail(path, "expected an object");
    return nullptr;
  }
  return v;
}

const json* FieldReader::array(const json& obj, std::string_view key, std::string_view path, bool required) {
  const json* v = member(obj, key, path, required);
  if (v && !v->is_array()) {
    fail(path, "expected a list");
    return nullptr;
  }
  return v;
}

// Writes out only when the value passes, so callers can preload it with the fallback and return it
// either way.
bool FieldReader::read_number(const json& v, std::string_view path, float lo, float hi, float& out) {
  if (!v.is_number()) return fail(path, "expected a number");
  const double d = v.get<double>();
  // JSON text cannot hold NaN, but a value built in code can, and it would pass the range test
  // below because both comparisons with NaN are false.
  if (!std::isfinite(d)) return fail(path, "not a finite number");
  // Bounds are floats: compare in float so that a written 0.18 meets a bound of 0.18f.
  const float f = static_cast<float>(d);
  if (f < lo || f > hi) {
    // A finite number takes at most 13 characters in %g, as in -1.23457e-100, so three of them and
    // the words need about 54 of the 96 bytes.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g is outside %g..%g", d, static_cast<double>(lo), static_cast<double>(hi));
    return fail(path, buf);
  }
  out = f;
  return true;
}

float FieldReader::number(const json& obj, std::string_view key, std::string_view path, float lo, float hi,
                          std::optional<float> fallback) {
  // Giving a fallback is what makes a field optional, here and in the getters below. Without one,
  // a missing field is recorded and lo is returned merely to have a value to go on with.
  const json* v = member(obj, key, path, !fallback.has_value());
  if (!v) return fallback.value_or(lo);
  float out = fallback.value_or(lo);
  read_number(*v, path, lo, hi, out);
  return out;
}

int FieldReader::integer(const json& obj, std::string_view key, std::string_view path, int lo, int hi,
                         std::optional<int> fallback) {
  const json* v = member(obj, key, path, !fallback.has_value());
  if (!v) return fallback.value_or(lo);
  if (!v->is_number_integer()) {
    fail(path, "expected a whole number");
    return fallback.value_or(lo);
  }
  // Taken as 64 bits so that 3000000000, too large for an int, fails the range test instead of
  // wrapping into it; past the test the cast loses nothing.
  const long long n = v->get<long long>();
  if (n < lo || n > hi) {
    fail(path, std::to_string(n) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return fallback.value_or(lo);
  }
  return static_cast<int>(n);
}

bool FieldReader::boolean(const json& obj, std::string_view key, std::string_view path, std::optional<bool> fallback) {
  const json* v = member(obj, key, path, !fallback.has_value());
  if (!v) return fallback.value_or(false);
  if (!v->is_boolean()) {
    fail(path, "expected true or false");
    return fallback.value_or(false);
  }
  return v->get<bool>();
}

std::string FieldReader::text(const json& obj, std::string_view key, std::string_view path,
                              std::optional<std::string> fallback) {
  const json* v = member(obj, key, path, !fallback.has_value());
  if (!v) return fallback.value_or("");
  if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
    fail(path, "expected a non-empty text");
    return fallback.value_or("");
  }
  return v->get<std::string>();
}

engine::Vec2 FieldReader::vec2(const json& obj, std::string_view key, std::string_view path, float lo, float hi,
                               std::optional<engine::Vec2> fallback) {
  const json* v = member(obj, key, path, !fallback.has_value());
  engine::Vec2 out = fallback.value_or(engine::Vec2(0.0f));
  if (!v) return out;
  if (!v->is_array() || v->size() != 2) {
    fail(path, "expected [x, z]");
    return out;
  }
  // Components are written in place: if the second fails, the result keeps the file's first and
  // the fallback's second, and the path names the culprit, as in "position[1]".
  for (size_t i = 0; i < 2; ++i)
    if (!read_number((*v)[i], index(path, i), lo, hi, out[static_cast<int>(i)])) return out;
  return out;
}

engine::Vec3 FieldReader::vec3(const json& obj, std::string_view key, std::string_view path, float lo, float hi,
                               std::optional<engine::Vec3> fallback) {
  const json* v = member(obj, key, path, !fallback.has_value());
  engine::Vec3 out = fallback.value_or(engine::Vec3(0.0f));
  if (!v) return out;
  if (!v->is_array() || v->size() != 3) {
    fail(path, "expected [x, y, z]");
    return out;
  }
  for (size_t i = 0; i < 3; ++i)
    if (!read_number((*v)[i], index(path, i), lo, hi, out[static_cast<int>(i)])) return out;
  return out;
}

engine::Vec4 FieldReader::color(const json& obj, std::string_view key, std::string_view path,
                                std::optional<engine::Vec4> fallback) {
  const json* v = member(obj, key, path, !fallback.has_value());
  engine::Vec4 out = fallback.value_or(engine::Vec4(1.0f));
  if (!v) return out;
  std::optional<engine::Vec4> c;
  if (v->is_string()) c = parse_hex_color(v->get_ref<const std::string&>());
  // Still empty both for a value that is not text and for text that does not parse, so one message
  // covers both.
  if (!c) {
    fail(path, "expected a colour \"#RRGGBB\"");
    return out;
  }
  return *c;
}

std::optional<engine::Vec4> parse_hex_color(std::string_view t) {
  // Only 7 or 9 characters pass, which leaves an even number of digits after the '#', so reading
  // t[i + 1] below stays inside the text.
  if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return std::nullopt;
  auto digit = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  // Starting from ones leaves alpha at 1 when only six digits are given.
  engine::Vec4 c(1.0f);
  for (size_t i = 1, k = 0; i < t.size(); i += 2, ++k) {
    const int hi = digit(t[i]), lo = digit(t[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // Two digits make one channel: "1B" is 1 * 16 + 11 = 27, and 27 / 255 is about 0.106.
    c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return c;
}

std::string hex_color(engine::Vec4 c) {
  // Rounding lets a parsed colour be written back unchanged: 27 / 255 * 255 may land just below 27
  // in float, and truncation would then write 26.
  auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  char buf[16];
  // Opacity is judged after rounding, so an alpha of 0.999 becomes 255 and the short form is
  // written.
  if (byte(c.w) == 255)
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.x), byte(c.y), byte(c.z));
  else
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(c.x), byte(c.y), byte(c.z), byte(c.w));
  return buf;
}

}  // namespace content
