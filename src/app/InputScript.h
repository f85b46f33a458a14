// Replays timed input from a script file, line by line, at its real-time second:
//   "<seconds> key down|up <Key>"           a key (Escape, Enter, Space, Left, W, ...)
//   "<seconds> click <object name>"          a tap on the named widget
//   "<seconds> slide <slider name> <value>"  the named slider moved to the value
//   "<seconds> touch down|move|up <x> <y> [id]"  a touch in window pixels
// Lines starting with '#' and blank lines are ignored. Times count real frame time
// from the start of the run, so a script can still press "resume" while paused.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/System.h"

namespace engine {
class Engine;
}

namespace app {

struct ScriptLine {
  enum class Kind { Key, Click, Slide, Touch } kind = Kind::Key;
  double seconds = 0.0;
  bool down = true;  // key down / up
  engine::Key key = engine::Key::Unknown;
  std::string object;
  float value = 0.0f;  // slide
  engine::TouchPhase phase = engine::TouchPhase::Began;
  engine::Vec2 position{0.0f};
  int touch_id = 0;
};

struct ScriptParse {
  std::vector<ScriptLine> lines;
  std::string error;  // "line 3: ..." when a line cannot be read
};

// Reads a script text; lines come out sorted by time (stable).
ScriptParse parse_script(const std::string& text);

class InputScript : public engine::System {
 public:
  InputScript(engine::Engine& engine, std::vector<ScriptLine> lines);
  void poll_input(engine::Input& input) override;
  // True once every line has been replayed.
  bool finished() const { return next_ >= lines_.size(); }

 private:
  engine::Engine& engine_;
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
};

}  // namespace app
