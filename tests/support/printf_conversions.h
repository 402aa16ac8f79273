// The printf conversions in a text, found by hand: the test texts are formats the screens fill.
#pragma once

#include <cstring>
#include <string>
#include <vector>

namespace test_text {

struct Conversion {
  size_t position;
  size_t length;  // "%%" included: it is one, though it takes no value
};

// Every conversion ("%d", "%02d", "%lld", "%.1f", "%s", "%%" …) in order.
inline std::vector<Conversion> FindConversions(const std::string& text) {
  std::vector<Conversion> found;
  size_t pos = 0;
  while ((pos = text.find('%', pos)) != std::string::npos) {
    size_t end = pos + 1;
    if (end < text.size() && text[end] == '%') {
      found.push_back({pos, 2});
      pos = end + 1;
      continue;
    }
    while (end < text.size() && std::strchr("-+ 0#", text[end]) != nullptr) ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end < text.size() && text[end] == '.') {
      ++end;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    }
    for (const char* length : {"hh", "ll", "h", "l", "z"}) {
      if (text.compare(end, std::strlen(length), length) == 0) {
        end += std::strlen(length);
        break;
      }
    }
    if (end < text.size() && std::strchr("diouxXfsc", text[end]) != nullptr) {
      found.push_back({pos, end + 1 - pos});
      pos = end + 1;
    } else {
      pos += 1;
    }
  }
  return found;
}

}  // namespace test_text
