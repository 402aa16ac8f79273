#include "resources/csv_data.h"

#include <string_view>

#include "base/log.h"
#include "resources/text_decode.h"

namespace {

// Carriage returns vanish wherever they stand, so CR LF, LF and stray CRs all read alike;
// blank lines are dropped, but still counted, so that every row keeps its line.
struct Line {
  int number = 0;
  std::string text;
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::string line;
  int number = 1;
  auto finish = [&] {
    if (!line.empty()) lines.push_back({number, std::move(line)});
    line.clear();
  };
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      finish();
      ++number;
      continue;
    }
    line += c;
  }
  finish();
  return lines;
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

int ReadCSV(CSVData& table, const char* data, size_t size, const std::string& file) {
  if (data == nullptr) return -1;
  // Decoded first: a Shift-JIS list then splits like a UTF-8 one, since no byte of a UTF-8
  // multi-byte character is a comma or a line end.
  const std::vector<Line> lines =
      SplitLines(text::DecodeResourceText(std::string_view(data, size)));
  table.clear();
  table.file = file;
  if (lines.empty()) {
    Log("csvファイルの読み込みエラー。:行の抽出に失敗しました。\n");
    return -1;
  }
  int number = 0;
  for (const Line& line : lines) {
    ++number;
    std::vector<std::string> fields = SplitFields(line.text);
    if (fields.empty()) {
      Log("csvファイルの読み込みエラー。:データの抽出に失敗しました(%d行目)。\n", number);
      return -1;
    }
    table.emplace_back(std::move(fields), line.number);
  }
  return 0;
}
