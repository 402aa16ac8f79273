/*
 * Checks the archive reader against files assembled byte by byte, then runs the packing tool as a
 * separate process and checks what it writes, lists, refuses and extracts. In the loader tests,
 * BuildArchive turns Records into a file image, ScratchDir puts it on disk, and an ArchiveLoader
 * must pass Init before it is asked for files. Bytes turns the results into strings for
 * comparison. logging::Capture supplies what the return value of Init does not tell, since a
 * missing or damaged archive also gives 0.
 */
#include "resources/archive_loader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log.h"
#include "resources/archive_writer.h"
#include "resources/extracter.h"
#include "support/scratch_dir.h"
#include "support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// Archives are built here from the format itself, not with the game's writer, so that a reader
// and a writer that agree on a mistake still fail.
struct Record {
  std::string name;  // may fill all 64 bytes
  std::string stored;
  // Compressed entries must set this, because the default would record the compressed length as
  // the unpacked one.
  int unpacked_size = -1;  // -1: the size of `stored`
  // Counted from the start of the data area, not of the file.
  int offset = kWhereAppended;
  // The marker is INT32_MIN rather than -1 because a test writes a small negative offset, -4, as
  // real input.
  static constexpr int kWhereAppended = INT32_MIN;
};

// The key depends on nothing but the absolute file position, and the cast keeps the low byte:
// position 1 gives 0x9E, 2 gives 0xD5, and 3 gives 0x10C, cut to 0x0C.
uint8_t KeyAt(long long position) { return static_cast<uint8_t>(0x9E + 0x37 * (position - 1)); }

// Little-endian whatever the host: 256 becomes 00 01 00 00 and -4 becomes FC FF FF FF. The cast to
// unsigned makes the shift of a negative value well defined.
std::string Int32(int32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return out;
}

// Produces a complete zlib stream. The buffer starts at the worst-case size, compress() replaces
// `length` with the real one, and the resize drops the rest. Empty input still gives a non-empty
// stream.
std::string Deflate(const std::string& in) {
  uLongf length = compressBound(static_cast<uLong>(in.size()));
  std::string out(length, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(in.data()),
           static_cast<uLong>(in.size()));
  out.resize(length);
  return out;
}

// The mode byte as written (compression and scrambling follow what it means); `table_cut`
// bytes are taken off the end of the table before it is compressed.
std::string BuildArchive(int mode_byte, const std::vector<Record>& records, int table_cut = 0) {
  // Other mode bytes are laid out as stored data, while the byte itself is still written
  // unchanged.
  const int mode = (mode_byte == 1 || mode_byte == 2) ? mode_byte : 0;
  std::string data;
  std::string table;
  for (const Record& r : records) {
    std::string field = r.name.substr(0, 64);
    field.resize(64, '\0');
    // The data gathered so far is where this record's bytes will land, so its size is the natural
    // offset. An explicit offset changes the table alone; the bytes are appended all the same.
    const int offset =
        r.offset != Record::kWhereAppended ? r.offset : static_cast<int>(data.size());
    // One table row is 64 + 4 + 4 + 4 = 76 bytes: name, offset, unpacked size, stored size.
    table += field + Int32(offset) +
             Int32(r.unpacked_size >= 0 ? r.unpacked_size : static_cast<int>(r.stored.size())) +
             Int32(static_cast<int>(r.stored.size()));
    data += r.stored;
  }
  // `table_cut` must not exceed the table size, or the unsigned subtraction wraps around.
  table.resize(table.size() - static_cast<size_t>(table_cut));
  if (mode != 0) table = Deflate(table);
  std::string file = std::string(1, static_cast<char>(mode_byte)) +
                     Int32(static_cast<int>(data.size())) + data +
                     Int32(static_cast<int>(records.size())) + table;
  // Scrambling comes last, over lengths, data and the compressed table alike. It starts at
  // position 1 because the reader needs the mode byte in the clear to know that the rest is
  // scrambled.
  if (mode == 2) {
    for (size_t p = 1; p < file.size(); ++p) file[p] = static_cast<char>(file[p] ^ KeyAt(p));
  }
  return file;
}

