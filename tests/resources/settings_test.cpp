#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <filesystem>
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
  EXPECT_EQ(init.at("a"), "b=c");
  EXPECT_EQ(init.size(), 7u);
  EXPECT_EQ(store.count("Orphan"), 0u);
  EXPECT_EQ(store.at(" Init ").at("Inner"), "1") << "the name keeps its spaces";
  EXPECT_EQ(store.at("System").at("FileMode"), "0") << "the first [System] wins whole";
  EXPECT_EQ(store.at("System").count("MusicLoadMode"), 0u);
  EXPECT_EQ(store.at("Last").at("NoNewline"), "7");
  EXPECT_EQ(store.size(), 4u);
}

TEST(IniFile, SectionsAlreadyInTheStoreStay) {
  IniSections store = Parse("[Init]\nA=1\n");
  INILoader::Parse("[Init]\nA=2\nB=3\n[New]\nC=4\n", store);
  EXPECT_EQ(store.at("Init").at("A"), "1");
  EXPECT_EQ(store.at("Init").count("B"), 0u);
  EXPECT_EQ(store.at("New").at("C"), "4");
}

TEST(IniFile, ShiftJisFileIsReadAsText) {
  // "表示" in CP932 as a value.
  ScratchDir dir;
  INILoader::Store().clear();
  dir.Write("velmora.ini", "[Init]\nName=\x95\x5C\x8E\xA6\n");
  ASSERT_EQ(INILoader::LoadINI(), 0);
  EXPECT_EQ(InitDatas::GetSection("Init").at("Name"), "表示");
}

TEST(InitDatas, EachFailureHasItsOwnException) {
  ScratchDir dir;
  INILoader::Store().clear();
  dir.Write("velmora.ini",
            "[Init]\nDrawWidth=640\nDrawHeight=480\nTabbed=\t5\nEmpty=\nWord=BILINEAR\n"
            "Signed=-12\nPlus=+3\nBig=99999999999\nSpaced= 4 2 \nLong=" +
                std::string(63, 'x') + "\xE3\x81\x82" + std::string(100, 'y') + "\n");
  InitDatas::LoadInitData();

  EXPECT_EQ(InitDatas::GetInt("Init", "Signed"), -12);
  EXPECT_EQ(InitDatas::GetInt("Init", "Plus"), 3);
  EXPECT_EQ(InitDatas::GetInt("Init", "Spaced"), 42);
  EXPECT_STREQ(boost::bad_lexical_cast().what(),
               "bad lexical cast: source type value could not be interpreted as target");
  // A value that is no number is named with its key (spaces are gone when the file is read).
  const struct {
    const char* key;
    std::string text;
  } bad[] = {
      {"Tabbed", "キー\"Tabbed\"の値「\t5」は数ではありません。"},
      {"Empty", "キー\"Empty\"の値「」は数ではありません。"},
      {"Word", "キー\"Word\"の値「BILINEAR」は数ではありません。"},
      {"Big", "キー\"Big\"の値「99999999999」は数ではありません。"},
      {"Long", "キー\"Long\"の値「" + std::string(63, 'x') + "…」は数ではありません。"},
  };
  for (const auto& c : bad) {
    try {
      InitDatas::GetInt("Init", c.key);
      ADD_FAILURE() << c.key << " converted";
    } catch (const boost::bad_lexical_cast& e) {
      EXPECT_EQ(e.what(), c.text);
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
    // What is there instead of a file is said first.
    const std::string reason =
        folder ? "\"velmora.ini\"を読み込めません。(not a regular file)\n" : "";
    EXPECT_EQ(log.Text(), reason + "INILoader::LoadINI \"velmora.ini\"を開けませんでした。\n")
        << folder;
  }
}

TEST(InitDatas, DrawSizeIsReadOnceAndKept) {
  ScratchDir dir;
  INILoader::Store().clear();
  ResetDrawSize();
  EXPECT_THROW(GetDrawSize(), InitDatas::init_datas_error) << "no settings loaded yet";
  dir.Write("velmora.ini", "[Init]\nDrawWidth=640\nDrawHeight=480\n");
  InitDatas::LoadInitData();
  EXPECT_EQ(GetDrawSize(), std::make_pair(640, 480));
  INILoader::Store().clear();
  EXPECT_EQ(GetDrawSize(), std::make_pair(640, 480)) << "kept without reading again";
  ResetDrawSize();
}

}  // namespace
