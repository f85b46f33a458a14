#include "engine/host/MessageLanguage.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

// glibc's count of catalogue changes: raised after LANGUAGE changes so that gettext looks again
// (the documented way to switch languages in a running program).
extern "C" int _nl_msg_cat_cntr;

namespace engine {

bool use_message_language(const char* domain, const std::filesystem::path& folder, const std::string& language) {
  bindtextdomain(domain, folder.c_str());
  bind_textdomain_codeset(domain, "UTF-8");
  // LANGUAGE is ignored while the messages locale is "C"; C.UTF-8 always exists and reads it.
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  if (!current || std::string_view(current) == "C" || std::string_view(current) == "POSIX")
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  setenv("LANGUAGE", language.c_str(), 1);
  ++_nl_msg_cat_cntr;
  return true;
}

}  // namespace engine
