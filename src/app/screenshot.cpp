/*
 * Finds the first unused numbered PNG name beside the save file, writes the drawing surface there
 * and logs the outcome.
 */
#include "app/screenshot.h"

#include <cstdio>
#include <system_error>

#include "app/user_paths.h"
#include "base/log.h"
#include "kit/kit.h"
#include "kit/screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxScreenshots = 9999;

}  // namespace

fs::path NextScreenshotPath(const fs::path& folder) {
  for (int number = 1; number <= kMaxScreenshots; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "screenshot_%04d.png", number);
    std::error_code error;
    const fs::path path = folder / name;
    // A name whose existence cannot be determined is passed over too, so a folder that cannot be
    // examined gives the empty path.
    if (!fs::exists(path, error) && !error) return path;
  }
  return {};
}

void SaveNumberedScreenshot() {
  const fs::path folder = CurrentUserPaths().save_file.parent_path();
  const fs::path path = NextScreenshotPath(folder);
  if (path.empty()) {
    Log("スクリーンショットを保存できませんでした。(%s: 番号%dまで使われています)\n",
        folder.empty() ? "." : folder.c_str(), kMaxScreenshots);
    return;
  }
  std::error_code error;
  // The absolute path is only for the log; if it cannot be worked out, the path is logged as
  // built.
  const fs::path shown = fs::absolute(path, error);
  const std::string where = error ? path.string() : shown.string();
  if (kit::screen::SavePng(kit::kBackBuffer, path.c_str()) == 0) {
    Log("スクリーンショットを保存しました。(%s)\n", where.c_str());
  } else {
    Log("スクリーンショットを保存できませんでした。(%s)\n", where.c_str());
  }
}
