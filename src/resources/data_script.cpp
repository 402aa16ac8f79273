#include "resources/data_script.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "base/log.h"
#include "resources/text_decode.h"

namespace {

constexpr const char* kPropertyBlock = "property";
constexpr const char* kStandardMark = "DataScriptStandardDataStructure";
constexpr const char* kStandardId = "ID";
constexpr const char* kNoStandardBlock = "NULL";
constexpr const char* kBraceError = "DataScript::LoadDataBlock '{'と'}'の個数が一致しません。";

// The text the parser reads, with where each line of the file begins in it, so that every
// statement and block can tell the line it came from.
struct Stripped {
  std::string text;
  // For each line end of the file, in order: the length of `text` when it was met.
  std::vector<size_t> line_ends;

  // The line (from 1) of the character at `at` in `text`.
  int LineAt(size_t at) const {
    const auto before = std::upper_bound(line_ends.begin(), line_ends.end(), at);
    return 1 + static_cast<int>(before - line_ends.begin());
  }
};

// Text read from memory keeps its spaces: only tabs, line ends and "//" comments go.
Stripped StripFromMemory(const std::string& text) {
  Stripped out;
  out.text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') out.line_ends.push_back(out.text.size());
    if (c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      if (end == std::string::npos) break;
      out.line_ends.push_back(out.text.size());
      i = end;
      continue;
    }
    out.text += c;
  }
  return out;
}

// White space as a stream reads words in the classic locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Text read from a file loses all white space, and a comment is one word: "//note" goes,
// "// note" leaves "note".
Stripped StripFromFile(const std::string& text) {
  Stripped out;
  size_t i = 0;
  while (i < text.size()) {
    if (IsSpace(text[i])) {
      if (text[i] == '\n') out.line_ends.push_back(out.text.size());
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !IsSpace(text[end])) ++end;
    const bool comment = end - i >= 3 && text.compare(i, 2, "//") == 0;
    if (!comment) out.text.append(text, i, end - i);
    i = end;
  }
  return out;
}

// Empty fields count: "a,,b" gives three, and an empty text gives one empty field, so the result
// is never empty.
DataBlock::Statement SplitFields(std::string_view text) {
  DataBlock::Statement fields;
  for (;;) {
    const size_t comma = text.find(',');
    fields.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    text.remove_prefix(comma + 1);
  }
}

struct Parsed {
  std::shared_ptr<DataBlock> root;
  std::vector<int> unclosed;
};

// One pass with a stack of open blocks: a block becomes its parent's child when its closing
// brace arrives, so a block left open at the end is dropped with everything in it.
Parsed Parse(const Stripped& stripped) {
  const std::string& text = stripped.text;
  struct Open {
    std::shared_ptr<DataBlock> block;
    std::string name;
    size_t statement_start;
  };
  Parsed parsed{std::make_shared<DataBlock>(), {}};
  std::vector<Open> open{{parsed.root, std::string(), 0}};
  for (size_t i = 0; i < text.size(); ++i) {
    Open& current = open.back();
    switch (text[i]) {
      case ';': {
        const size_t start = current.statement_start;
        DataBlock::Statement statement =
            SplitFields(std::string_view(text).substr(start, i - start));
        // A statement's line is where its first character other than a space stands: spaces
        // after the ';' before it still belong to the line before.
        const size_t first = text.find_first_not_of(' ', start);
        statement.line = stripped.LineAt(first < i ? first : i);
        current.block->AddStatement(std::move(statement));
        current.statement_start = i + 1;
        break;
      }
      case '{': {
        std::string name = text.substr(current.statement_start, i - current.statement_start);
        open.push_back({std::make_shared<DataBlock>(stripped.LineAt(i)), std::move(name), i + 1});
        break;
      }
      case '}': {
        if (open.size() == 1) throw DataScript::BraceError(stripped.LineAt(i));
        Open closed = std::move(open.back());
        open.pop_back();
        open.back().block->AddChild(closed.name, std::move(closed.block));
        open.back().statement_start = i + 1;
        break;
      }
      default:
        break;
    }
  }
  for (size_t k = 1; k < open.size(); ++k) parsed.unclosed.push_back(open[k].block->line());
  return parsed;
}

}  // namespace