// Copies by size, so zero bytes survive, and turns a null file into a visible marker so that a
// failed lookup shows up as a mismatch instead of a crash.
std::string Bytes(const std::shared_ptr<trevok::File>& file) {
  return file ? std::string(file->data.get(), static_cast<size_t>(file->size)) : "<none>";
}

std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes;
}

TEST(ArchiveLoader, StoredArchiveAndUnknownModeByte) {
  for (int mode_byte : {0, 7}) {
    // Declared before the loader, so the folder outlives it: locals are destroyed in reverse
    // order.
    ScratchDir scratch;
    scratch.Write("data.arc", BuildArchive(mode_byte, {{"a.txt", "alpha"}, {"b.bin", AllBytes()}}));
    logging::Capture log;
    trevok::ArchiveLoader loader("data.arc");
    ASSERT_EQ(loader.Init(), 0);
    EXPECT_TRUE(log.Contains("ArchiveLoaderが初期化されました。(パス:data.arc,ファイル数:2)"));
    EXPECT_EQ(Bytes(loader.GetFile("a.txt")), "alpha") << mode_byte;
    EXPECT_EQ(Bytes(loader.GetFile("b.bin")), AllBytes()) << mode_byte;
    EXPECT_EQ(loader.GetFile("b.bin")->extension, ".bin");
    // Lookup is case-sensitive.
    EXPECT_EQ(loader.GetFile("A.txt"), nullptr);
  }
}

TEST(ArchiveLoader, CompressedModesAndA64ByteName) {
  const std::string long_name(60, 'n');
  // A reader that looked for a terminating zero would run on into the offset that follows the
  // name.
  const std::string full_name = long_name + ".bin";  // 64 bytes, no zero byte in its field
  for (int mode : {1, 2}) {
    ScratchDir scratch;
    scratch.Write("data.arc", BuildArchive(mode, {{"first.txt", Deflate("first"), 5},
                                                  {full_name, Deflate(AllBytes()), 256},
                                                  {"empty", Deflate(""), 0}}));
    trevok::ArchiveLoader loader("data.arc");
    ASSERT_EQ(loader.Init(), 0);
    EXPECT_EQ(loader.FileCount(), 3);
    EXPECT_EQ(Bytes(loader.GetFile(full_name)), AllBytes()) << mode;
    EXPECT_EQ(Bytes(loader.GetFile("first.txt")), "first") << mode;
    EXPECT_EQ(loader.GetFile("empty")->size, 0);
    // Size 0 alone could also mean "not loaded"; the status shows that the empty entry really was
    // extracted.
    EXPECT_EQ(loader.GetFile("empty")->status, trevok::kFileInMemory);
  }
}

TEST(ArchiveLoader, Mode2EntryDescrambledByItsPositionWhateverCameBefore) {
  ScratchDir scratch;
  scratch.Write("data.arc", BuildArchive(2, {{"a", Deflate("aaaa"), 4},
                                             {"b", Deflate("bbbbbb"), 6},
                                             {"c", Deflate(AllBytes()), 256}}));
  trevok::ArchiveLoader loader("data.arc");
  ASSERT_EQ(loader.Init(), 0);
  // The order goes backwards and repeats, so a key carried on from the previous read would give
  // garbage. Entry "a" starts at file position 5, after the mode byte and the data length, so its
  // first key byte is 0x7A in any order.
  for (const char* name : {"c", "a", "c", "b", "a"}) {
    // Drops the extracted bytes so that each turn has to read from the archive again.
    loader.UnloadAllFile();
    const std::string expected = name[0] == 'a' ? "aaaa" : name[0] == 'b' ? "bbbbbb" : AllBytes();
    EXPECT_EQ(Bytes(loader.GetFile(name)), expected) << name;
  }
}

