/*
 * Holds the process-wide current language and translates between languages and their codes by
 * searching one small table in either direction.
 */
#include "base/language.h"

namespace {

struct LanguageName {
  Language language;
  const char* code;
};
constexpr LanguageName kCodes[] = {{Language::kJapanese, "ja"}, {Language::kEnglish, "en"}};

Language& Current() {
  static Language current = kDefaultLanguage;
  return current;
}

}  // namespace

Language CurrentLanguage() { return Current(); }

void SetCurrentLanguage(Language language) { Current() = language; }

const char* LanguageCode(Language language) {
  for (const auto& entry : kCodes) {
    if (entry.language == language) return entry.code;
  }
  // A value outside the table gets "ja", so the result is never null.
  return kCodes[0].code;
}

std::optional<Language> LanguageFromCode(const std::string& code) {
  for (const auto& entry : kCodes) {
    if (code == entry.code) return entry.language;
  }
  return std::nullopt;
}
