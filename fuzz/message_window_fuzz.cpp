// The message text run by the windows: each message opened as a talk window and played through
// with keys pressed as a hurried reader would (select, move, cancel), so that every command,
// jump, variable, choice, input box and typed line meets the bytes the fuzzer wrote.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kit/screen.h"
#include "kit/testing.h"
#include "message/message_window_manager.h"
#include "resources/graphic_manager.h"
#include "resources/ini_loader.h"

namespace {

constexpr const char* kSettings = "[Init]\nDrawWidth = 320\nDrawHeight = 240\n";
// Messages opened as talk windows, by number.
constexpr int kFirstMessage = 0;
constexpr int kLastMessage = 8;
// A window script can loop for ever by design (a jump back with a wait); each message gets
// this many frames, which also lets a slow typing speed finish short lines.
constexpr int kFramesPerMessage = 240;
constexpr int kDrawEvery = 6;

// The keys of one frame: a reader who skips along and now and then moves or backs out.
int KeysOfFrame(int frame) {
  int keys = 0;
  if (frame % 3 == 0) keys |= MessageWindowManager::kSelectKey;
  if (frame % 7 == 0) keys |= MessageWindowManager::kDownKey;
  if (frame % 11 == 0) keys |= MessageWindowManager::kUpKey;
  if (frame % 13 == 0) keys |= MessageWindowManager::kRightKey;
  if (frame % 17 == 0) keys |= MessageWindowManager::kLeftKey;
  if (frame % 29 == 0) keys |= MessageWindowManager::kCancelKey;
  return keys;
}

void Play(MessageWindowManager& manager, int message) {
  if (!manager.GetMessageByID(message)) return;
  manager.CreateTextWindow(message, message % 2);
  for (int frame = 0; frame < kFramesPerMessage; ++frame) {
    manager.SendKeyEvents(KeysOfFrame(frame));
    manager.UpdateWindows();
    manager.ApplyWindowChanges();
    if (frame % kDrawEvery == 0) manager.DrawWindows();
    if (manager.window_count() == 0) break;
  }
  manager.Reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  INILoader::Parse(kSettings, INILoader::Store());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GraphicManager::GetInstance().Reset();
  kit::screen::FreeAll();
  kit::test::ForgetDeadPictures();
  fuzz::ServeResources(
      {{"message_text.txt", std::string(reinterpret_cast<const char*>(data), size)},
       {"graph_list.csv", "Face,face.bmp\n"},
       {"face.bmp", fuzz::SolidBmp(32, 16)}});
  GraphicManager::GetInstance().Init();
  static MessageWindowManager manager;
  if (manager.Init() != 0) return 0;
  manager.Reset();
  for (int message = kFirstMessage; message <= kLastMessage; ++message) Play(manager, message);
  // A single-line caption shows the text as written, markers and all.
  manager.CreateSingleLineWindow(std::string(reinterpret_cast<const char*>(data), size % 64), 2,
                                 MessageWindowManager::kCenter, 0);
  for (int frame = 0; frame < 3; ++frame) {
    manager.UpdateWindows();
    manager.ApplyWindowChanges();
    manager.DrawWindows();
  }
  manager.Reset();
  return 0;
}
