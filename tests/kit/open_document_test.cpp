/*
 * Checks how a local path becomes a file URL and which file a request to open a document settles
 * on. The first test compares whole URLs, so a byte that is escaped too much or too little shows.
 * The second builds a small folder tree, asks for paths in it, and reads the recorded list after
 * each request to see what was opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/system.h"
#include "kit/testing.h"
#include "support/scratch_dir.h"

namespace {

// Bytes are escaped one at a time as percent and two hex digits, so a multi-byte character yields
// several groups: 日 becomes %E6%97%A5. Slashes stay, as they separate the folders.
TEST(KitOpenDocument, FileUrlEscapesEverythingAProgramCouldReadAsMore) {
  const struct {
    const char* path;
    const char* url;
  } cases[] = {
      {"/home/ann/velmora/manual/index.html", "file:///home/ann/velmora/manual/index.html"},
      {"/a b/c d.html", "file:///a%20b/c%20d.html"},
      {"/x/$(rm -rf ~);`id`|&.html", "file:///x/%24%28rm%20-rf%20~%29%3B%60id%60%7C%26.html"},
      {"/q/a?b#c%d'\"\n.html", "file:///q/a%3Fb%23c%25d%27%22%0A.html"},
      {"/日本/手引.html", "file:///%E6%97%A5%E6%9C%AC/%E6%89%8B%E5%BC%95.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::sys::FileUrl(c.path), c.url) << c.path;
}

// Headless, a document is logged and recorded by its absolute path instead of being opened.
TEST(KitOpenDocument, HeadlessRecordsTheAbsolutePathOfAnExistingFileOnly) {
  ScratchDir dir;
  dir.Write("manual/index.html", "<html></html>");
  dir.Write("odd name; $(x).html", "");
  // The table keeps pointers from root.c_str(), so this string must outlive it unchanged.
  const std::string root = dir.path().string();
  kit::test::ClearOpenedDocs();
  // A null or empty base must still lead to the scratch folder, dot segments are folded away, and
  // a folder counts as not found.
  const struct {
    const char* path;
    const char* from;
    int result;
    std::string opened;  // empty: nothing opened
  } cases[] = {
      {"manual/index.html", root.c_str(), kit::sys::kDocumentOpened, root + "/manual/index.html"},
      {"manual/index.html", nullptr, kit::sys::kDocumentOpened, root + "/manual/index.html"},
      {"./manual/../manual/index.html", "", kit::sys::kDocumentOpened, root + "/manual/index.html"},
      {"odd name; $(x).html", root.c_str(), kit::sys::kDocumentOpened,
       root + "/odd name; $(x).html"},
      {"manual/missing.html", root.c_str(), kit::sys::kDocumentNotFound, ""},
      {"manual", root.c_str(), kit::sys::kDocumentNotFound, ""},
      {"", root.c_str(), kit::sys::kDocumentNotFound, ""},
      {"index.html", "/nonexistent-folder", kit::sys::kDocumentNotFound, ""},
  };
  for (const auto& c : cases) {
    // Emptied for each row, or a path recorded by an earlier row would spoil the comparison.
    kit::test::ClearOpenedDocs();
    EXPECT_EQ(kit::sys::OpenDocument(c.path, c.from), c.result) << c.path;
    if (c.opened.empty()) {
      EXPECT_TRUE(kit::test::OpenedDocs().empty()) << c.path;
    } else {
      EXPECT_EQ(kit::test::OpenedDocs(), std::vector<std::string>{c.opened}) << c.path;
    }
  }
  EXPECT_EQ(kit::sys::OpenDocument(nullptr, nullptr), kit::sys::kDocumentNotFound);
}

}  // namespace
