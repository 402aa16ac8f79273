#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/log.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "support/scratch_dir.h"

namespace {

IniSections Parse(const std::string& text) {
  IniSections store;
  INILoader::Parse(text, store);
  return store;
}

TEST(IniFile, FirstValueOfARepeatedKeyWinsAndSpacesVanish) {
  const IniSections store = Parse("[Init]\nDrawWidth = 640\nDrawWidth = 800\n");
  EXPECT_EQ(store.at("Init").at("DrawWidth"), "640");
}

TEST(IniFile, LinesAndHeaders) {
  const IniSections store = Parse(
      "Orphan=1\n"                 // before any header: ignored
      "[Init]\r\n"                 // CR LF line ends
      "Screen Width = 8 00\r\n"    // spaces anywhere go
      "Tabbed=\t5\n"               // a tab stays
      "; note=1\n"                 // comment
      " ; key=2\n"                 // not a comment: the key starts with the semicolon
      "Value=1 ; trailing note\n"  // a semicolon after a value is part of it
      "Empty=\n"
      "=nokey\n"
      "a=b=c\n"
      "no equals sign\n"
      "\n"
      "[]\n"         // too short to be a header: a line without "="
      "[System] \n"  // a byte after the bracket: not a header either
      "[ Init ]\n"
      "Inner=1\n"
      "[System]\n"
      "FileMode=0\n"
      "[System]\n"
      "FileMode=1\n"
      "MusicLoadMode=1\n"
      "[Last]\n"
      "NoNewline=7");
  const IniSection& init = store.at("Init");
  EXPECT_EQ(init.at("ScreenWidth"), "800");
  EXPECT_EQ(init.at("Tabbed"), "\t5");
  EXPECT_EQ(init.count(";note"), 0u);
  EXPECT_EQ(init.at(";key"), "2");
  EXPECT_EQ(init.at("Value"), "1;trailingnote");
  EXPECT_EQ(init.at("Empty"), "");
  EXPECT_EQ(init.at(""), "nokey");
  // The first equals sign splits the line, and later ones belong to the value.
  EXPECT_EQ(init.at("a"), "b=c");
  // The seven keys are ScreenWidth, Tabbed, ;key, Value, Empty, the empty key from "=nokey", and
  // a. The comment, the blank line, the line without an equals sign and the two rejected headers
  // add nothing.
  EXPECT_EQ(init.size(), 7u);
  EXPECT_EQ(store.count("Orphan"), 0u);
  EXPECT_EQ(store.at(" Init ").at("Inner"), "1") << "the name keeps its spaces";
  EXPECT_EQ(store.at("System").at("FileMode"), "0") << "the first [System] wins whole";
  EXPECT_EQ(store.at("System").count("MusicLoadMode"), 0u);
  EXPECT_EQ(store.at("Last").at("NoNewline"), "7");
  // Init, " Init " with its spaces, System and Last; the second [System] adds no section.
  EXPECT_EQ(store.size(), 4u);
}

TEST(IniFile, SectionsAlreadyInTheStoreStay) {
  IniSections store = Parse("[Init]\nA=1\n");
  INILoader::Parse("[Init]\nA=2\nB=3\n[New]\nC=4\n", store);
  EXPECT_EQ(store.at("Init").at("A"), "1");
  // Sections are not merged key by key: B is a new key, yet the Init already in the store shuts it
  // out.
  EXPECT_EQ(store.at("Init").count("B"), 0u);
  EXPECT_EQ(store.at("New").at("C"), "4");
}

TEST(IniFile, ShiftJisFileIsReadAsText) {
  // "表示" in CP932 as a value.
  ScratchDir dir;
  // The store outlives a single test, and an Init section left in it would keep the one from this
  // file out.
  INILoader::Store().clear();
  dir.Write("velmora.ini", "[Init]\nName=\x95\x5C\x8E\xA6\n");
  ASSERT_EQ(INILoader::LoadINI(), 0);
  EXPECT_EQ(InitDatas::GetSection("Init").at("Name"), "表示");
}

// A commented file with an unknown key, a repeated section and a repeated key, as players and
// the shipped file write them.
constexpr const char* kCommented =
    "; notes first\n"
    "[Init]\n"
    "WindowMode = 1\n"
    "\n"
    "[Controls]\n"
    "; keys of an action\n"
    "Jump = C\n"
    "Banana = 3\n"
    "DeadZone=25\n"
    "Jump = K\n"
    "\n"
    "; the next section\n"
    "[Sound]\n"
    "MusicVolume = 100\n"
    "[Controls]\n"
    "Shot = A\n";

TEST(IniFile, OneSettingIsRewrittenAndEveryOtherLineKept) {
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
    const char* before;  // the line in kCommented the change is at ("" for an end of file)
    const char* after;   // what stands there afterwards
  } cases[] = {
      // The first of a repeated key is the one read, so it is the one rewritten.
      {"Controls", "Jump", "K, Space", "Jump = C\nBanana", "Jump = K, Space\nBanana"},
      // The spacing around '=' stays as the player wrote it.
      {"Controls", "DeadZone", "40", "DeadZone=25\n", "DeadZone=40\n"},
      // A new key goes after the section's last setting, before its blank line and notes;
      // the repeated [Controls] further down is never read, so it is left alone.
      {"Controls", "Pause", "P", "Jump = K\n\n; the next", "Jump = K\nPause = P\n\n; the next"},
      {"Sound", "EffectVolume", "35", "MusicVolume = 100\n[Controls]",
       "MusicVolume = 100\nEffectVolume = 35\n[Controls]"},
      {"Accessibility", "Glow", "50", "Shot = A\n", "Shot = A\n\n[Accessibility]\nGlow = 50\n"},
      {"Controls", "Jump", std::nullopt, "; keys of an action\nJump = C\n",
       "; keys of an action\n"},
      // Taking out what is not there changes nothing.
      {"Controls", "Clone", std::nullopt, "", ""},
      {"Display", "VSync", std::nullopt, "", ""},
  };
  for (const auto& c : cases) {
    std::string expected = kCommented;
    if (*c.before != '\0') {
      const size_t at = expected.find(c.before);
      ASSERT_NE(at, std::string::npos) << c.before;
      expected.replace(at, std::strlen(c.before), c.after);
    }
    const std::string text = INILoader::RewriteSetting(kCommented, c.section, c.key, c.value);
    EXPECT_EQ(text, expected) << c.section << " " << c.key;
    // What reading makes of the new text is the value set.
    if (c.value) {
      EXPECT_EQ(Parse(text).at(c.section).at(c.key), Parse("[s]\nk=" + *c.value)["s"]["k"]);
    }
  }
}

