// The program's words in the web page: the page's catalog for its reader's language, which
// its script chose before the program ran (web/page_words.js), with that language's plural
// rule; English when the page speaks none of the reader's languages.
#pragma once

#include "words/plural_rule.h"
#include "words/words.h"

namespace valvetrain {

class PageWords final : public Words {
 public:
  // Waits, the browser running meanwhile, until the page has unpacked the program's messages of
  // its language; reads the language's plural rule, English's when it has none it can read.
  PageWords();

  std::string Translate(const char* message) const override;
  std::string TranslatePlural(const char* singular, const char* plural,
                              unsigned long n) const override;

 private:
  PluralRule rule_;
};

}  // namespace valvetrain
