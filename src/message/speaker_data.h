// Who is talking in a text window: the name under the face and the face pictures.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

class DataBlock;

struct SpeakerData {
  // The whole face sheet is always there under this name.
  static constexpr const char* kOriginalExpression = "original";

  std::string name = "NULL";
  std::unordered_map<std::string, int> expressions;  // expression name -> picture
  int default_expression = -1;

  // Reads one speaker block of the message text (name, face sheet, cell size, expressions).
  // Logs what is missing or broken and answers null when the speaker cannot be used.
  static std::shared_ptr<SpeakerData> Load(const std::string& id, const DataBlock& block);
};
