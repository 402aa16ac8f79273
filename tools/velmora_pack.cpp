// velmora-pack: packs a folder of resources into the game's archive, lists an archive and
// unpacks one.
//
//   velmora-pack pack [--mode 0|1|2] OUT.arc DIR
//   velmora-pack list IN.arc
//   velmora-pack extract IN.arc OUTDIR

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/archive_format.h"
#include "resources/archive_writer.h"
#include "resources/extracter.h"

namespace fs = std::filesystem;

namespace {

// The command functions return these and main passes them on, so a script can tell a failed run
// from a wrong command line.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: velmora-pack pack [--mode 0|1|2] OUT.arc DIR\n"
    "       velmora-pack list IN.arc\n"
    "       velmora-pack extract IN.arc OUTDIR\n"
    "  pack     packs every file under DIR by its bare name (63 bytes at most, unique);\n"
    "           mode 0 stores, 1 compresses, 2 compresses and scrambles (default 2)\n"
    "  list     prints the entry names, one a line\n"
    "  extract  writes every entry into OUTDIR\n";

// The listing goes here; the game's log lines (from the shared reader) go to standard error.
FILE* g_out = stdout;

// A null problem prints the usage text alone, as when no command is given.
int Usage(const char* problem) {
  if (problem != nullptr) std::fprintf(stderr, "velmora-pack: %s\n", problem);
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

// Reports and returns the failure code without stopping the program, so Extract can record it and
// go on to the next entry.
int Fail(const std::string& what) {
  std::fprintf(stderr, "velmora-pack: %s\n", what.c_str());
  return kExitFailed;
}

// Returns 0 on success, so callers can treat a non-zero result as the exit code to pass on.
// Exceptions are left to the callers' try blocks.
int OpenArchive(Extracter& extracter, const std::string& path) {
  extracter.SetKey(archive::kKey);
  const int result = extracter.Open(path);
  if (result == Extracter::kCannotOpen) return Fail("cannot open " + path);
  if (result != Extracter::kOpenOk) return Fail(path + " is not a readable archive");
  return kExitOk;
}

int Pack(const std::vector<std::string>& args) {
  int mode = archive::kScrambled;
  std::vector<std::string> rest;
  // The option may stand anywhere among the arguments, and the last one wins: "OUT.arc --mode 1
  // DIR" leaves two entries in rest and mode 1.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--mode") {
      if (i + 1 >= args.size()) return Usage("--mode needs 0, 1 or 2");
      const std::string& value = args[++i];
      if (value != "0" && value != "1" && value != "2") return Usage("--mode needs 0, 1 or 2");
      // Works only because the check above admits a single digit: '2' - '0' gives 2. The cast to
      // archive::Mode below relies on the same check.
      mode = value[0] - '0';
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() != 2) return Usage("pack needs OUT.arc and DIR");
  const std::string& out_path = rest[0];
  const std::string& folder = rest[1];
  std::error_code error;
  // The error_code overload returns false on a failed lookup instead of throwing, so a missing
  // path gets this message too.
  if (!fs::is_directory(folder, error)) return Fail(folder + " is not a folder");

  std::vector<std::string> problems;
  const std::vector<archive::PackEntry> entries = archive::CollectFiles(folder, out_path, problems);
  // Every problem is printed before giving up, so the user can fix them in one go, and
  // WriteArchive is not reached.
  if (!problems.empty()) {
    for (const std::string& problem : problems)
      std::fprintf(stderr, "velmora-pack: %s\n", problem.c_str());
    return Fail("nothing written");
  }
  std::string why;
  if (!archive::WriteArchive(out_path, static_cast<archive::Mode>(mode), entries, why)) {
    return Fail(why);
  }
  std::fprintf(stderr, "velmora-pack: %zu files packed into %s (mode %d)\n", entries.size(),
               out_path.c_str(), mode);
  return kExitOk;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("list needs IN.arc");
  Extracter extracter;
  try {
    if (const int failed = OpenArchive(extracter, args[0])) return failed;
  } catch (const std::exception& e) {
    return Fail(args[0] + ": " + e.what());
  }
  // Uses g_out because main has pointed stdout at standard error by now.
  for (const std::string& name : extracter.GetFileList()) std::fprintf(g_out, "%s\n", name.c_str());
  return kExitOk;
}

// A name that could leave the output folder, or name the folder itself, is never written.
bool IsPlainName(const std::string& name) {
  // The slash test rejects both "../x" and "/x", while a harmless "a..b" passes.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// One write may take fewer bytes than asked, so the loop continues from where it stopped: if 4096
// of 10000 are taken, the next call offers the remaining 5904. A count of zero succeeds without
// writing.
bool WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0) return false;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// A bad entry does not stop the others. Once an entry fails, status stays at the failure code even
// if later entries succeed.
int Extract(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage("extract needs IN.arc and OUTDIR");
  const std::string& out_folder = args[1];
  Extracter extracter;
  try {
    if (const int failed = OpenArchive(extracter, args[0])) return failed;
  } catch (const std::exception& e) {
    return Fail(args[0] + ": " + e.what());
  }
  std::error_code error;
  // The error is not examined here: if no usable folder results, the open below fails and reports
  // it.
  fs::create_directories(out_folder, error);
  // Holding the folder open keeps the entries going to the same directory even if its path is
  // renamed during the loop.
  const int folder_fd = open(out_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return Fail("cannot open folder " + out_folder);

  int status = kExitOk;
  for (const std::string& name : extracter.GetFileList()) {
    if (!IsPlainName(name)) {
      status = Fail("entry \"" + name + "\" is not a plain file name; not written");
      continue;
    }
    int length = 0;
    std::unique_ptr<char[]> bytes;
    try {
      bytes = extracter.GetFile(name, &length);
    } catch (const std::exception& e) {
      status = Fail(name + ": " + e.what());
      continue;
    }
    if (!bytes) {
      status = Fail("cannot read entry " + name);
      continue;
    }
    // Relative to the folder and never through a symbolic link placed under the entry's name.
    const int fd = openat(folder_fd, name.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    // With O_NOFOLLOW an existing symbolic link under this name makes openat fail, so it is
    // reported here and its target stays untouched.
    if (fd < 0) {
      status = Fail("cannot write " + name + ": " + std::strerror(errno));
      continue;
    }
    const bool written = WriteAll(fd, bytes.get(), static_cast<size_t>(length));
    // close comes first in the condition so that it runs even after a failed write; its own result
    // matters because some write errors surface only then.
    if (close(fd) != 0 || !written) status = Fail("cannot write " + name);
  }
  close(folder_fd);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Keep the real standard output for the listing and send everything else to standard error.
  const int out_fd = dup(STDOUT_FILENO);
  // This must precede the commands, and dup must precede dup2, which replaces descriptor 1. With
  // it, "velmora-pack list IN.arc > names.txt" keeps log lines out of the file. If dup fails,
  // nothing is redirected and g_out remains stdout.
  if (out_fd >= 0) {
    g_out = fdopen(out_fd, "w");
    if (g_out == nullptr) g_out = stdout;
    dup2(STDERR_FILENO, STDOUT_FILENO);
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage(nullptr);
  // A copy, not a reference: the erase below moves the next argument into the front slot.
  const std::string command = args.front();
  args.erase(args.begin());
  int result;
  if (command == "pack") {
    result = Pack(args);
  } else if (command == "list") {
    result = List(args);
  } else if (command == "extract") {
    result = Extract(args);
  } else if (command == "--help" || command == "-h") {
    // Requested help is normal output with exit code 0, unlike Usage, which writes to standard
    // error and returns 2.
    std::fputs(kUsage, g_out);
    result = kExitOk;
  } else {
    result = Usage(("unknown command " + command).c_str());
  }
  std::fflush(g_out);
  return result;
}
