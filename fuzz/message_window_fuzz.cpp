// The message text run by the windows: each message opened as a talk window and played through
// with keys pressed as a hurried reader would (select, move, cancel), so that every command,
// jump, variable, choice, input box and typed line meets the bytes the fuzzer wrote.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "message_fuzz_setup.h"

namespace {

// Messages opened as talk windows, by number.
constexpr int kFirstMessage = 0;
constexpr int kLastMessage = 8;
// A window script can loop for ever by design (a jump back with a wait); each message gets
// this many frames, which also lets a slow typing speed finish short lines.
constexpr int kFramesPerMessage = 240;
constexpr int kDrawEvery = 6;
// Choices that open choices multiply with every press (up to the manager's limit, which the
// tests cover); a message stops here so that one input stays quick.
constexpr int kMostWindows = 8;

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
    if (manager.window_count() == 0 || manager.window_count() > kMostWindows) break;
  }
  manager.Reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  fuzz::SetMessageDrawSize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MessageWindowManager* loaded = fuzz::LoadMessages(data, size);
  if (!loaded) return 0;
  MessageWindowManager& manager = *loaded;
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
