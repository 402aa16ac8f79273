// The message text: messages and speakers (with a real face sheet), then every line read as
// the windows read it when they show it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "message/message_line.h"
#include "message_fuzz_setup.h"

namespace {

// Messages are looked up by number; these cover what a seed or a mutation is likely to use.
constexpr int kLastMessageTried = 64;

void ReadLine(const std::string& line) {
  if (MessageLine::IsCommand(line)) {
    for (const std::string& arg : MessageLine::ParseCommand(line).args) MessageLine::ReadInt(arg);
  } else if (MessageLine::IsLabel(line)) {
    MessageLine::LabelName(line);
  }
  for (size_t at = 0; at < line.size(); at += MessageLine::CharLength(line, at)) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  fuzz::SetMessageDrawSize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MessageWindowManager* manager = fuzz::LoadMessages(data, size);
  if (!manager) return 0;
  for (int number = -1; number <= kLastMessageTried; ++number) {
    const auto lines = manager->GetMessageByID(number);
    if (!lines) continue;
    for (const std::string& line : *lines) ReadLine(line);
  }
  return 0;
}
