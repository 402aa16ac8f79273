// Every text of the catalogue, in every language, measured with the font of the place it is
// drawn in against the room that place has on the 800 x 600 screen.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/scenes/replay_theatre.h"
#include "base/texts.h"
#include "kit/font.h"
#include "support/kit_surface.h"
#include "support/printf_conversions.h"

namespace {

constexpr int kScreenWidth = 800;

struct Room {
  const char* face;  // null for the game's default font
  int size;
  int thickness;
  int type;
  int width;  // 0: not measured
};

constexpr int kEdged = 35;
constexpr int kSmooth = kit::font::kTypeAntialiased;

// Room of each place, from its screen's layout: where the text starts and what stops it.
Room RoomOf(TextPlace place) {
  switch (place) {
    case TextPlace::kDialog:
      return {nullptr, 0, 0, 0, 0};
    case TextPlace::kTitleMenu:  // from the menu's arrow to the version number at the right
      return {"メイリオ", 16, -1, kSmooth, kScreenWidth - 70 - 16 - 80};
    case TextPlace::kSettingsTitle:
      return {"メイリオ", 28, -1, kEdged, kScreenWidth - 2 * 40};
    case TextPlace::kSettingsPage:  // measured as the whole row, below
      return {"メイリオ", 18, -1, kEdged, kScreenWidth - 40 - 24};
    case TextPlace::kSettingsLabel:  // up to the values' column, with a gap
      return {"メイリオ", 18, -1, kEdged, 360 - 40 - 24 - 8};
    case TextPlace::kSettingsValue:
      return {"メイリオ", 18, -1, kEdged, kScreenWidth - 360 - 40};
    case TextPlace::kSettingsLine:
      return {"メイリオ", 18, -1, kEdged, kScreenWidth - 40 - 24 - 40};
    case TextPlace::kScreenLine:
      return {nullptr, 16, -1, 0, kScreenWidth - 24 - 20};
    case TextPlace::kPlaybackBar:
      return {nullptr, 16, -1, 0, kScreenWidth - 2 * 6};
    case TextPlace::kCountLine:  // the wave's count panel, with a bonus after the number
      return {"Agency FB", 32, 1, kSmooth, 520};
    case TextPlace::kResultLine:
      return {"Agency FB", 32, 1, kSmooth, 720};
    case TextPlace::kTitlePrompt:
      return {"メイリオ", 24, -1, kEdged, kScreenWidth - 2 * 16};
    case TextPlace::kTitleNumber:  // the high score and the game points share the top line
      return {"メイリオ", 24, -1, kEdged, kScreenWidth / 2 - 8};
    case TextPlace::kHudLine:  // the score and the high score share the top line
      return {"メイリオ", 16, -1, kEdged, kScreenWidth / 2 - 2 * 4};
    case TextPlace::kMeterLabel:  // the meter's column widens to its widest label
    case TextPlace::kBanner:      // the stage chooses the banner's font and size
      return {nullptr, 0, 0, 0, 0};
    case TextPlace::kCreditLine:
      return {"メイリオ", 32, 1, kSmooth, 720};
  }
  return {};
}

// Values as wide as the game gives them, in place of a text's conversions; the rows built of
// several texts are filled as the screens fill them.
std::string Sample(const CatalogueText& entry, Language language) {
  const auto in = [language](TextKey key) { return std::string(Text(key, language)); };
  switch (entry.key) {
    case TextKey::kReplayRow:
      return FormatTextIn(language, entry.key, "2027-01-02 03:54",
                          FormatTextIn(language, TextKey::kPracticeOutcome, 12,
                                       in(TextKey::kOutcomeGameOver).c_str())
                              .c_str(),
                          99999999LL, 12, "88:88:88", "  ", in(TextKey::kRouteGround).c_str());
    case TextKey::kScoreRow:
      return FormatTextIn(language, entry.key, 10, 99999999LL, "2027-01-02 03:54",
                          in(TextKey::kRouteGround).c_str());
    case TextKey::kPlaybackBar:
      return FormatTextIn(language, entry.key, "▶", 8, "88:88:88", "88:88:88",
                          in(TextKey::kPlaybackPause).c_str());
    case TextKey::kPlaybackMismatch:
      return FormatTextIn(language, entry.key, 888888ULL, "game_player_position");
    case TextKey::kSettingsHelp:
      return FormatTextIn(language, entry.key, "Left Shift", "Left Shift");
    case TextKey::kController:
      return FormatTextIn(language, entry.key, "Xbox Series X Controller");
    case TextKey::kPauseHelpMove:
    case TextKey::kPauseHelpShot:
    case TextKey::kPauseHelpBarrier:
    case TextKey::kPauseHelpHeal:  // the widest key words the help shows
      return FormatTextIn(language, entry.key, "LEFTorRIGHT-Key", "Left Shift-Key");
    case TextKey::kTitlePromptTwo:
      return FormatTextIn(language, entry.key, "START-BUTTON", "LEFT SHIFT");
    case TextKey::kTitlePromptOne:
    case TextKey::kToTitle:
      return FormatTextIn(language, entry.key, "Left Shift-Key");
    case TextKey::kCountDamage:
    case TextKey::kCountExploded:
    case TextKey::kCountClones:
      return FormatTextIn(language, entry.key, 0) + " Score *1.2";
    default:
      break;
  }
  // A file name, a count, a score, a digest: each conversion by the widest it shows.
  static const std::map<std::string, std::string> kWidest = {{"%s", "20270102-035421-02.rep"},
                                                             {"%d", "88888"},
                                                             {"%2d", "10"},
                                                             {"%02d", "88"},
                                                             {"%04d", "8888"},
                                                             {"%lld", "99999999"},
                                                             {"%llu", "888888"},
                                                             {"%lf", "59.999999"},
                                                             {"%016llx", "ffffffffffffffff"}};
  const std::string text = Text(entry.key, language);
  std::string filled;
  auto last = text.cbegin();
  for (const auto& conversion : test_text::FindConversions(text)) {
    const std::string spelled = text.substr(conversion.position, conversion.length);
    filled.append(last, text.cbegin() + conversion.position);
    const auto widest = kWidest.find(spelled);
    filled += widest == kWidest.end() ? spelled : widest->second;
    last = text.cbegin() + conversion.position + conversion.length;
  }
  filled.append(last, text.cend());
  return filled;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(surface_.ok()); }
  void TearDown() override {
    for (const auto& [name, font] : fonts_) kit::font::Close(font);
  }

