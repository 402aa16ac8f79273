/*
 * Runs file loading on real folders made for each test. NormalFolderLoader indexes the files below
 * its root by bare name, FileLoadManager asks its loaders, with a later one taking precedence, and
 * FileLoadFuncs turns the bytes into a CSV table, a DataScript or a Lua chunk. Loaders are added
 * first, then Init must succeed before files are asked for. The FileLoadFuncs tests use the shared
 * instance from GetInstance, so they remove its loaders both before and after their work.
 */
#include "resources/file_load_manager.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/log.h"
#include "resources/data_script.h"
#include "resources/file_load_funcs.h"
#include "resources/normal_folder_loader.h"
#include "script/lua_file_load.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::shared_ptr<trevok::File>& file) {
  return std::string(file->data.get(), static_cast<size_t>(file->size));
}

// The two folders of a development run, set up the way the start-up does it.
class FolderLoaders : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("resources/data/a.txt", "data a");
    scratch_.Write("resources/data/only_data.csv", "x,y\n");
    scratch_.Write("resources/data/deep/er/nested.png", "png");
    scratch_.Write("resources/data/empty.bin", "");
    scratch_.Write("resources/test_data/a.txt", "test a");
  }

  // The test folder is added second, which is what lets its a.txt win. Tests call this themselves,
  // so a log capture can be set up first.
  int Start() {
    manager_.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
    manager_.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/test_data"));
    const int result = manager_.Init();
    manager_.LoadAllFile();
    return result;
  }

  ScratchDir scratch_;
  FileLoadManager manager_;
};

TEST_F(FolderLoaders, TestFolderOverridesDataAndNamesMatchByteForByte) {
  logging::Capture log;
  ASSERT_EQ(Start(), 0);
  EXPECT_TRUE(
      log.Contains("NormalFileLoaderが初期化されました。(パス:resources/data,ファイル数:4)"));
  EXPECT_TRUE(log.Contains("FileLoadManagerが初期化されました。"));

  EXPECT_EQ(Bytes(manager_.FindFile("a.txt")), "test a");
  EXPECT_EQ(Bytes(manager_.FindFile("only_data.csv")), "x,y\n");
  EXPECT_EQ(Bytes(manager_.FindFile("nested.png")), "png");
  EXPECT_EQ(manager_.FindFile("nested.png")->extension, ".png");
  // GetInstance is static, so this reads the shared instance whatever object it is called through.
  EXPECT_EQ(manager_.GetInstance().release_mode(), 0);

  // Names that must not match: another case, a path instead of the bare name, directories, a
  // leading space and the empty name.
  for (const char* missing : {"A.txt", "deep/er/nested.png", "deep", "er", " a.txt", ""}) {
    log.Clear();
    EXPECT_EQ(manager_.FindFile(missing), nullptr) << missing;
    EXPECT_TRUE(log.Contains(std::string("ファイルが存在しないか読み込みエラーが発生しました。(") +
                             missing + ")"))
        << missing;
  }
}

