#include "engine/host/MessageLanguage.h"

#include <libintl.h>

#include <clocale>

namespace engine {

void use_message_language(const char* domain, const std::filesystem::path& folder, const std::string& language) {
  bindtextdomain(domain, folder.c_str());
  // musl's gettext takes the catalogue's language from the messages locale's name, any name.
  std::setlocale(LC_MESSAGES, language.c_str());
}

}  // namespace engine
