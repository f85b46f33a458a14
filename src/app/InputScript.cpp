/*
 * Turns a script text into timed actions and plays them into the running engine. Parsing stops at
 * the first line it cannot read and sets the error, so a caller must look at that before using the
 * lines; on success the lines are sorted by time. The replay keeps one cursor that moves only
 * forward, which is why it needs that order. Keys and touches go into the frame's input, while
 * clicks and slides act straight on the named object.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRouter.h"

namespace app {

ScriptParse parse_script(const std::string& text) {
  ScriptParse out;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    auto first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;
    std::istringstream words(raw);
    ScriptLine line;
    std::string verb;
    auto bad = [&](const std::string& why) { out.error = "line " + std::to_string(number) + ": " + why; };
    if (!(words >> line.seconds) || line.seconds < 0) {
      bad("expected a time in seconds");
      return out;
    }
    if (!(words >> verb)) {
      bad("expected key, click, slide or touch");
      return out;
    }
    if (verb == "key") {
      std::string dir, name;
      words >> dir >> name;
      auto key = engine::key_from_name(name);
      if ((dir != "down" && dir != "up") || !key) {
        bad("expected key down|up <Key>");
        return out;
      }
      line.kind = ScriptLine::Kind::Key;
      line.down = dir == "down";
      line.key = *key;
    } else if (verb == "click") {
      // A name may contain spaces, so it runs to the end of the line; the trim below drops a
      // carriage return left by Windows line endings.
      std::string rest;
      std::getline(words >> std::ws, rest);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
      if (rest.empty()) {
        bad("expected click <object name>");
        return out;
      }
      line.kind = ScriptLine::Kind::Click;
      line.object = rest;
    } else if (verb == "slide") {
      std::string name;
      if (!(words >> name >> line.value) || !std::isfinite(line.value)) {
        bad("expected slide <slider name> <value>");
        return out;
      }
      line.kind = ScriptLine::Kind::Slide;
      line.object = name;
    } else if (verb == "touch") {
      std::string phase;
      words >> phase >> line.position.x >> line.position.y;
      if (!words || (phase != "down" && phase != "move" && phase != "up")) {
        bad("expected touch down|move|up <x> <y> [id]");
        return out;
      }
      // The id is optional: "2 touch down 100 200" is touch 0, and a word that is no number also
      // gives 0.
      if (!(words >> line.touch_id)) line.touch_id = 0;
      line.kind = ScriptLine::Kind::Touch;
      line.phase = phase == "down" ? engine::TouchPhase::Began
                   : phase == "move" ? engine::TouchPhase::Moved
                                     : engine::TouchPhase::Ended;
    } else {
      bad("unknown action \"" + verb + "\"");
      return out;
    }
    out.lines.push_back(std::move(line));
  }
  // Stable, so a key's down and up written for the same second keep their order in the file.
  std::stable_sort(out.lines.begin(), out.lines.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.seconds < b.seconds; });
  return out;
}

InputScript::InputScript(engine::Engine& engine, std::vector<ScriptLine> lines)
    : engine_(engine), lines_(std::move(lines)) {}

void InputScript::poll_input(engine::Input& input) {
  double now = engine_.time().unscaled_time();
  // Plays all lines now due, so a long frame catches up in one go. The small tolerance keeps
  // rounding in the summed frame times from delaying a line by a frame.
  while (next_ < lines_.size() && lines_[next_].seconds <= now + 1e-9) {
    // The cursor moves on before the action runs, so a click or slide that finds no target is
    // logged once and not tried again.
    const ScriptLine& l = lines_[next_++];
    switch (l.kind) {
      case ScriptLine::Kind::Key: input.set_key(l.key, l.down); break;
      case ScriptLine::Kind::Touch: input.touch(l.touch_id, l.phase, l.position); break;
      case ScriptLine::Kind::Click:
        if (!engine::UiRouter::click_object(engine_, l.object))
          engine::log("script: nothing clickable named \"" + l.object + "\"");
        break;
      case ScriptLine::Kind::Slide: {
        // As a drag would: the slider clamps the value and tells its listeners.
        engine::SceneObject* o = engine_.find(l.object);
        auto* slider = o ? o->get_component<engine::Slider>() : nullptr;
        if (slider && slider->active_and_enabled() && slider->interactable())
          slider->set_value(l.value);
        else
          engine::log("script: no shown slider named \"" + l.object + "\"");
        break;
      }
    }
  }
}

}  // namespace app
