// Walking a loaded list row by row. Every list needs an exact number of fields per row; a row
// with another count is reported with the list's own log line and skipped, and the other rows
// are still used. A damaged list can hold a great many such rows, so after
// kBadRowLinesPerList lines for one list the rest are only counted, and one line at the end
// says how many more were skipped.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "resources/csv_data.h"

namespace CSVList {

constexpr int kBadRowLinesPerList = 30;

using Row = CSVRow;

struct Shape {
  std::string name;        // the list's file name, for the summary line
  size_t columns = 0;      // the fields every row must have
  size_t header_rows = 0;  // rows at the top that are not data
  // Writes the list's own line for a row with the wrong field count; empty: such rows are
  // skipped without a word.
  std::function<void(const Row&)> bad_row_line;
  // How many bad rows get their own line before the rest are only counted.
  int most_bad_row_lines = kBadRowLinesPerList;
};

// Hands every row with the list's field count to `take`, in file order, until `take` answers
// false. The number of rows skipped for their field count.
int ForEachRow(const CSVData& rows, const Shape& shape,
               const std::function<bool(const Row&)>& take);

}  // namespace CSVList
