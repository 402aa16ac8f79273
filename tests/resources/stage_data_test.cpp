// The shipped stage's waves and dialogue (resources/data), read through the game's own readers:
// every wave the events ask for (both routes) is there with enemies of the list, every talk the
// events open plays to its end by itself with its speakers and faces, and the two choices (the
// route and the continue) answer both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/log.h"
#include "kit/window.h"
#include "message/message_window.h"
#include "message/message_window_manager.h"
#include "message/speaker_data.h"
#include "resources/csv_data.h"
#include "resources/file_load_funcs.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "script/enemy_generator.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(test_paths::SourceDir()) / "resources" / "data";

// Pieces of every line the readers and windows write about bad data.
const char* const kTroubleLines[] = {"不正",   "失敗",         "存在しない",
                                     "不完全", "存在しません", "セットされていません"};

// Decide, as the game scene forwards a C push to the windows.
constexpr int kDecide = 1;
constexpr int kDown = 8;

std::string ReadData(const std::string& name) {
  std::ifstream in(kDataDir / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A number the event script sets at its top level, such as "LastWave = 10".
int EventConstant(const std::string& name) {
  const std::string text = ReadData("event_def.lua");
  const std::string key = "\n" + name + " = ";
  const size_t at = text.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << name << " not found in event_def.lua";
    return -1;
  }
  return std::stoi(text.substr(at + key.size()));
}

class ShippedData : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("velmora.ini", ReadSettings());
    InitDatas::LoadInitData();
    kit::win::SetSurface(800, 600, 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
  }
  void TearDown() override {
    messages_.reset();
    FileLoadManager::GetInstance().RemoveAllLoaders();
    kit::win::Stop();
  }

  static std::string ReadSettings() {
    std::ifstream in(fs::path(test_paths::SourceDir()) / "velmora.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static void ExpectQuiet(const logging::Capture& log) {
    for (const char* piece : kTroubleLines) {
      EXPECT_FALSE(log.Contains(piece)) << "trouble in the log:\n" << log.Text();
    }
  }

  void LoadMessages() {
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    ASSERT_EQ(SoundManager::GetInstance().Init(), 0);
    messages_ = std::make_unique<MessageWindowManager>();
    ASSERT_EQ(messages_->Init(), 0);
  }

  // Opens the talk window for `message` and plays it as the game scene does, until it closes.
  // Every 20 frames the next of `pushes` is sent, the last one again and again. Answers the frames
  // it took, or -1 when it never closed. Text lines must never start with the command mark: such a
  // line is a failed command.
  int PlayTalk(int message, const std::vector<int>& pushes) {
    EXPECT_EQ(messages_->CreateTextWindow(message, 0), 0);
    const int id = messages_->talk_window_id();
    EXPECT_GE(id, 0) << "message " << message;
    for (int frame = 1; frame <= 3000; ++frame) {
      if (frame % 20 == 0 && !pushes.empty()) {
        const size_t i = std::min(static_cast<size_t>(frame / 20 - 1), pushes.size() - 1);
        if (pushes[i] != 0) messages_->SendKeyEvents(pushes[i]);
      }
      messages_->UpdateWindows();
      messages_->ApplyWindowChanges();
      if (auto window = messages_->FindWindow(id)) {
        for (const std::string& line : window->shown_lines()) {
          EXPECT_NE(line.rfind("\\\\", 0), 0u) << "message " << message << ": " << line;
        }
      }
      if (!messages_->IsTalkWindowActive()) return frame;
    }
    return -1;
  }

  ScratchDir dir_;
  std::unique_ptr<MessageWindowManager> messages_;
};

TEST_F(ShippedData, EveryWaveOfTheStageIsThereWithEnemiesOfTheList) {
  logging::Capture log;
  EnemyGenerator generator;
  ASSERT_EQ(generator.Init(), 0);
  CSVData enemies;
  ASSERT_EQ(FileLoadFuncs::LoadCSV(&enemies, "EnemyData.csv"), 0);
  std::set<std::string> kinds;
  for (size_t i = 1; i < enemies.size(); ++i) kinds.insert(enemies[i][0]);

  const int last_wave = EventConstant("LastWave");
  ASSERT_GE(last_wave, 10);
  std::vector<int> blocks;
  for (int wave = 1; wave <= last_wave; ++wave) blocks.push_back(wave);
  for (int wave = EventConstant("RouteWave") + 1; wave <= EventConstant("RouteEndWave"); ++wave) {
    blocks.push_back(EventConstant("OrbitWaveBase") + wave);
  }
  std::set<std::string> seen;
  for (int wave : blocks) {
    SCOPED_TRACE(wave);
    ASSERT_EQ(generator.table().count(wave), 1u);
    EXPECT_GT(generator.GetGenerateEnemyCount(wave), 0);
    for (const auto& [frame, entry] : generator.table().at(wave)) {
      EXPECT_EQ(kinds.count(entry.init_id), 1u) << entry.init_id;
      seen.insert(entry.init_id);
      EXPECT_GT(entry.r, 180) << "spawned inside the planet";
      EXPECT_LT(entry.r, 800) << "spawned out of the field";
    }
  }
  // Every kind of the list but the boss, which the story brings, comes in some wave.
  for (const std::string& kind : kinds) {
    if (kind != "TitanBoss") {
      EXPECT_EQ(seen.count(kind), 1u) << kind;
    }
  }
  ExpectQuiet(log);
}

TEST_F(ShippedData, MessagesLoadWithBothSpeakersAndTheirFaces) {
  logging::Capture log;
  LoadMessages();
  for (const char* id : {"Navi", "Pilot"}) {
    auto speaker = messages_->GetSpeaker(id);
    ASSERT_NE(speaker, nullptr) << id;
    EXPECT_GE(speaker->expressions.size(), 5u) << id << ": the sheet and four faces";
  }
  ExpectQuiet(log);
}

// Every story talk the events open plays through without a missing speaker or face, but only
// page by page: it waits for the decide key at each page's end, so a player who reads slowly
// is never hurried. The radio calls of the waves, which come while the fight goes on, close by
// themselves.
TEST_F(ShippedData, StoryTalksWaitForDecideAndRadioCallsCloseByThemselves) {
  LoadMessages();
  logging::Capture log;
  std::vector<int> stories = {EventConstant("OpeningMessage"), EventConstant("BossMessage"),
                              EventConstant("ClearMessage"), EventConstant("OrbitClearMessage")};
  for (int wave : {1, 2, 5, 6, 8}) stories.push_back(EventConstant("StoryMessageBase") + wave);
  for (int talk : stories) {
    SCOPED_TRACE(talk);
    messages_->Reset();
    EXPECT_EQ(PlayTalk(talk, {}), -1) << "turned a page by itself";
    messages_->Reset();
    EXPECT_GT(PlayTalk(talk, {kDecide}), 0);
  }
  for (int wave = 1; wave <= EventConstant("LastWave"); ++wave) {
    SCOPED_TRACE(wave);
    messages_->Reset();
    EXPECT_GT(PlayTalk(EventConstant("WaveMessageBase") + wave, {}), 0);
  }
  ExpectQuiet(log);
}

// The two choices: the cursor starts on the first answer; each answer sets its variable.
TEST_F(ShippedData, TheChoicesAnswerBothWays) {
  LoadMessages();
  logging::Capture log;
  struct Case {
    const char* message;
    const char* variable;
    std::vector<int> pushes;
    const char* answer;
  };
  const Case cases[] = {
      {"ContinueMessage", "Continue", {0, 0, 0, 0, 0, kDecide}, "1"},
      {"ContinueMessage", "Continue", {0, 0, 0, 0, kDown, kDecide}, "0"},
      {"RouteMessage", "Route", {0, 0, 0, 0, 0, kDecide}, "ground"},
      {"RouteMessage", "Route", {0, 0, 0, 0, kDown, kDecide}, "orbit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.message) + " " + c.answer);
    messages_->Reset();
    EXPECT_EQ(messages_->GetVariable(c.variable, -1), "NULL");
    EXPECT_GT(PlayTalk(EventConstant(c.message), c.pushes), 0);
    EXPECT_EQ(messages_->GetVariable(c.variable, -1), c.answer);
  }
  // Without an answer the choice waits.
  messages_->Reset();
  EXPECT_EQ(PlayTalk(EventConstant("RouteMessage"), {}), -1);
  ExpectQuiet(log);
}

}  // namespace
