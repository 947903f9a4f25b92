/*
 * Supplies words that hand the English texts back unchanged, and keeps the one program-wide
 * pointer to the words in use.
 */
#include "words/words.h"

namespace valvetrain {
namespace {

class English final : public Words {
 public:
  std::string Translate(const char* message) const override { return message; }
  std::string TranslatePlural(const char* singular, const char* plural,
                              unsigned long n) const override {
    return n == 1 ? singular : plural;
  }
};

const English english;
// Not owned: UseWords() stores just the address of its argument.
const Words* program_words = &english;

}  // namespace

const Words& EnglishWords() { return english; }

const Words& ProgramWords() { return *program_words; }

void UseWords(const Words& words) { program_words = &words; }

}  // namespace valvetrain
