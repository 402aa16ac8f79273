#include "base/texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/printf_conversions.h"

namespace {

// The printf conversions of a text, in order ("%%" is no conversion).
std::vector<std::string> Conversions(const std::string& text) {
  std::vector<std::string> found;
  for (const auto& conversion : test_text::FindConversions(text)) {
    const std::string spelled = text.substr(conversion.position, conversion.length);
    if (spelled != "%%") found.push_back(spelled);
  }
  return found;
}

TEST(Texts, EveryKeyHasBothLanguagesUnderAName) {
  std::set<std::string> names;
  for (int i = 0; i < kTextCount; ++i) {
    const CatalogueText& entry = TextCatalogue()[i];
    EXPECT_EQ(static_cast<int>(entry.key), i) << "entry " << i << " is out of the keys' order";
    ASSERT_NE(entry.name, nullptr);
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " is named twice";
    ASSERT_NE(entry.japanese, nullptr) << entry.name;
    ASSERT_NE(entry.english, nullptr) << entry.name;
    EXPECT_STRNE(entry.japanese, "") << entry.name;
    EXPECT_STRNE(entry.english, "") << entry.name;
  }
}

// The screens fill both languages' texts with the same values, so the conversions must agree
// one for one: a missing or swapped one reads garbage or crashes in one language only.
TEST(Texts, BothLanguagesTakeTheSameValuesInTheSameOrder) {
  for (int i = 0; i < kTextCount; ++i) {
    const CatalogueText& entry = TextCatalogue()[i];
    EXPECT_EQ(Conversions(entry.japanese), Conversions(entry.english)) << entry.name;
  }
}

TEST(Texts, TheChosenLanguageIsTheOneReadAndFilledIn) {
  EXPECT_EQ(CurrentLanguage(), Language::kJapanese);
  EXPECT_STREQ(Text(TextKey::kTitleRecords), "プレイ記録");
  EXPECT_EQ(FormatText(TextKey::kPracticeWave, 3, 12), "ウェーブ : < 3 >   (1〜12)");
  SetCurrentLanguage(Language::kEnglish);
  EXPECT_STREQ(Text(TextKey::kTitleRecords), "Play Records");
  EXPECT_EQ(FormatText(TextKey::kPracticeWave, 3, 12), "Wave  : < 3 >   (1 to 12)");
  EXPECT_EQ(FormatTextIn(Language::kJapanese, TextKey::kRecordStarts, 7), "起動回数 : 7 回")
      << "a text asked for in one language whatever is chosen";
  SetCurrentLanguage(Language::kJapanese);
  EXPECT_STREQ(Text(static_cast<TextKey>(kTextCount)), "") << "no key past the last";
}

}  // namespace
