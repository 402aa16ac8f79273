// The language the player reads the game in: the game's own texts and the stage's messages
// follow it. Log lines never do.
#pragma once

#include <optional>
#include <string>

enum class Language { kJapanese, kEnglish };

// Every language the game speaks, in the order the settings screen steps through them.
constexpr Language kLanguages[] = {Language::kJapanese, Language::kEnglish};
constexpr Language kDefaultLanguage = Language::kJapanese;

Language CurrentLanguage();
void SetCurrentLanguage(Language language);

// The language's code in the settings file and in file names ("ja", "en").
const char* LanguageCode(Language language);
// The language a code stands for; nothing for an unknown code (the match is exact).
std::optional<Language> LanguageFromCode(const std::string& code);
