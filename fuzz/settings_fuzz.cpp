// The settings file: sections and key=value lines, then the lookups the game makes of them.
#include <boost/lexical_cast.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "resources/ini_loader.h"
#include "resources/init_datas.h"
#include "resources/text_decode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SetUpQuietHeadless();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniSections store;
  // As the file is read at start-up: decoded first.
  INILoader::Parse(
      text::DecodeResourceText(std::string_view(reinterpret_cast<const char*>(data), size)), store);
  for (const auto& [name, section] : store) {
    for (const auto& [key, value] : section) {
      try {
        InitDatas::ToInt(value);
      } catch (const boost::bad_lexical_cast&) {
      }
    }
  }
  return 0;
}
