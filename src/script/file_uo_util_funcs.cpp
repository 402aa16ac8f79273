/*
 * Hands a path to the desktop to open, then turns its numeric answer into 0 or -1 and logs the
 * outcome.
 */
#include "script/file_uo_util_funcs.h"

#include <filesystem>

#include "base/log.h"
#include "kit/system.h"

namespace FileUOUtilFuncs {

namespace {

// The desktop's answers up to this one are failures.
constexpr int kLastFailure = 32;

}  // namespace

int ExcuteFile(const std::string& path) {
  std::error_code error;
  // The overload taking an error_code reports failure there instead of throwing, and dir is then
  // empty.
  const std::string dir = std::filesystem::current_path(error).string();
  const int result = kit::sys::OpenDocument(path.c_str(), dir.c_str());
  if (result <= kLastFailure) {
    Log("FileUOUtilFuncs::ExcuteFile ファイル\"%s\"を開けませんでした。(ShellExecute=%d)\n",
        path.c_str(), result);
    return -1;
  }
  Log("FileUOUtilFuncs::ExcuteFile ファイル\"%s\"を開きました。\n", path.c_str());
  return 0;
}

}  // namespace FileUOUtilFuncs
