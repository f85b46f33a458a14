// Reads typed fields out of a content file's JSON and remembers the first problem as
// "<file>: field '<path>': <problem>", so that a bad level or car names exactly what
// to fix. Every getter returns a harmless fallback once a problem is recorded; the
// caller checks ok() at the end and refuses the whole file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace content {

class FieldReader {
 public:
  explicit FieldReader(std::string file) : file_(std::move(file)) {}

  // True while no problem has been recorded.
  bool ok() const { return error_.empty(); }
  // The first problem, "<file>: field '<path>': <problem>"; empty while ok.
  const std::string& error() const { return error_; }
  // Records a problem with the field at `path` (only the first one is kept); always false.
  bool fail(std::string_view path, std::string_view problem);

  // The member `key` of `obj`; records "missing" (when required) and returns null when absent.
  const nlohmann::json* member(const nlohmann::json& obj, std::string_view key, std::string_view path,
                               bool required = true);
  // The member `key` when it is an object / an array (records the problem otherwise).
  const nlohmann::json* object(const nlohmann::json& obj, std::string_view key, std::string_view path,
                               bool required = true);
  const nlohmann::json* array(const nlohmann::json& obj, std::string_view key, std::string_view path,
                              bool required = true);
  // A finite number in [lo, hi]; `fallback` when absent and not required.
  float number(const nlohmann::json& obj, std::string_view key, std::string_view path, float lo, float hi,
               std::optional<float> fallback = std::nullopt);
  // An integer in [lo, hi].
  int integer(const nlohmann::json& obj, std::string_view key, std::string_view path, int lo, int hi,
              std::optional<int> fallback = std::nullopt);
  // A boolean.
  bool boolean(const nlohmann::json& obj, std::string_view key, std::string_view path,
               std::optional<bool> fallback = std::nullopt);
  // A non-empty text.
  std::string text(const nlohmann::json& obj, std::string_view key, std::string_view path,
                   std::optional<std::string> fallback = std::nullopt);
  // [x, z] of finite numbers, each in [lo, hi].
  engine::Vec2 vec2(const nlohmann::json& obj, std::string_view key, std::string_view path, float lo, float hi,
                    std::optional<engine::Vec2> fallback = std::nullopt);
  // [x, y, z] of finite numbers, each in [lo, hi].
  engine::Vec3 vec3(const nlohmann::json& obj, std::string_view key, std::string_view path, float lo, float hi,
                    std::optional<engine::Vec3> fallback = std::nullopt);
  // A colour as "#RRGGBB" (opaque) or "#RRGGBBAA".
  engine::Vec4 color(const nlohmann::json& obj, std::string_view key, std::string_view path,
                     std::optional<engine::Vec4> fallback = std::nullopt);

  // "<parent>.<key>", or "<key>" at the top.
  static std::string join(std::string_view parent, std::string_view key);
  // "<parent>[<index>]".
  static std::string index(std::string_view parent, size_t i);

 private:
  bool read_number(const nlohmann::json& v, std::string_view path, float lo, float hi, float& out);

  std::string file_;
  std::string error_;
};

// Parses "#RRGGBB" or "#RRGGBBAA"; nullopt for anything else.
std::optional<engine::Vec4> parse_hex_color(std::string_view text);
// Writes a colour as "#RRGGBB", or "#RRGGBBAA" when not opaque.
std::string hex_color(engine::Vec4 c);

}  // namespace content
