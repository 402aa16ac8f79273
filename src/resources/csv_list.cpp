/*
 * Walks the rows after the header, passing those of the right width to the caller and counting the
 * others.
 */
#include "resources/csv_list.h"

#include "base/log.h"

namespace CSVList {

int ForEachRow(const CSVData& rows, const Shape& shape,
               const std::function<bool(const Row&)>& take) {
  int bad_rows = 0;
  for (size_t i = shape.header_rows; i < rows.size(); ++i) {
    const Row& row = rows[i];
    if (row.size() == shape.columns) {
      // Rows after this stop are not counted as bad.
      if (!take(row)) break;
      continue;
    }
    ++bad_rows;
    if (shape.bad_row_line && bad_rows <= shape.most_bad_row_lines) shape.bad_row_line(row);
  }
  // With 35 bad rows and a limit of 30, this reports 5.
  if (shape.bad_row_line && bad_rows > shape.most_bad_row_lines) {
    Log("リストの項目数が不正な行が他に%d行あったため、スキップしました。(name:%s)\n",
        bad_rows - shape.most_bad_row_lines, shape.name.c_str());
  }
  return bad_rows;
}

}  // namespace CSVList
