// The game's lists: comma-separated lines, no header, no quoting, no comments. Which columns a
// list has is for the code that loads it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// One row: its fields in line order, and the line of the file it stands on (from 1), so that a
// bad row can be shown where an author finds it.
struct CSVRow : std::vector<std::string> {
  using std::vector<std::string>::vector;
  CSVRow(std::vector<std::string> fields, int at)
      : std::vector<std::string>(std::move(fields)), line(at) {}
  int line = 0;
};

// Rows in file order (UTF-8 text), and the name of the file they came from ("" when the
// bytes came without one).
struct CSVData : std::vector<CSVRow> {
  using std::vector<CSVRow>::vector;
  std::string file;
};

// Replaces `table` with the rows of the file bytes `data`, read from the file `file`; 0, or -1
// when there are no bytes or no non-blank line (the table is then left empty).
int ReadCSV(CSVData& table, const char* data, size_t size, const std::string& file = "");
