/*
 * Keeps a list of text rows and draws a window of them beside a fixed arrow, with a font the
 * object owns from construction to destruction. Moving the cursor changes only the number: Draw
 * places the rows from both the cursor and `scroll`, and nothing here changes `scroll`, so the
 * owner has to bring it along.
 */
#include "app/scenes/menu_items.h"

#include "kit/draw.h"
#include "kit/font.h"

namespace {

constexpr const char* kFace = "メイリオ";
constexpr const char* kArrow = "⇒";
constexpr int kWhite = 0xFFFFFF;

}  // namespace

MenuItems::MenuItems() : font_(kit::font::Open(kFace, -1, -1, kit::font::kTypeAntialiased)) {}

MenuItems::~MenuItems() {
  if (font_ >= 0) kit::font::Close(font_);
}

void MenuItems::SetFont() {
  // The face is looked up through the old handle, so this comes before that handle is closed.
  const std::string face = kit::font::Face(font_);
  if (font_ >= 0) kit::font::Close(font_);
  font_size = kDefaultFontSize;
  font_ = kit::font::Open(face.empty() ? kFace : face.c_str(), font_size, -1,
                          kit::font::kTypeAntialiased);
}

void MenuItems::AddItem(int index, const std::string& text) {
  if (index >= 0 && index < static_cast<int>(items.size())) {
    items.insert(items.begin() + index, text);
  } else {
    items.push_back(text);
  }
}

int MenuItems::Next() {
  cursor = cursor + 1 < static_cast<int>(items.size()) ? cursor + 1 : 0;
  return cursor;
}

int MenuItems::Previous() {
  cursor = cursor > 0 ? cursor - 1 : static_cast<int>(items.size()) - 1;
  // With no items the wrap gives 0 - 1 = -1, which is brought back to 0.
  if (cursor < 0) cursor = 0;
  return cursor;
}

const std::string& MenuItems::ItemInRow(int r, int middle) const {
  const int count = static_cast<int>(items.size());
  // Both ends wrap: with 5 items, scroll 0 and middle 2, row 0 gives -2 and shows item 3. An empty
  // list would leave no valid index, so Draw tests for items first.
  int index = static_cast<int>(scroll) + r - middle;
  while (index < 0) index += count;
  if (index >= count) index %= count;
  return items[index];
}

void MenuItems::Draw() const {
  const int pitch = RowPitch();
  const int centre_y = height / 2 + y - font_size / 2;
  const int arrow_width = kit::font::Width(kArrow, -1, font_);
  const int middle = (visible_rows - 1) / 2;
  const int offset = static_cast<int>((cursor - scroll) * pitch);
  if (!items.empty()) {
    for (int r = 0; r < visible_rows; ++r) {
      const int top = (r - middle) * pitch + centre_y + offset;
      kit::font::Draw(x + arrow_width, top, ItemInRow(r, middle).c_str(), kWhite, font_);
    }
  }
  kit::font::Draw(x, centre_y, kArrow, kWhite, font_);
}
