// What the program says, in its user's language: the one interface through which the core and
// both windows choose their words. The desktop implements it with the C library's gettext and
// the web page with the catalogs it carries; both are compiled from the same po/*.po files,
// whose messages are the English texts written in the sources.
#pragma once

#include <string>

// Marks a message for xgettext where it is written down; it is translated where it is said.
#define N_(message) message

namespace valvetrain {

class Words {
 public:
  // `message` in the user's language, or `message` itself when it has no translation.
  virtual std::string Translate(const char* message) const = 0;

  // The form of a message about `n` things: `singular` or `plural` in English, and in the
  // user's language whichever of its plural forms `n` takes.
  virtual std::string TranslatePlural(const char* singular, const char* plural,
                                      unsigned long n) const = 0;

 protected:
  ~Words() = default;
};

// The messages as written: singular for 1, plural otherwise.
const Words& EnglishWords();

// The words the program speaks in: EnglishWords() until UseWords() is called. The program sets
// them once at start-up, before any window or text is made; `words` must outlive their use.
const Words& ProgramWords();
void UseWords(const Words& words);

}  // namespace valvetrain