TEST(IniFile, RewritingKeepsTheLineEndsAndAnOpenLastLine) {
  EXPECT_EQ(INILoader::RewriteSetting("[Sound]\r\nMusicVolume = 1\r\n", "Sound", "EffectVolume",
                                      std::string("2")),
            "[Sound]\r\nMusicVolume = 1\r\nEffectVolume = 2\r\n");
  EXPECT_EQ(INILoader::RewriteSetting("[Sound]\nMusicVolume = 1", "Sound", "MusicVolume",
                                      std::string("2")),
            "[Sound]\nMusicVolume = 2");
  EXPECT_EQ(INILoader::RewriteSetting("", "Sound", "MusicVolume", std::string("2")),
            "[Sound]\nMusicVolume = 2\n");
}

TEST(IniFile, ASavedSettingReachesTheFileAndTheStore) {
  ScratchDir dir;
  INILoader::Store().clear();
  dir.Write("velmora.ini", kCommented);
  ASSERT_EQ(INILoader::LoadINI(), 0);
  ASSERT_EQ(INILoader::SaveSetting("Sound", "MusicVolume", std::string("45")), 0);
  EXPECT_EQ(dir.Read("velmora.ini"),
            INILoader::RewriteSetting(kCommented, "Sound", "MusicVolume", std::string("45")));
  EXPECT_EQ(INILoader::Store().at("Sound").at("MusicVolume"), "45");
  EXPECT_EQ(INILoader::Store().at("Controls").at("Jump"), "C") << "other sections as they were";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "velmora.ini.new"));

  // A file that cannot be replaced is left as it was, and the store too.
  logging::Capture log;
  std::filesystem::create_directory(dir.path() / "velmora.ini.new");
  EXPECT_EQ(INILoader::SaveSetting("Sound", "MusicVolume", std::string("5")), -1);
  EXPECT_TRUE(log.Contains("INILoader::SaveSetting \"velmora.ini\"に書き込めませんでした。"))
      << log.Text();
  EXPECT_EQ(INILoader::Store().at("Sound").at("MusicVolume"), "45");
  EXPECT_EQ(dir.Read("velmora.ini").find("MusicVolume = 5\n"), std::string::npos);
}

