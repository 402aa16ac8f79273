// A message window manager on a scratch folder: settings, a face sheet, sounds and the message
// text given by the test, read through the game's own loaders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/log.h"
#include "kit/window.h"
#include "message/message_window_manager.h"
#include "resources/file_load_manager.h"
#include "resources/graphic_manager.h"
#include "resources/init_datas.h"
#include "resources/normal_folder_loader.h"
#include "resources/sound_manager.h"
#include "support/scratch_dir.h"
#include "support/test_media.h"

namespace message_test {

constexpr const char* kSettings =
    "[Init]\nDrawWidth = 320\nDrawHeight = 240\n[System]\nFileMode = 0\n";

// A speaker whose face sheet has two 16x16 cells side by side.
constexpr const char* kSpeakers =
    "speakers{\n"
    "\tNavi{\n"
    "\t\tname,ナビ;\n"
    "\t\tgraphic{\n"
    "\t\t\tpass,Face;\n"
    "\t\t\tsize,16,16;\n"
    "\t\t\texpression{\n"
    "\t\t\t\tnormal,0,0;\n"
    "\t\t\t\tsmile,1,0;\n"
    "\t\t\t}\n"
    "\t\t}\n"
    "\t}\n"
    "}\n";

class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kit::win::SetSurface(320, 240, 32, 60);
    ASSERT_EQ(kit::win::Start(), 0);
    dir_.Write("velmora.ini", kSettings);
    dir_.Write("resources/data/face.png", MakeSolidPng(32, 16, 0xFF4080C0));
    dir_.Write("resources/data/graph_list.csv", "Face,face.png\n");
    dir_.Write("resources/data/talk.wav", MakeToneWav(22050, 50));
    dir_.Write("resources/data/sound_list.csv",
               "TalkSound,talk.wav,150\nSelect,talk.wav,150\nDefine,talk.wav,150\n");
    dir_.Write("resources/data/music_list.csv", "Quiet,talk.wav,10\n");
    InitDatas::LoadInitData();
  }
  void TearDown() override {
    manager_.reset();
    FileLoadManager::GetInstance().RemoveAllLoaders();
    kit::win::Stop();
  }

  // Reads the files as the start-up does and initialises a fresh manager; its Init result.
  int Load(const std::string& message_text) {
    dir_.Write("resources/data/message_text.txt", message_text);
    auto& files = FileLoadManager::GetInstance();
    files.RemoveAllLoaders();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    files.Init();
    files.LoadAllFile();
    GraphicManager::GetInstance().Init();
    SoundManager::GetInstance().Init();
    manager_ = std::make_unique<MessageWindowManager>();
    return manager_->Init();
  }

  // One frame of the game scene: update the windows, then take in and drop the changes.
  void Frame(int keys = 0) {
    if (keys != 0) manager_->SendKeyEvents(keys);
    manager_->UpdateWindows();
    manager_->ApplyWindowChanges();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  std::shared_ptr<MessageWindow> Window(int id) const { return manager_->FindWindow(id); }

  ScratchDir dir_;
  logging::Capture log_;
  std::unique_ptr<MessageWindowManager> manager_;
};

}  // namespace message_test