TEST(ArchiveLoader, ReleasedEntriesExtractAgainAndUpdateReopens) {
  ScratchDir scratch;
  scratch.Write("data.arc", BuildArchive(1, {{"x.csv", Deflate("1,2\n"), 4}}));
  trevok::ArchiveLoader loader("data.arc");
  ASSERT_EQ(loader.Init(), 0);
  loader.LoadAllFile();
  // The total counts unpacked bytes, "1,2\n" being 4, not the longer compressed stream.
  EXPECT_EQ(loader.GetTotalDataSize(), 4);
  auto first = loader.GetFile("x.csv");
  loader.UnloadAllFile();
  EXPECT_EQ(loader.GetTotalDataSize(), 0);
  // The pointer taken before the unload sees the change, so holders share the loader's record and
  // must check its status before using the data.
  EXPECT_EQ(first->status, trevok::kFileNotInMemory);
  EXPECT_EQ(Bytes(loader.GetFile("x.csv")), "1,2\n");
  loader.UnloadAllFile();
  EXPECT_EQ(Bytes(loader.GetFile("x.csv")), "1,2\n");

  // The mode changes from 1 to 0 along with the entries, so UpdateFileList has to read the header
  // again as well as the table.
  scratch.Write("data.arc", BuildArchive(0, {{"y.csv", "new"}}));
  EXPECT_EQ(loader.UpdateFileList(), 0);
  EXPECT_EQ(loader.GetFile("x.csv"), nullptr);
  EXPECT_EQ(Bytes(loader.GetFile("y.csv")), "new");
}

TEST(ArchiveLoader, MissingArchiveLeavesNoFilesButInitSucceeds) {
  ScratchDir scratch;
  logging::Capture log;
  trevok::ArchiveLoader loader("resources/data.arc");
  // A missing archive is not an error to the caller; the log line with reason -1 is what tells it
  // from an empty one.
  EXPECT_EQ(loader.Init(), 0);
  EXPECT_TRUE(
      log.Contains("ArchiveLoaderの初期化に失敗しました。(reason:-1,path:resources/data.arc)"));
  EXPECT_EQ(loader.FileCount(), 0);
  EXPECT_EQ(loader.GetFile("graph_list.csv"), nullptr);
}

TEST(ArchiveLoader, DamagedLayoutIsRefusedWithALogLine) {
  // 170 bytes: 5 of header, 9 of data, 4 of count and 2 x 76 of table. Cutting at 3 stops inside
  // the length field, at 8 after three data bytes, and one byte off the end leaves 151 of 152
  // table bytes.
  const std::string good = BuildArchive(0, {{"a.txt", "alpha"}, {"b.txt", "beta"}});
  // In the huge count case, 0x7FFFFFFF x 76 would wrap to -76 in 32 bits and look smaller than the
  // table, so the size check needs wider arithmetic.
  const struct {
    const char* what;
    std::string bytes;
    const char* log;
  } cases[] = {
      {"empty file", "", "ファイルが途中で切れています"},
      {"cut in the header", good.substr(0, 3), "ファイルが途中で切れています"},
      {"cut in the data", good.substr(0, 8), "ファイルが途中で切れています"},
      {"table shorter than N x 76", good.substr(0, good.size() - 1), "ファイル表が短すぎます"},
      {"compressed table too short", BuildArchive(1, {{"a", Deflate("a"), 1}}, 10),
       "ファイル表が短すぎます"},
      {"negative data length", std::string(1, '\0') + Int32(-5) + Int32(0), "途中で切れています"},
      {"huge entry count", std::string(1, '\1') + Int32(0) + Int32(0x7FFFFFFF) + Deflate("x"),
       "ファイル表が短すぎます"},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    scratch.Write("data.arc", c.bytes);
    logging::Capture log;
    trevok::ArchiveLoader loader("data.arc");
    EXPECT_EQ(loader.Init(), 0) << c.what;
    EXPECT_TRUE(log.Contains(c.log)) << c.what << "\n" << log.Text();
    // Reason -2 separates a damaged archive from a missing one, which logs -1.
    EXPECT_TRUE(log.Contains("(reason:-2,path:data.arc)")) << c.what;
    EXPECT_EQ(loader.FileCount(), 0) << c.what;
  }
}

