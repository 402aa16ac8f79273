// A vertical menu that wraps around: the selected row stands beside an arrow, the rows before
// it above and the rows after it below, and the list rolls by as the cursor moves.
#pragma once

#include <string>
#include <vector>

class MenuItems {
 public:
  static constexpr int kDefaultFontSize = 16;

  MenuItems();
  ~MenuItems();
  MenuItems(const MenuItems&) = delete;
  MenuItems& operator=(const MenuItems&) = delete;

  // Remakes the font in the face it has now, at the default menu size.
  void SetFont();
  // Inserts before `index` when that is an existing row, otherwise appends.
  void AddItem(int index, const std::string& text);
  // Moves the cursor down one row, from the last back to the first; the new cursor.
  int Next();
  // Moves the cursor up one row, from the first to the last; the new cursor.
  int Previous();
  void Draw() const;

  int RowPitch() const { return font_size + line_gap; }
  int font() const { return font_; }

  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int font_size = kDefaultFontSize;
  int line_gap = 0;
  int cursor = 0;
  // Where the rows are drawn: they stand (cursor - scroll) rows away from their resting place.
  double scroll = 0.0;
  int visible_rows = 0;
  std::vector<std::string> items;

 private:
  // The item shown in row r (0 at the top) of the window around the centre row `middle`.
  const std::string& ItemInRow(int r, int middle) const;

  int font_ = -1;
};
