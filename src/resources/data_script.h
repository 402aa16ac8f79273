// The brace-block data language of the wave file, the message text and the animation files:
// statements "a,b,c;" and named blocks "name{...}" nested to any depth.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DataBlock {
 public:
  using Statement = std::vector<std::string>;
  // Several children may share a name; among them, the order of the text is kept.
  using Children = std::multimap<std::string, std::shared_ptr<DataBlock>>;

  DataBlock() = default;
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

  void AddStatement(Statement statement) { statements_.push_back(std::move(statement)); }
  void AddChild(const std::string& name, std::shared_ptr<DataBlock> child);

 private:
  std::vector<Statement> statements_;
  Children children_;
};

class DataScript {
 public:
  static constexpr const char* kFromMemory = "FromBynary";

  DataScript();

  // Replace the tree with the one read from the bytes or the file; 0 on success, -1 when
  // there are no bytes or the file cannot be read. Raise std::domain_error on a closing brace
  // without its opening one (the old tree then stays).
  int LoadFromMemory(const char* data, size_t size);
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

  // Parses text whose line ends, tabs and comments are already gone.
  static std::shared_ptr<DataBlock> LoadDataBlock(const std::string& text);

 private:
  std::shared_ptr<DataBlock> root_;
  std::string source_;
};
