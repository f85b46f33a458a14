#include "engine/host/MessageLanguage.h"

namespace engine {

// Emscripten's musl reads the catalogue but its lookups run out of the page's memory (seen in
// chromium with German and Russian, the page's fonts with those languages' glyphs drawing fine);
// until a reader of its own serves the page, it stays English.
bool use_message_language(const char*, const std::filesystem::path&, const std::string&) { return false; }

}  // namespace engine
