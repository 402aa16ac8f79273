// The game's lists: comma-separated lines, no header, no quoting, no comments. Which columns a
// list has is for the code that loads it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Rows in file order, each a list of fields in line order (UTF-8 text).
using CSVData = std::vector<std::vector<std::string>>;

// Replaces `table` with the rows of the file bytes `data`; 0, or -1 when there are no bytes
// or no non-blank line (the table is then left empty).
int ReadCSV(CSVData& table, const char* data, size_t size);
