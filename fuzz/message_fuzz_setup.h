// What the two message targets share: the draw size the windows read, and a manager loaded from
// the fuzzer's bytes as the message text with a face sheet beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kit/screen.h"
#include "kit/testing.h"
#include "message/message_window_manager.h"
#include "resources/graphic_manager.h"
#include "resources/ini_loader.h"

namespace fuzz {

// Once per process, after SetUpQuietHeadless.
inline void SetMessageDrawSize() {
  INILoader::Parse("[Init]\nDrawWidth = 320\nDrawHeight = 240\n", INILoader::Store());
}

// The manager with the bytes as its message text, and `english` beside it as its English
// translation when given; null when the text does not load.
inline MessageWindowManager* LoadMessages(const uint8_t* data, size_t size,
                                          const std::string* english = nullptr) {
  // The speakers' cells and screens of the last input go with every other picture.
  GraphicManager::GetInstance().Reset();
  kit::screen::FreeAll();
  kit::test::ForgetDeadPictures();
  Resources resources = {
      {"message_text.txt", std::string(reinterpret_cast<const char*>(data), size)},
      {"graph_list.csv", "Face,face.bmp\n"},
      {"face.bmp", SolidBmp(32, 16)}};
  if (english != nullptr) resources.emplace_back("message_text.en.txt", *english);
  ServeResources(resources);
  GraphicManager::GetInstance().Init();
  static MessageWindowManager manager;
  return manager.Init() == 0 ? &manager : nullptr;
}

}  // namespace fuzz
