#include "resources/csv_data.h"

#include <gtest/gtest.h>

#include <string>

#include "base/log.h"

namespace {

int Read(CSVData& table, const std::string& bytes) {
  return ReadCSV(table, bytes.data(), bytes.size());
}

TEST(CSVReader, LinesAndFields) {
  const struct {
    std::string bytes;
    CSVData rows;
  } cases[] = {
      {"ID1,a.png\r\n\nID2,b.png", {{"ID1", "a.png"}, {"ID2", "b.png"}}},
      {"a, b,,c,", {{"a", " b", "", "c", ""}}},
      {"\n\r\n\r\r\nx\n\n\r\ny\n\r\n", {{"x"}, {"y"}}},  // blank lines anywhere vanish
      {"a,\"b,c\"", {{"a", "\"b", "c\""}}},              // quotes mean nothing
      {"a\rb", {{"ab"}}},                                // a stray carriage return goes
      {",", {{"", ""}}},
      {"\tx ,\ty", {{"\tx ", "\ty"}}},  // nothing is trimmed
      {"last line without end", {{"last line without end"}}},
      {"\xEF\xBB\xBFID,名前\n", {{"ID", "名前"}}},  // UTF-8 with a byte order mark
      {"\x83\x7D,\x95\x5C\r\n\x95\x5C\x83\x7D", {{"マ", "表"}, {"表マ"}}},  // CP932
  };
  for (const auto& c : cases) {
    CSVData table;
    EXPECT_EQ(Read(table, c.bytes), 0) << c.bytes;
    EXPECT_EQ(table, c.rows) << c.bytes;
  }
}

TEST(CSVReader, NoLinesIsAFailure) {
  // The data pointer of a std::string is not null even when it is empty, so the first case reaches
  // ReadCSV as a valid buffer of length 0, unlike the null buffer in the next test.
  for (const std::string bytes : {"", "\n", "\r\n\r\n", "\r"}) {
    logging::Capture log;
    CSVData table{{"old"}};
    EXPECT_EQ(Read(table, bytes), -1);
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(log.Contains("csvファイルの読み込みエラー。:行の抽出に失敗しました。\n"));
  }
}

TEST(CSVReader, MissingBufferLeavesTheTable) {
  logging::Capture log;
  CSVData table{{"kept"}};
  EXPECT_EQ(ReadCSV(table, nullptr, 5), -1);
  EXPECT_EQ(table, (CSVData{{"kept"}}));
  EXPECT_TRUE(log.Text().empty());
}

TEST(CSVReader, ReadingAgainReplacesTheRows) {
  CSVData table;
  ASSERT_EQ(Read(table, "a\nb\nc\n"), 0);
  ASSERT_EQ(Read(table, "d"), 0);
  EXPECT_EQ(table, (CSVData{{"d"}}));
}

// A row keeps the line it stands on, blank lines and stray carriage returns counted as the
// author's editor counts them, and the table keeps the file's name.
TEST(CSVReader, RowsKeepTheirLines) {
  CSVData table;
  const std::string bytes = "a\r\n\n\r\nb,c\rd\n\n\ne";
  ASSERT_EQ(ReadCSV(table, bytes.data(), bytes.size(), "list.csv"), 0);
  ASSERT_EQ(table, (CSVData{{"a"}, {"b", "cd"}, {"e"}}));
  EXPECT_EQ(table[0].line, 1);
  EXPECT_EQ(table[1].line, 4);
  EXPECT_EQ(table[2].line, 7);
  EXPECT_EQ(table.file, "list.csv");
}

}  // namespace
