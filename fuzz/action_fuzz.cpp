// Action files, cut into cells of a real picture.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "kit/testing.h"
#include "world/action_data.h"

// Reads arbitrary bytes as an action file over a shared picture table, then frees the set's
// pictures and forgets dead ones so that inputs don't pile them up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ActionData action;
  action.SetGraphicTable(&fuzz::PictureTable());
  action.ReadActionFileFromSeparatedString(reinterpret_cast<const char*>(data), size);
  action.FreePictures();
  kit::test::ForgetDeadPictures();
  return 0;
}
