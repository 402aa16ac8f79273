/*
 * Parses the block language into a tree of DataBlock and answers lookups on it. Both loaders
 * decode the bytes, strip them in their own way and pass the text to LoadDataBlock, whose result
 * replaces root_ only when the parse is through. The lookups of DataScript start at the root's
 * children; IsStandardDataStructure and GetStandardBlock read the block that ties ids to the names
 * of its siblings. A tree fetched with GetRoot outlives a reload, because the reload puts in a new
 * root.
 */
#include "resources/data_script.h"

#include <fstream>
#include <iterator>
#include <sstream>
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

// Text read from memory keeps its spaces: only tabs, line ends and "//" comments go.
std::string StripFromMemory(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t' || c == '\r' || c == '\n') continue;
    // Two slashes start a comment inside a field as well: of "a//b;" only "a" is kept, and the
    // semicolon goes with the comment.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      if (end == std::string::npos) break;
      // Leaves i on the line end, which the loop's own step then passes.
      i = end;
      continue;
    }
    out += c;
  }
  return out;
}

// Text read from a file loses all white space, and a comment is one word: "//note" goes,
// "// note" leaves "note".
std::string StripFromFile(const std::string& text) {
  std::istringstream words(text);
  std::string out;
  std::string word;
  while (words >> word) {
    if (word.size() >= 3 && word.compare(0, 2, "//") == 0) continue;
    out += word;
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

std::shared_ptr<DataBlock> DataScript::LoadDataBlock(const std::string& text) {
  // One pass with a stack of open blocks: a block becomes its parent's child when its closing
  // brace arrives, so a block left open at the end is dropped with everything in it.
  struct Open {
    std::shared_ptr<DataBlock> block;
    std::string name;
    // Where the text not yet used begins: the next statement or the name of the next block.
    size_t statement_start;
  };
  auto root = std::make_shared<DataBlock>();
  std::vector<Open> open{{root, std::string(), 0}};
  // For "a{b,c;}d;" the brace at 1 opens "a", the semicolon at 5 stores b and c there, the brace
  // at 6 hangs the block on the root, and the last semicolon stores d. Text with no semicolon
  // before the closing brace or the end is dropped.
  for (size_t i = 0; i < text.size(); ++i) {
    Open& current = open.back();
    switch (text[i]) {
      case ';':
        current.block->AddStatement(SplitFields(
            std::string_view(text).substr(current.statement_start, i - current.statement_start)));
        current.statement_start = i + 1;
        break;
      case '{': {
        std::string name = text.substr(current.statement_start, i - current.statement_start);
        // This can move the stack in memory, so `current` must not be used after it.
        open.push_back({std::make_shared<DataBlock>(), std::move(name), i + 1});
        break;
      }
      case '}': {
        if (open.size() == 1) throw std::domain_error(kBraceError);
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
  return root;
}

int DataScript::LoadFromMemory(const char* data, size_t size) {
  // Null with size 0 is an empty script and succeeds with an empty tree.
  if (data == nullptr && size != 0) return -1;
  // Decoded first: in UTF-8 no byte of a multi-byte character can pass for ';', '{' or '}',
  // which the Shift-JIS of older files could.
  const std::string text =
      data == nullptr ? std::string() : text::DecodeResourceText(std::string_view(data, size));
  root_ = LoadDataBlock(StripFromMemory(text));
  source_ = kFromMemory;
  return 0;
}

int DataScript::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log("DataScript::LoadFromFile ファイルを開けませんでした。(%s)\n", path.c_str());
    return -1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Spaces go too: "red, blue;" gives "blue" here but " blue" from memory.
  root_ = LoadDataBlock(StripFromFile(text::DecodeResourceText(bytes)));
  source_ = path;
  return 0;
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