// A bad record costs just itself: the ones after it must still load. "also_good" sits at offset 5,
// since the bytes of "past_end" were appended although its offset points elsewhere.
TEST(ArchiveLoader, RecordsOutsideTheDataAreaAreSkipped) {
  ScratchDir scratch;
  scratch.Write("data.arc",
                BuildArchive(0, {{"good", "ok"},
                                 {"past_end", "xyz", -1, 6},  // 6 + 3 passes the 8 data bytes
                                 {"negative", "", -1, -4},
                                 {"mismatch", "", 10},  // stored 0, unpacked 10
                                 {"also_good", "abc"}}));
  logging::Capture log;
  trevok::ArchiveLoader loader("data.arc");
  ASSERT_EQ(loader.Init(), 0);
  EXPECT_EQ(Bytes(loader.GetFile("good")), "ok");
  EXPECT_EQ(loader.GetFile("past_end"), nullptr);
  EXPECT_EQ(loader.GetFile("mismatch"), nullptr);
  EXPECT_EQ(loader.GetFile("negative"), nullptr);
  EXPECT_EQ(Bytes(loader.GetFile("also_good")), "abc");
  EXPECT_TRUE(log.Contains("不正なエントリを読み飛ばしました。(name:past_end,path:data.arc)"));
  EXPECT_TRUE(log.Contains("(name:mismatch,"));
}

// Covers bytes that are no zlib stream, output larger than the stated size (16 characters into 4)
// and output smaller than it (5 where 50 are promised).
TEST(ArchiveLoader, CorruptCompressedDataRaises) {
  const struct {
    int mode;
    std::string stored;
    int unpacked;
    const char* text;
  } cases[] = {
      {2, "not a zlib stream", 5, "Extracter::get_compress 展開に失敗しました。不正なデータです。"},
      {1, "not a zlib stream", 5, "Extracter::get_compress 展開に失敗しました。不正なデータです。"},
      {2, Deflate("longer than said"), 4, "Extracter::get_compress 展開に失敗しました。"},
      {1, Deflate("short"), 50, "Extracter::get_compress 展開に失敗しました。"},
  };
  for (const auto& c : cases) {
    ScratchDir scratch;
    scratch.Write("data.arc", BuildArchive(c.mode, {{"bad", c.stored, c.unpacked}}));
    trevok::ArchiveLoader loader("data.arc");
    // Init succeeds because it inflates the table alone; an entry's data is first inflated by
    // GetFile.
    ASSERT_EQ(loader.Init(), 0);
    // Caught by hand because the exact text matters: the longer message is kept for invalid data,
    // the shorter one for a size that does not fit.
    try {
      loader.GetFile("bad");
      ADD_FAILURE() << "no error for mode " << c.mode << " " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // A table that does not inflate is as bad as an entry.
  ScratchDir scratch;
  std::string bytes = BuildArchive(2, {{"a", Deflate("a"), 1}});
  // The table's zlib stream ends the file, so this byte lies in its four-byte checksum. Scrambling
  // is a plain XOR, so the flipped bits come through to the descrambled byte unchanged.
  bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 0x5A);
  scratch.Write("data.arc", bytes);
  trevok::ArchiveLoader loader("data.arc");
  EXPECT_THROW(loader.Init(), std::runtime_error);
}

TEST(Extracter, OpenTwiceAndClosed) {
  ScratchDir scratch;
  scratch.Write("data.arc", BuildArchive(0, {{"a", "1"}}));
  Extracter extracter;
  EXPECT_TRUE(extracter.GetFileList().empty());
  EXPECT_EQ(extracter.GetFile("a", nullptr), nullptr);
  // A failed Open leaves the object closed, so the next one may succeed. Opening again while open
  // is refused with -10 and keeps the current list.
  EXPECT_EQ(extracter.Open("missing.arc"), -1);
  EXPECT_EQ(extracter.Open("data.arc"), 0);
  EXPECT_EQ(extracter.Open("data.arc"), -10);
  EXPECT_EQ(extracter.GetFileList(), std::vector<std::string>{"a"});
}

// The packing tool and the game's loader agree, in every mode, on every byte.
TEST(VelmoraPack, RoundTripInEveryMode) {
  ScratchDir scratch;
  // 63 bytes is the longest name the tool is expected to pack, although the loader itself reads
  // 64.
  const std::string name63 = std::string(59, 'L') + ".dat";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"tree/graph_list.csv", "ID1,a.png\r\n"}, {"tree/img/a.png", AllBytes() + AllBytes()},
      {"tree/img/deeper/empty.txt", ""},        {"tree/sound/" + name63, std::string(100000, 'z')},
      {"tree/日本語.txt", "\x83\x7D\x95\x5C"},
  };
  for (const auto& [path, bytes] : files) scratch.Write(path, bytes);
  for (int mode : {0, 1, 2}) {
    const std::string arc = "out" + std::to_string(mode) + ".arc";
    const std::string command = test_paths::PackTool() + " pack --mode " + std::to_string(mode) +
                                " " + arc + " tree 2>pack.err";
    ASSERT_EQ(std::system(command.c_str()), 0) << scratch.Read("pack.err");
    std::ifstream in(arc, std::ios::binary);
    // The mode byte stays readable even in mode 2.
    EXPECT_EQ(in.get(), mode);
    trevok::ArchiveLoader loader(arc);
    ASSERT_EQ(loader.Init(), 0);
    EXPECT_EQ(loader.FileCount(), static_cast<int>(files.size()));
    for (const auto& [path, bytes] : files) {
      // The folders are dropped in packing, so entries are looked up by bare name and the names in
      // `files` must differ.
      const std::string name = fs::path(path).filename().string();
      EXPECT_EQ(Bytes(loader.GetFile(name)), bytes) << mode << " " << name;
    }
  }
  // Uses the mode 2 archive left by the loop, so listing has to descramble and inflate the table.
  const std::string list = test_paths::PackTool() + " list out2.arc >list.out";
  ASSERT_EQ(std::system(list.c_str()), 0);
  // Table order: names sorted byte by byte.
  EXPECT_EQ(scratch.Read("list.out"), name63 + "\na.png\nempty.txt\ngraph_list.csv\n日本語.txt\n");
}

