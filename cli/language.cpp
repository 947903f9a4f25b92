/*
 * Chooses the language of the program's messages through gettext. UseTheEnvironmentsLanguage sets
 * the locale, binds the text domain to the folder CatalogFolder finds, then installs the Words
 * object whose lookups use that domain.
 */
#include "cli/language.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cli/version.h"
#include "words/words.h"

namespace valvetrain {
namespace {

class Gettext final : public Words {
 public:
  std::string Translate(const char* message) const override {
    return dgettext(kTextDomain, message);
  }
  std::string TranslatePlural(const char* singular, const char* plural,
                              unsigned long n) const override {
    return dngettext(kTextDomain, singular, plural, n);
  }
};

const Gettext gettext_words;

// The first of the variables that name the locale of messages and is set.
const char* LocaleOfMessages() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the next name is tried.
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

std::string CatalogFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    // Two levels up from the executable: /opt/x/bin/valvetrain looks in /opt/x/share/locale.
    const std::filesystem::path beside = executable.parent_path().parent_path() / "share/locale";
    if (std::filesystem::is_directory(beside, error)) return beside.string();
  }
  return kInstalledLocaleFolder;
}

void UseTheEnvironmentsLanguage() {
  if (std::setlocale(LC_ALL, "") == nullptr) {
    std::setlocale(LC_ALL, "C.UTF-8");
    const char* language = std::getenv("LANGUAGE");
    const char* locale = LocaleOfMessages();
    // The environment's locale could not be set, so its name is handed to gettext through
    // LANGUAGE, unless the user already filled that in.
    if ((language == nullptr || *language == '\0') && locale != nullptr) {
      setenv("LANGUAGE", locale, 1);
    }
  }
  bindtextdomain(kTextDomain, CatalogFolder().c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  UseWords(gettext_words);
}

}  // namespace valvetrain