  int Width(const std::string& text, const Room& room) {
    if (room.face == nullptr) return kit::font::Width(text.c_str(), -1, kit::font::Default());
    const std::string id =
        std::string(room.face) + "/" + std::to_string(room.size) + "/" + std::to_string(room.type);
    auto found = fonts_.find(id);
    if (found == fonts_.end()) {
      found = fonts_.emplace(id, kit::font::Open(room.face, room.size, room.thickness, room.type))
                  .first;
    }
    return kit::font::Width(text.c_str(), -1, found->second);
  }

  KitSurface surface_{kScreenWidth, 600};
  std::map<std::string, int> fonts_;
};

const char* Name(Language language) { return LanguageCode(language); }

// The theatre's notices are broken into as many lines as they need: each line must fit.
const std::set<std::string> kBrokenIntoLines = {"theatre.damaged", "theatre.unreadable",
                                                "theatre.no_random_state", "theatre.other_stage",
                                                "theatre.gone"};

TEST_F(TextLayoutTest, EveryTextFitsWhereItIsDrawnInEveryLanguage) {
  for (Language language : kLanguages) {
    for (int i = 0; i < kTextCount; ++i) {
      const CatalogueText& entry = TextCatalogue()[i];
      const Room room = RoomOf(entry.place);
      if (room.width == 0) continue;
      const std::string text = Sample(entry, language);
      const std::vector<std::string> lines =
          kBrokenIntoLines.count(entry.name) != 0
              ? BreakToWidth(text, room.width, kit::font::Default())
              : std::vector<std::string>{text};
      for (const std::string& line : lines) {
        const int width = Width(line, room);
        EXPECT_LE(width, room.width)
            << entry.name << " (" << Name(language) << ") runs " << width - room.width
            << " px over its " << room.width << " px: \"" << line << "\"";
      }
    }
  }
}

// The page names share one row, the page shown in brackets.
TEST_F(TextLayoutTest, TheSettingsPagesShareTheirRowInEveryLanguage) {
  const Room room = RoomOf(TextPlace::kSettingsPage);
  for (Language language : kLanguages) {
    int width = 0;
    std::string row;
    for (int i = 0; i < kTextCount; ++i) {
      const CatalogueText& entry = TextCatalogue()[i];
      if (entry.place != TextPlace::kSettingsPage) continue;
      const std::string name = Text(entry.key, language);
      width += Width(width == 0 ? "[" + name + "]" : name, room) + 20;
      row += name + " ";
    }
    EXPECT_LE(width - 20, room.width)
        << "settings.page.* (" << Name(language) << ") run " << width - 20 - room.width
        << " px over their " << room.width << " px: " << row;
  }
}

}  // namespace

TEST_F(TextLayoutTest, NoticesBreakAfterAFullStopOrBeforeABracketElseAtASpace) {
  const int font = kit::font::Default();
  const auto width = [&](const char* text) { return kit::font::Width(text, -1, font); };
  const std::string sentence = "ステージのデータが記録したときと異なるため再生できません。";
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"one", 1000, {"one"}},
      {sentence + "(記録時:0123 現在:4567)",
       width(sentence.c_str()),
       {sentence, "(記録時:0123 現在:4567)"}},
      // A full stop or a bracket wins over a later space.
      {sentence + "(記録時:0123 現在:4567)",
       width((sentence + "(記録時:0123").c_str()),
       {sentence, "(記録時:0123 現在:4567)"}},
      {"one two three", width("one two"), {"one two", "three"}},
      {"one two three", width("one"), {"one", "two", "three"}},
      {"abc(def)", width("abc("), {"abc", "(def)"}},
      // Nowhere to break: the line stays whole rather than cut a word.
      {"abcdefghij", width("abc"), {"abcdefghij"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BreakToWidth(c.text, c.width, font), c.lines) << c.text;
  }
}