// Reading zero bytes counts as success: the status, not the size, tells whether a file is loaded.
TEST_F(FolderLoaders, ZeroLengthFileIsInMemory) {
  ASSERT_EQ(Start(), 0);
  auto file = manager_.FindFile("empty.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->status, trevok::kFileInMemory);
  EXPECT_EQ(file->size, 0);
  EXPECT_EQ(file->extension, ".bin");
}

TEST_F(FolderLoaders, ReleasedFilesAreReadAgainAndDeletedOnesFallBackOrFail) {
  ASSERT_EQ(Start(), 0);
  auto a = manager_.FindFile("a.txt");
  const long long before = manager_.loaders()[0]->GetTotalDataSize();
  // Loader 0 is the data folder: "data a" is 6 bytes, "x,y" with its newline 4, "png" 3 and
  // empty.bin 0. The test folder's a.txt is not in the sum.
  EXPECT_EQ(before, 6 + 4 + 3 + 0);

  manager_.UnloadAllFile();
  EXPECT_EQ(a->status, trevok::kFileNotInMemory);
  EXPECT_EQ(a->data, nullptr);
  EXPECT_EQ(manager_.loaders()[0]->GetTotalDataSize(), 0);
  EXPECT_EQ(Bytes(manager_.FindFile("a.txt")), "test a");  // read again, same record
  EXPECT_EQ(manager_.FindFile("a.txt"), a);

  // Unloading has to come before the deletions; otherwise the requests below could be answered
  // from memory without touching the disk.
  manager_.UnloadAllFile();
  fs::remove("resources/test_data/a.txt");
  fs::remove("resources/data/only_data.csv");
  logging::Capture log;
  // The test folder can no longer give it: the data folder's file is the next best.
  EXPECT_EQ(Bytes(manager_.FindFile("a.txt")), "data a");
  // a is the test folder's record. Its failed read is noted there, and the search goes on to the
  // data folder.
  EXPECT_EQ(a->status, trevok::kFileReadFailed);
  EXPECT_EQ(manager_.FindFile("only_data.csv"), nullptr);
  EXPECT_TRUE(log.Contains("(only_data.csv)"));

  // A failed record is tried again at every request.
  scratch_.Write("resources/data/only_data.csv", "back");
  EXPECT_EQ(Bytes(manager_.FindFile("only_data.csv")), "back");
}

TEST(FolderLoader, RepeatedNameIndexedOnceAndDirectoriesNever) {
  ScratchDir scratch;
  scratch.Write("root/one/same.txt", "1");
  scratch.Write("root/two/same.txt", "2");
  fs::create_directories("root/empty_dir/inner");
  logging::Capture log;
  trevok::NormalFolderLoader loader("root");
  ASSERT_EQ(loader.Init(), 0);
  EXPECT_EQ(loader.FileCount(), 1);
  EXPECT_TRUE(log.Contains("(パス:root,ファイル数:1)"));
  auto file = loader.GetFile("same.txt");
  ASSERT_NE(file, nullptr);
  // Either file may win, because directory iteration has no guaranteed order.
  EXPECT_TRUE(Bytes(file) == "1" || Bytes(file) == "2");
  EXPECT_EQ(loader.GetFile("empty_dir"), nullptr);
  EXPECT_EQ(loader.GetFile("inner"), nullptr);
}

TEST(FolderLoader, MissingRootFailsAndStopsTheManager) {
  ScratchDir scratch;
  fs::create_directories("resources/test_data");
  logging::Capture log;
  FileLoadManager manager;
  manager.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/data"));
  manager.AddLoader(std::make_unique<trevok::NormalFolderLoader>("resources/test_data"));
  EXPECT_EQ(manager.Init(), -1);
  EXPECT_TRUE(log.Contains("NormalFileLoaderの初期化に失敗しました。("));
  EXPECT_TRUE(log.Contains("FileLoadManagerの初期化に失敗しました。"));
  // The loader after the failing one was never initialised.
  EXPECT_FALSE(log.Contains("パス:resources/test_data"));
}

TEST(FolderLoader, PipeInTheFolderIsNotRead) {
  ScratchDir scratch;
  scratch.Write("root/ok.txt", "ok");
  // Opening a pipe for reading waits for a writer, and none comes here. Mode 0600 lets the owner
  // read it, so it has to be left out for its type, not for its permissions.
  ASSERT_EQ(mkfifo("root/pipe.txt", 0600), 0);
  trevok::NormalFolderLoader loader("root");
  ASSERT_EQ(loader.Init(), 0);
  loader.LoadAllFile();  // would block for ever on the pipe
  EXPECT_EQ(loader.GetFile("pipe.txt"), nullptr);
  EXPECT_EQ(Bytes(loader.GetFile("ok.txt")), "ok");
}

TEST(FileLoadFuncs, ResultCodes) {
  ScratchDir scratch;
  scratch.Write("data/list.csv", "ID1,a.png\n");
  scratch.Write("data/empty.csv", "");
  scratch.Write("data/waves.das", "1{0,90;}");
  FileLoadManager& manager = FileLoadManager::GetInstance();
  manager.RemoveAllLoaders();
  manager.AddLoader(std::make_unique<trevok::NormalFolderLoader>("data"));
  ASSERT_EQ(manager.Init(), 0);

  CSVData table;
  EXPECT_EQ(FileLoadFuncs::LoadCSV(&table, "list.csv"), 0);
  EXPECT_EQ(table, (CSVData{{"ID1", "a.png"}}));
  // The file is found but holds no lines: -2 stands apart from -10, which means the manager could
  // not give the file at all.
  EXPECT_EQ(FileLoadFuncs::LoadCSV(&table, "empty.csv"), -2);
  EXPECT_EQ(FileLoadFuncs::LoadCSV(nullptr, "list.csv"), -1);
  logging::Capture log;
  EXPECT_EQ(FileLoadFuncs::LoadCSV(&table, "absent.csv"), -10);
  EXPECT_TRUE(log.Contains("(absent.csv)"));

  DataScript script;
  EXPECT_EQ(FileLoadFuncs::LoadDataScript(&script, "waves.das"), 0);
  // The file's bytes go through the memory route, so the source is the fixed text and not the file
  // name.
  EXPECT_EQ(script.source(), "FromBynary");
  ASSERT_NE(script.GetRoot()->FindChild("1"), nullptr);
  EXPECT_EQ(FileLoadFuncs::LoadDataScript(nullptr, "waves.das"), -1);
  EXPECT_EQ(FileLoadFuncs::LoadDataScript(&script, "absent.das"), -10);

  // Under release mode 1 a file leaves memory as soon as it has been used.
  auto record = manager.FindFile("list.csv");
  EXPECT_EQ(FileLoadFuncs::LoadCSV(&table, "list.csv"), 0);
  EXPECT_EQ(record->status, trevok::kFileInMemory);
  manager.SetReleaseMode(1);
  EXPECT_EQ(FileLoadFuncs::LoadCSV(&table, "list.csv"), 0);
  EXPECT_EQ(record->status, trevok::kFileNotInMemory);
  EXPECT_EQ(FileLoadFuncs::LoadCSV(&table, "list.csv"), 0);  // read again on demand
  EXPECT_EQ(table, (CSVData{{"ID1", "a.png"}}));
  // The instance outlives this test, so the mode must go back to 0 for the tests that follow.
  manager.SetReleaseMode(0);
  manager.RemoveAllLoaders();
}

TEST(FileLoadFuncs, LoadLuaBuffer) {
  ScratchDir scratch;
  scratch.Write("data/good.lua", "x = 1 + 1\n");
  scratch.Write("data/bad.lua", "function (\n");
  scratch.Write("data/sjis.lua", "name = \"\x83\x7D\x95\x5C\"\n");  // マ表 in CP932
  scratch.Write("data/compiled.lua", std::string(LUA_SIGNATURE) + "\x51junk");
  FileLoadManager& manager = FileLoadManager::GetInstance();
  manager.RemoveAllLoaders();
  manager.AddLoader(std::make_unique<trevok::NormalFolderLoader>("data"));
  ASSERT_EQ(manager.Init(), 0);
  lua_State* state = luaL_newstate();
  ASSERT_NE(state, nullptr);

  EXPECT_EQ(FileLoadFuncs::LoadLuaBuffer(state, "good.lua"), 0);
  EXPECT_EQ(lua_type(state, -1), LUA_TFUNCTION);  // loaded, not run
  lua_settop(state, 0);

  EXPECT_EQ(FileLoadFuncs::LoadLuaBuffer(state, "bad.lua"), -3);
  // After a failed load the top of the stack is the error message, which has to name the file.
  EXPECT_NE(std::string(lua_tostring(state, -1)).find("bad.lua"), std::string::npos);
  lua_settop(state, 0);

  // In CP932 the second byte of 表 is 0x5C, a backslash. Undecoded, Lua would read it with the
  // closing quote as an escaped quote and never end the string, so the text has to become UTF-8
  // before it is compiled.
  ASSERT_EQ(FileLoadFuncs::LoadLuaBuffer(state, "sjis.lua"), 0);
  ASSERT_EQ(lua_pcall(state, 0, 0, 0), 0);
  lua_getglobal(state, "name");
  EXPECT_STREQ(lua_tostring(state, -1), "マ表");
  lua_settop(state, 0);

  EXPECT_EQ(FileLoadFuncs::LoadLuaBuffer(state, "compiled.lua"), -3);
  lua_settop(state, 0);

  logging::Capture log;
  EXPECT_EQ(FileLoadFuncs::LoadLuaBuffer(state, "missing.lua"), -10);
  EXPECT_TRUE(
      log.Contains("FileLoadManager::FindFile "
                   "ファイルが存在しないか読み込みエラーが発生しました。(missing.lua)"));
  EXPECT_EQ(FileLoadFuncs::LoadLuaBuffer(nullptr, "good.lua"), -1);
  lua_close(state);
  manager.RemoveAllLoaders();
}

// The capture starts before the manager exists, and the inner braces destroy the manager before
// the checks, so both messages are in the log by then.
TEST(FileLoadManager, InstanceLogsItsLife) {
  logging::Capture log;
  { FileLoadManager manager; }
  EXPECT_TRUE(log.Contains("FileLoadManagerのインスタンスが作成されました。\n"));
  EXPECT_TRUE(log.Contains("FileLoadManagerのインスタンスが破棄されました。\n"));
}

}  // namespace
