/*
 * Cuts comma lists and brace scripts into fields, statements and nested blocks, each tagged with
 * its source line. ReadCsv does this in one pass. ReadDataScript first lets Strip remove comments
 * and line ends, then parses the result with a stack of open blocks, using the line table Strip
 * built to get from a position back to the source.
 */
#include "app/tools/located_text.h"

#include <algorithm>
#include <utility>

namespace located {

namespace {

// Yields one field more than there are commas: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty field.
std::vector<std::string> SplitOnComma(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// The text the data-script reader parses, with the line each of its characters came from.
struct Stripped {
  // Both members grow together, so lines[k] always belongs to text[k].
  std::string text;
  std::vector<int> lines;
};

Stripped Strip(const std::string& text) {
  Stripped out;
  int line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      if (end == std::string::npos) break;
      // The loop's own increment then steps past this line end, so it has to be counted here.
      i = end;
      ++line;
      continue;
    }
    out.text += c;
    out.lines.push_back(line);
  }
  return out;
}

}  // namespace

std::vector<Row> ReadCsv(const std::string& text) {
  std::vector<Row> rows;
  std::string line;
  int number = 1;
  auto finish = [&](int at) {
    if (!line.empty()) rows.push_back({at, SplitOnComma(line)});
    line.clear();
  };
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      finish(number++);
      continue;
    }
    line += c;
  }
  // Takes in a last line that has no line end.
  finish(number);
  return rows;
}

Script ReadDataScript(const std::string& source) {
  const Stripped stripped = Strip(source);
  const std::string& text = stripped.text;
  // The line of the character at `i`, or of the last one before the end.
  auto line_at = [&](size_t i) {
    if (stripped.lines.empty()) return 1;
    return stripped.lines[std::min(i, stripped.lines.size() - 1)];
  };
  Script script;
  struct Open {
    // Stays valid when the stack grows, since the block itself lives on the heap or in the
    // script's root.
    Block* block;
    std::unique_ptr<Block> owned;  // null for the root
    size_t start;
  };
  std::vector<Open> open;
  open.push_back({&script.root, nullptr, 0});
  for (size_t i = 0; i < text.size(); ++i) {
    // This reference must not be used after a push or pop on the stack, which can invalidate it.
    Open& current = open.back();
    switch (text[i]) {
      case ';': {
        // A statement's line is where its first character stands.
        const size_t first = current.start < i ? current.start : i;
        current.block->statements.push_back(
            {line_at(first), SplitOnComma(text.substr(current.start, i - current.start))});
        current.start = i + 1;
        break;
      }
      case '{': {
        auto block = std::make_unique<Block>();
        // Everything since the last ';' or brace becomes the name, spaces included.
        block->name = text.substr(current.start, i - current.start);
        block->line = line_at(i);
        Block* raw = block.get();
        open.push_back({raw, std::move(block), i + 1});
        break;
      }
      case '}': {
        if (open.size() == 1) {
          throw BraceError(line_at(i), "'}' without its '{'");
        }
        // Moved out before the pop, which would otherwise destroy the block. Text after its last
        // ';' makes no statement: "{a;b}" keeps only "a".
        Open closed = std::move(open.back());
        open.pop_back();
        open.back().block->children.push_back(std::move(closed.owned));
        open.back().start = i + 1;
        break;
      }
      default:
        break;
    }
  }
  // Starts at 1 to pass over the root; outer blocks come before inner ones.
  for (size_t k = 1; k < open.size(); ++k) script.unclosed.push_back(open[k].block->line);
  return script;
}

}  // namespace located
