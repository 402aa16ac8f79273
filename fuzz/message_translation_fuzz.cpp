// A translation of the message text, read beside a fixed default text in English, then every
// message, speaker and caption looked up as the windows look them up when they show them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/language.h"
#include "fuzz_support.h"
#include "message_fuzz_setup.h"

namespace {

// The default message text: text lines, commands, a label and a jump, a choice, and a speaker
// with a face.
constexpr const char* kDefault =
    "speakers{Navi{name,ナビ;graphic{pass,Face;size,16,16;expression{normal,0,0;}}}}\n"
    "message1{\\\\ChangeSpeaker=Navi;聞こえますか？;\\\\WaitKeyPush;\\\\SelectWindow=2&0;"
    "\\\\IfEqualJump=<<SelectedIndex>>&1&no;はい。;\\\\Jump=end;@@no;いいえ。;@@end;"
    "\\\\WaitKeyPush;}\n"
    "message2{はい;\\\\SetVariable=A&1;いいえ;\\\\SetVariable=A&0;}\n"
    "message3{\\\\ChangeSpeaker=Navi;ウェーブ;\\\\WaitTime=150;\\\\Close=0;}\n";
constexpr const char* kCaptions[] = {"もう少しだ！", "ウェーブ12から再開", "-3対40", "",
                                     "<<Key:Shot>>:ショット"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  fuzz::SetMessageDrawSize();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetCurrentLanguage(kDefaultLanguage);
  const std::string english(reinterpret_cast<const char*>(data), size);
  MessageWindowManager* manager = fuzz::LoadMessages(reinterpret_cast<const uint8_t*>(kDefault),
                                                     std::strlen(kDefault), &english);
  if (!manager) return 0;
  SetCurrentLanguage(Language::kEnglish);
  for (int number = 0; number <= 4; ++number) {
    const auto original = manager->GetMessageByID(number);
    const auto shown = manager->GetShownMessage(number);
    // A translation is taken line for line or not at all.
    if (shown && (!original || shown->size() != original->size())) __builtin_trap();
  }
  if (auto speaker = manager->GetSpeaker("Navi")) manager->GetShownSpeakerName("Navi", *speaker);
  for (const char* caption : kCaptions) manager->TranslateCaption(caption);
  return 0;
}