DataBlock::~DataBlock() {
  // Children are let go of one level at a time here, so that a deeply nested file cannot
  // exhaust the stack with destructors calling destructors.
  std::vector<std::shared_ptr<DataBlock>> pending;
  for (auto& [name, child] : children_) pending.push_back(std::move(child));
  children_.clear();
  while (!pending.empty()) {
    std::shared_ptr<DataBlock> block = std::move(pending.back());
    pending.pop_back();
    // A count of 1 means that this loop alone holds the block, which is about to die; one held
    // elsewhere keeps its children.
    if (block && block.use_count() == 1) {
      for (auto& [name, child] : block->children_) pending.push_back(std::move(child));
      block->children_.clear();
    }
  }
}

void DataBlock::AddChild(const std::string& name, std::shared_ptr<DataBlock> child) {
  children_.emplace(name, std::move(child));
}

std::shared_ptr<DataBlock> DataBlock::FindChild(const std::string& name) const {
  auto found = children_.find(name);
  return found == children_.end() ? nullptr : found->second;
}

std::shared_ptr<DataBlock> DataBlock::GetChild(const std::string& name) const {
  std::shared_ptr<DataBlock> child = FindChild(name);
  if (!child) throw std::out_of_range("Not exists ChildDataBlock: " + name);
  return child;
}

std::vector<std::string> DataBlock::GetChildNames() const {
  std::vector<std::string> names;
  names.reserve(children_.size());
  // Map order: sorted by name, not in the order of the text.
  for (const auto& [name, child] : children_) names.push_back(name);
  return names;
}

DataScript::DataScript() : root_(std::make_shared<DataBlock>()) {}

DataScript::BraceError::BraceError(int line) : std::domain_error(kBraceError), line_(line) {}

std::shared_ptr<DataBlock> DataScript::LoadDataBlock(const std::string& text) {
  return Parse(Stripped{text, {}}).root;
}

int DataScript::LoadFromMemory(const char* data, size_t size, const std::string& file) {
  if (data == nullptr && size != 0) return -1;
  // Decoded first: in UTF-8 no byte of a multi-byte character can pass for ';', '{' or '}',
  // which the Shift-JIS of older files could.
  const std::string text =
      data == nullptr ? std::string() : text::DecodeResourceText(std::string_view(data, size));
  Parsed parsed = Parse(StripFromMemory(text));
  Take(std::move(parsed.root), std::move(parsed.unclosed), kFromMemory, file);
  return 0;
}

int DataScript::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log("DataScript::LoadFromFile ファイルを開けませんでした。(%s)\n", path.c_str());
    return -1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Parsed parsed = Parse(StripFromFile(text::DecodeResourceText(bytes)));
  Take(std::move(parsed.root), std::move(parsed.unclosed), path, path);
  return 0;
}

void DataScript::Take(std::shared_ptr<DataBlock> root, std::vector<int> unclosed_blocks,
                      const std::string& source, const std::string& file) {
  root_ = std::move(root);
  unclosed_blocks_ = std::move(unclosed_blocks);
  source_ = source;
  file_ = file;
}

int DataScript::GetStatements(const std::string& name,
                              std::vector<DataBlock::Statement>& out) const {
  std::shared_ptr<DataBlock> child = root_->FindChild(name);
  if (!child) return -1;
  out = child->statements();
  return 0;
}

void DataScript::GetChildNames(std::vector<std::string>& out) const {
  out = root_->GetChildNames();
}

bool DataScript::IsStandardDataStructure() const {
  std::shared_ptr<DataBlock> property = root_->FindChild(kPropertyBlock);
  if (!property) return false;
  for (const DataBlock::Statement& statement : property->statements()) {
    // The second field may hold anything, but the mark counts only in a statement of exactly two.
    if (statement.size() == 2 && statement[0] == kStandardMark) return true;
  }
  return false;
}

std::shared_ptr<DataBlock> DataScript::GetStandardBlock(const std::string& id) const {
  std::shared_ptr<DataBlock> property = root_->FindChild(kPropertyBlock);
  if (!property) return nullptr;
  // Stays in place when no statement fits, so a root child called NULL then serves, if there is
  // one.
  std::string name = kNoStandardBlock;
  for (const DataBlock::Statement& statement : property->statements()) {
    if (statement.size() >= 2 && statement[0] == kStandardId && statement[1] == id) {
      // "ID,7,body;" leads id 7 to the block body, "ID,7;" to a block named 7. The first fitting
      // statement decides.
      name = statement.size() == 3 ? statement[2] : id;
      break;
    }
  }
  return root_->FindChild(name);
}
