// The brace-block data language of the wave file, the message text and the animation files:
// statements "a,b,c;" and named blocks "name{...}" nested to any depth.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// One statement: its fields, and the line of the file where it begins (from 1), so that a bad
// statement can be shown where an author finds it.
struct DataStatement : std::vector<std::string> {
  using std::vector<std::string>::vector;
  int line = 0;
};

class DataBlock {
 public:
  using Statement = DataStatement;
  // Several children may share a name; among them, the order of the text is kept.
  using Children = std::multimap<std::string, std::shared_ptr<DataBlock>>;

  DataBlock() = default;
  // `line`: where its opening brace stands.
  explicit DataBlock(int line) : line_(line) {}
  ~DataBlock();
  DataBlock(const DataBlock&) = delete;
  DataBlock& operator=(const DataBlock&) = delete;

  // The first child of that name, or null.
  std::shared_ptr<DataBlock> FindChild(const std::string& name) const;
  // The first child of that name; raises std::out_of_range when there is none.
  std::shared_ptr<DataBlock> GetChild(const std::string& name) const;
  // One entry per child, a repeated name as often as it occurs.
  std::vector<std::string> GetChildNames() const;

  const std::vector<Statement>& statements() const { return statements_; }
  const Children& children() const { return children_; }
  // The line of the block's opening brace; 0 for the root.
  int line() const { return line_; }

  void AddStatement(Statement statement) { statements_.push_back(std::move(statement)); }
  void AddChild(const std::string& name, std::shared_ptr<DataBlock> child);

 private:
  std::vector<Statement> statements_;
  Children children_;
  int line_ = 0;
};

class DataScript {
 public:
  static constexpr const char* kFromMemory = "FromBynary";

  // A closing brace without its opening one: nothing of the text can be trusted.
  class BraceError : public std::domain_error {
   public:
    explicit BraceError(int line);
    // Where the stray brace stands.
    int line() const { return line_; }

   private:
    int line_;
  };

  DataScript();

  // Replace the tree with the one read from the bytes (of the file `file`, when the caller
  // knows it) or from the file at `path`; 0 on success, -1 when there are no bytes or the
  // file cannot be read. Raise BraceError on a closing brace without its opening one (the old
  // tree then stays).
  int LoadFromMemory(const char* data, size_t size, const std::string& file = "");
  int LoadFromFile(const std::string& path);

  std::shared_ptr<DataBlock> GetRoot() const { return root_; }
  // Copies the statements of the root's child `name`; -1 when there is no such child.
  int GetStatements(const std::string& name, std::vector<DataBlock::Statement>& out) const;
  void GetChildNames(std::vector<std::string>& out) const;
  bool IsStandardDataStructure() const;
  // The root's child that the "property" block names for `id`, or null.
  std::shared_ptr<DataBlock> GetStandardBlock(const std::string& id) const;

  // Where the tree came from: the path, kFromMemory, or "" before the first read.
  const std::string& source() const { return source_; }
  // The file the tree was read from, for messages: the path, the name that came with the
  // bytes, or "".
  const std::string& file() const { return file_; }
  // Blocks still open at the end of the last text read, which the tree leaves out: the line of
  // each one's opening brace, outermost first.
  const std::vector<int>& unclosed_blocks() const { return unclosed_blocks_; }

  // Parses text whose line ends, tabs and comments are already gone.
  static std::shared_ptr<DataBlock> LoadDataBlock(const std::string& text);

 private:
  void Take(std::shared_ptr<DataBlock> root, std::vector<int> unclosed_blocks,
            const std::string& source, const std::string& file);

  std::shared_ptr<DataBlock> root_;
  std::string source_;
  std::string file_;
  std::vector<int> unclosed_blocks_;
};
