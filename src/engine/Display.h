// The game's window as game code may change it: fullscreen and the windowed size. The
// window back end implements it; the default (headless, tests) only remembers what was asked.
#pragma once

namespace engine {

class Display {
 public:
  virtual ~Display() = default;
  virtual bool fullscreen() const { return fullscreen_; }
  virtual void set_fullscreen(bool on) { fullscreen_ = on; }
  // The window's size when not fullscreen, in screen units.
  virtual void set_window_size(int width, int height) {
    width_ = width;
    height_ = height;
  }
  int asked_width() const { return width_; }
  int asked_height() const { return height_; }

 private:
  bool fullscreen_ = false;
  int width_ = 0;
  int height_ = 0;
};

// How loud each kind of sound plays, 0..1: everything, the sounds, and sources marked as music.
struct AudioLevels {
  float master = 1.0f;
  float effects = 1.0f;
  float music = 1.0f;
};

}  // namespace engine
