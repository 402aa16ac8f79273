// Animation files: the data script, then the animation layout over a real picture.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz_support.h"
#include "kit/screen.h"
#include "kit/testing.h"
#include "resources/animation_data.h"
#include "resources/data_script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DataScript script;
  try {
    script.LoadFromMemory(reinterpret_cast<const char*>(data), size);
  } catch (const std::domain_error&) {
    return 0;
  }
  AnimLib::AnimationData animation;
  animation.Load(script, &fuzz::PictureTable());
  // The cells belong to whoever loaded the set; here that is us.
  for (const auto& unit : animation.units()) {
    for (const int cell : unit->frame_graphics) {
      if (cell >= 0) kit::screen::Free(cell);
    }
  }
  kit::test::ForgetDeadPictures();
  return 0;
}