// The two same.png files would collide once their folders are dropped. One run must report all
// three offending paths and leave no archive behind, even though fine.txt could be packed.
TEST(VelmoraPack, LongAndRepeatedNamesAreRefusedByName) {
  ScratchDir scratch;
  const std::string name64 = std::string(60, 'L') + ".dat";
  scratch.Write("tree/" + name64, "x");
  scratch.Write("tree/a/same.png", "1");
  scratch.Write("tree/b/same.png", "2");
  scratch.Write("tree/fine.txt", "ok");
  const std::string command = test_paths::PackTool() + " pack out.arc tree 2>pack.err";
  EXPECT_NE(std::system(command.c_str()), 0);
  const std::string err = scratch.Read("pack.err");
  EXPECT_NE(err.find("tree/" + name64), std::string::npos) << err;
  EXPECT_NE(err.find("tree/a/same.png"), std::string::npos) << err;
  EXPECT_NE(err.find("tree/b/same.png"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists("out.arc"));
}

TEST(VelmoraPack, ExtractNeverWritesOutsideItsFolder) {
  ScratchDir scratch;
  scratch.Write("hostile.arc", BuildArchive(2, {{"../escaped", Deflate("evil"), 4},
                                                {"sub/../../escaped2", Deflate("evil"), 4},
                                                {"..", Deflate("evil"), 4},
                                                {"link", Deflate("evil"), 4},
                                                {"fine.txt", Deflate("fine"), 4}}));
  fs::create_directories("out");
  scratch.Write("target.txt", "untouched");
  // The target is relative to the link's own folder, so out/link leads to target.txt beside `out`;
  // writing through it would change that file.
  fs::create_symlink("../target.txt", "out/link");
  const std::string command = test_paths::PackTool() + " extract hostile.arc out 2>extract.err";
  // The run reports failure, yet the entry with an ordinary name is still extracted.
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_EQ(scratch.Read("out/fine.txt"), "fine");
  EXPECT_FALSE(fs::exists("escaped"));
  EXPECT_FALSE(fs::exists("../escaped2"));
  EXPECT_EQ(scratch.Read("target.txt"), "untouched");
  EXPECT_NE(scratch.Read("extract.err").find("../escaped"), std::string::npos);
}

}  // namespace
