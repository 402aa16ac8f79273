// The stage checker's readers: the same lists and brace blocks the game reads, but every row,
// statement and block keeps the line of the file it came from, so that a problem can be shown
// where an author can find it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace located {

// One CSV row: its fields as the game splits them, and its line in the file (from 1).
struct Row {
  int line = 0;
  std::vector<std::string> fields;
};

// The rows of a list as the game reads them: carriage returns vanish, blank lines are dropped.
std::vector<Row> ReadCsv(const std::string& text);

struct Statement {
  int line = 0;
  std::vector<std::string> fields;
};

struct Block {
  std::string name;
  int line = 0;  // the line of its opening brace
  std::vector<Statement> statements;
  std::vector<std::unique_ptr<Block>> children;  // in the order of the text
};

// A closing brace that has no opening one; `line` tells where.
class BraceError : public std::runtime_error {
 public:
  BraceError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

struct Script {
  Block root;
  // Blocks still open at the end of the text (the game drops them): the line of each opening.
  std::vector<int> unclosed;
};

// Reads a brace-block data script as the game reads one from memory: tabs and line ends go,
// spaces stay, "//" runs to the end of the line. Raises BraceError on a stray closing brace.
Script ReadDataScript(const std::string& text);

}  // namespace located