// Callers can tell the cases apart by type: bad_lexical_cast for a value that is no number,
// out_of_range for a missing key, init_datas_error for a missing section.
TEST(InitDatas, EachFailureHasItsOwnException) {
  ScratchDir dir;
  INILoader::Store().clear();
  dir.Write("velmora.ini",
            "[Init]\nDrawWidth=640\nDrawHeight=480\nTabbed=\t5\nEmpty=\nWord=BILINEAR\n"
            "Signed=-12\nPlus=+3\nBig=99999999999\nSpaced= 4 2 \n");
  InitDatas::LoadInitData();

  EXPECT_EQ(InitDatas::GetInt("Init", "Signed"), -12);
  EXPECT_EQ(InitDatas::GetInt("Init", "Plus"), 3);
  // Parsing has already removed the spaces, so the text to convert is "42".
  EXPECT_EQ(InitDatas::GetInt("Init", "Spaced"), 42);
  // Tabbed still has its tab, Empty has nothing to convert, Word has no digits, and 99999999999 is
  // above 2147483647, the largest 32-bit int.
  for (const char* bad : {"Tabbed", "Empty", "Word", "Big"}) {
    try {
      InitDatas::GetInt("Init", bad);
      ADD_FAILURE() << bad << " converted";
    } catch (const boost::bad_lexical_cast& e) {
      EXPECT_STREQ(e.what(),
                   "bad lexical cast: source type value could not be interpreted as target");
    }
  }
  try {
    InitDatas::GetInt("Init", "Missing");
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "キー\"Missing\"がありません。");
  }
  try {
    InitDatas::GetSection("System");
    ADD_FAILURE();
  } catch (const InitDatas::init_datas_error& e) {
    EXPECT_STREQ(e.what(), "指定されたセクション\"System\"は存在しません。");
  }
  IniSection copy = InitDatas::GetSection("Init");
  copy["DrawWidth"] = "1";
  EXPECT_EQ(InitDatas::GetInt("Init", "DrawWidth"), 640) << "sections are handed out as copies";
}

TEST(InitDatas, MissingOrUnreadableFileIsLoggedAndRaised) {
  // The first round has no file, the second a directory of that name. On Linux a directory can be
  // opened for reading and fails only when it is read, so checking the open alone would not catch
  // it. Both rounds must end in the same log line and exception.
  for (const bool folder : {false, true}) {
    ScratchDir dir;
    if (folder) std::filesystem::create_directory(dir.path() / "velmora.ini");
    logging::Capture log;
    try {
      InitDatas::LoadInitData();
      ADD_FAILURE() << folder;
    } catch (const InitDatas::init_datas_error& e) {
      EXPECT_STREQ(e.what(), "初期データ定義ファイル\"velmora.ini\"を読み込めませんでした。");
    }
    EXPECT_EQ(log.Text(), "INILoader::LoadINI \"velmora.ini\"を開けませんでした。\n") << folder;
  }
}

TEST(InitDatas, DrawSizeIsReadOnceAndKept) {
  ScratchDir dir;
  INILoader::Store().clear();
  // The kept size is separate from the store, so both have to be cleared to start from nothing.
  ResetDrawSize();
  // A failed read must not be kept, or the call after loading would not give 640 by 480.
  EXPECT_THROW(GetDrawSize(), InitDatas::init_datas_error) << "no settings loaded yet";
  dir.Write("velmora.ini", "[Init]\nDrawWidth=640\nDrawHeight=480\n");
  InitDatas::LoadInitData();
  EXPECT_EQ(GetDrawSize(), std::make_pair(640, 480));
  INILoader::Store().clear();
  EXPECT_EQ(GetDrawSize(), std::make_pair(640, 480)) << "kept without reading again";
  // Drops the kept size so that later tests do not inherit it.
  ResetDrawSize();
}

}  // namespace
