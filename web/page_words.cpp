#include "web/page_words.h"

#include <emscripten.h>

#include <string>

// clang-format off
EM_ASYNC_JS(void, WaitForTheCatalog, (), { await Words.ready; });

// The length in UTF-8 bytes of the translation of `message` in plural form `form`, or -1 when
// the page's catalog has none.
EM_JS(int, TranslationLength, (const char* message, int form), {
  const text = Words.translation(UTF8ToString(message), form);
  return typeof text === 'string' ? lengthBytesUTF8(text) : -1;
});

// Writes it, and a zero after it, into the `size` bytes at `into`.
EM_JS(void, CopyTranslation, (const char* message, int form, char* into, int size), {
  stringToUTF8(Words.translation(UTF8ToString(message), form), into, size);
});

EM_JS(int, PluralFormsLength, (), { return lengthBytesUTF8(Words.pluralForms()); });

EM_JS(void, CopyPluralForms, (char* into, int size), {
  stringToUTF8(Words.pluralForms(), into, size);
});
// clang-format on

namespace valvetrain {
namespace {

// The translation of `message` in form `form`, if the page's catalog has one.
bool Translation(const char* message, int form, std::string& text) {
  const int length = TranslationLength(message, form);
  if (length < 0) return false;
  text.assign(static_cast<std::size_t>(length) + 1, '\0');
  CopyTranslation(message, form, text.data(), static_cast<int>(text.size()));
  text.pop_back();
  return true;
}

}  // namespace

PageWords::PageWords() {
  WaitForTheCatalog();
  std::string header(static_cast<std::size_t>(PluralFormsLength()) + 1, '\0');
  CopyPluralForms(header.data(), static_cast<int>(header.size()));
  header.pop_back();
  if (std::optional<PluralRule> rule = PluralRule::Parse(header)) rule_ = *rule;
}

std::string PageWords::Translate(const char* message) const {
  std::string text;
  return Translation(message, 0, text) ? text : message;
}

std::string PageWords::TranslatePlural(const char* singular, const char* plural,
                                       unsigned long n) const {
  std::string text;
  if (Translation(singular, rule_.FormOf(n), text)) return text;
  return n == 1 ? singular : plural;
}

}  // namespace valvetrain
