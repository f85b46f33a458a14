// Paints the game's icon (the police car pulling into its bay) with the game's own picture
// code and writes it as a PNG; the build makes the desktop icons with it:
// marvane_app_icon SIZE FILE.png
#include <charconv>
#include <iostream>
#include <string>

#include "render/AppIcon.h"
#include "render/PngWriter.h"

int main(int argc, char** argv) {
  int size = 0;
  const std::string arg = argc == 3 ? argv[1] : "";
  auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
  if (argc != 3 || ec != std::errc() || end != arg.data() + arg.size() || size < 16 || size > 1024) {
    std::cerr << "usage: marvane_app_icon SIZE FILE.png   (SIZE in pixels, 16 to 1024)\n";
    return 2;
  }
  const auto picture = engine::paint_app_icon(size);
  return engine::write_png(argv[2], size, size, picture->rgba) ? 0 : 1;
}
