// Reading "message_text.txt": messages, speakers, and what a broken block or record does.
#include <iconv.h>

#include <filesystem>
#include <map>
#include <vector>

#include "kit/screen.h"
#include "message/message_window_manager.h"
#include "message_fixture.h"

namespace {

using message_test::MessageTest;

std::string ToCp932(const std::string& utf8) {
  iconv_t convert = iconv_open("CP932", "UTF-8");
  std::string in = utf8;
  // Twice the input is always enough: a CP932 character takes at most two bytes, and a UTF-8 one
  // at least one. "表" is 3 bytes, so 6 are set aside and 2 used.
  std::string out(utf8.size() * 2, '\0');
  char* in_ptr = in.data();
  char* out_ptr = out.data();
  size_t in_left = in.size();
  size_t out_left = out.size();
  // iconv moves both pointers and counts both remainders down as it goes, which is why it is given
  // a modifiable copy of the text and why the length can be worked out afterwards.
  const size_t converted = iconv(convert, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(convert);
  // An EXPECT, because the fatal ASSERT forms return without a value and cannot be used in a
  // function that returns a string.
  EXPECT_NE(converted, static_cast<size_t>(-1));
  // Cuts off the unused tail, which would otherwise reach the file as null bytes: for "表", 6 - 4
  // left = 2 bytes.
  out.resize(out.size() - out_left);
  return out;
}

// Kanji whose second byte in CP932 is a backslash (表, 能, 予, ソ) or a closing brace (図).
const std::string kMessageText = std::string(message_test::kSpeakers) +
                                 "message7{\n"
                                 "\t表示能力の予定,です;\n"
                                 "\t\\\\WaitKeyPush;\n"
                                 "\t@@図ソ;\n"
                                 "}\n"
                                 "message12{\n"
                                 "\t\\\\ChangeSpeaker=Navi;\n"
                                 "}\n";

using Messages = std::map<int, std::vector<std::string>>;

Messages ReadMessages(const MessageWindowManager& manager, std::initializer_list<int> numbers) {
  Messages messages;
  for (int number : numbers) {
    // An absent number gets no key, so comparing two of these maps also compares which messages
    // exist.
    if (auto lines = manager.GetMessageByID(number)) messages[number] = *lines;
  }
  return messages;
}

TEST_F(MessageTest, Utf8AndCp932FilesReadAlike) {
  ASSERT_EQ(Load(kMessageText), 0);
  const Messages from_utf8 = ReadMessages(*manager_, {7, 12});
  // The comma inside "表示能力の予定,です" separates values in the file, and the values are joined again
  // without it.
  EXPECT_EQ(from_utf8.at(7),
            (std::vector<std::string>{"表示能力の予定です", "\\\\WaitKeyPush", "@@図ソ"}));
  EXPECT_EQ(from_utf8.at(12), std::vector<std::string>{"\\\\ChangeSpeaker=Navi"});
  auto speaker = manager_->GetSpeaker("Navi");
  ASSERT_TRUE(speaker);
  EXPECT_EQ(speaker->name, "ナビ");

  // Load replaces the manager, so the first reading had to be copied into from_utf8 beforehand to
  // be compared here.
  ASSERT_EQ(Load(ToCp932(kMessageText)), 0);
  EXPECT_EQ(ReadMessages(*manager_, {7, 12}), from_utf8);
  ASSERT_TRUE(manager_->GetSpeaker("Navi"));
  EXPECT_EQ(manager_->GetSpeaker("Navi")->name, "ナビ");
}

TEST_F(MessageTest, SpeakerHasTheWholeSheetAndOneCellPerExpression) {
  ASSERT_EQ(Load(message_test::kSpeakers), 0);
  auto speaker = manager_->GetSpeaker("Navi");
  ASSERT_TRUE(speaker);
  // The file defines two expressions, normal and smile; the third is "original", the whole
  // 32-pixel sheet, which the loader adds itself.
  ASSERT_EQ(speaker->expressions.size(), 3u);
  int width = 0, height = 0;
  kit::screen::Size(speaker->expressions.at("original"), &width, &height);
  EXPECT_EQ(width, 32);
  kit::screen::Size(speaker->expressions.at("smile"), &width, &height);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  EXPECT_EQ(speaker->default_expression, speaker->expressions.at("normal"));
}

// The first six speakers each have one thing wrong, so each log line can be tied to one cause, and
// a zero width counts as no size at all. BadCell loses only its bad cells: "off" starts at 5 * 16
// = 80, beyond the 32-pixel sheet, and "short" lacks its second value, while "ok" covers pixels 16
// to 31.
TEST_F(MessageTest, BrokenSpeakersAndBlocksAreLoggedAndTheRestLoads) {
  const std::string text =
      "speakers{\n"
      "\tNoName{graphic{pass,Face;size,16,16;expression{a,0,0;}}}\n"
      "\tNoPass{name,A;graphic{size,16,16;expression{a,0,0;}}}\n"
      "\tNoSize{name,A;graphic{pass,Face;expression{a,0,0;}}}\n"
      "\tZeroSize{name,A;graphic{pass,Face;size,0,16;expression{a,0,0;}}}\n"
      "\tNoPicture{name,A;graphic{pass,Nothing;size,16,16;expression{a,0,0;}}}\n"
      "\tNoExpressions{name,A;graphic{pass,Face;size,16,16;}}\n"
      "\tBadCell{name,B;graphic{pass,Face;size,16,16;expression{off,5,0;short,1;ok,1,0;}}}\n"
      "}\n"
      "speakerMore{Second{name,C;graphic{pass,Face;size,16,16;expression{a,0,0;}}}}\n"
      "messageX{lost;}\n"
      "message3{kept;}\n";
  // Faulty speakers and an unusable message number are logged but do not make Init fail.
  ASSERT_EQ(Load(text), 0);
  const char* kIncomplete = "MessageWindowManager::LoadMessageFromFile:話者定義が不完全です。";
  for (const std::string& line : {
           std::string(kIncomplete) + "名前が定義されていません。(NoName)\n",
           std::string(kIncomplete) + "画像パスが定義されていません。(NoPass)\n",
           std::string(kIncomplete) + "画像サイズが定義されていません。(NoSize)\n",
           std::string(kIncomplete) + "画像サイズが定義されていません。(ZeroSize)\n",
           std::string(kIncomplete) + "画像の読み込みに失敗しました。(NoPicture,Nothing)\n",
           std::string(kIncomplete) + "表情定義が存在しません。(NoExpressions)\n",
           std::string(kIncomplete) + "表情画像の読み込みに失敗しました。(BadCell,5,0)\n",
           std::string("MessageWindowManager::LoadMessageFromFile:表情定義の値が足りません。"
                       "(BadCell,short)\n"),
           std::string("MessageWindowManager::LoadMessageFromFile "
                       "メッセージ番号が整数ではありません。(messageX)\n"),
       }) {
    EXPECT_TRUE(log_.Contains(line)) << line;
  }
  for (const char* missing :
       {"NoName", "NoPass", "NoSize", "ZeroSize", "NoPicture", "NoExpressions"}) {
    EXPECT_FALSE(manager_->GetSpeaker(missing)) << missing;
  }
  auto bad_cell = manager_->GetSpeaker("BadCell");
  ASSERT_TRUE(bad_cell);
  EXPECT_EQ(bad_cell->expressions.count("off"), 0u);
  EXPECT_EQ(bad_cell->default_expression, bad_cell->expressions.at("ok"));
  // This speaker comes from the block "speakerMore", so a speaker block need not be called exactly
  // "speakers".
  EXPECT_TRUE(manager_->GetSpeaker("Second"));
  ASSERT_TRUE(manager_->GetMessageByID(3));
  EXPECT_EQ(manager_->GetMessageByID(3)->front(), "kept");
}

// No window shows more than 4096 characters of a line: a longer text line is cut there when
// the file is read (whole characters), with a line naming it; commands are left whole.
TEST_F(MessageTest, TextLinesLongerThanAnyWindowAreCut) {
  // Shows that the limit counts characters, not bytes. 10000 pairs are 20000 characters in 40000
  // bytes; the 4096 kept are 2048 pairs, or 8192 bytes.
  std::string wide;
  for (int i = 0; i < 10000; ++i) wide += "あa";
  // Exactly at the limit, so it must be neither cut nor logged.
  const std::string fits(4096, 'x');
  const std::string command = "\\\\ReadText=2" + std::string(5000, '0');
  ASSERT_EQ(Load("message1{" + fits + ";" + wide + ";" + command + ";}\n"), 0);
  const auto lines = manager_->GetMessageByID(1);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 3u);
  EXPECT_EQ((*lines)[0], fits);
  std::string kept;
  for (int i = 0; i < 2048; ++i) kept += "あa";
  EXPECT_EQ((*lines)[1], kept);
  EXPECT_EQ((*lines)[2], command);
  EXPECT_TRUE(
      log_.Contains("MessageWindowManager::LoadMessageFromFile \"message_text.txt\"の"
                    "message1の2行目が長すぎます。(20000文字) 先頭の4096文字だけを使います。\n"))
      << log_.Text().substr(0, 2000);
  EXPECT_FALSE(log_.Contains("の1行目が長すぎます"));
}

TEST_F(MessageTest, AbsentMessageIsLoggedAndEmpty) {
  ASSERT_EQ(Load("message1{a;}\nmessage1{b;}\n"), 0);
  EXPECT_EQ(manager_->GetMessageByID(1)->front(), "a");  // the first of a number counts
  EXPECT_FALSE(manager_->GetMessageByID(2));
  EXPECT_TRUE(log_.Contains(
      "MessageWindowManager::GetMessageByID 存在しないメッセージ番号が指定されました。(2)\n"));
}

TEST_F(MessageTest, InitFailures) {
  struct Case {
    const char* settings;
    const char* message_text;  // null: no file
    int result;
    const char* log;
  };
  // The results tell the stages apart: -1 for a message file that is absent or has a surplus
  // brace, -2 for settings without an Init section, -3 for a size that is not a number. A size
  // that is merely absent is logged and Init still succeeds.
  const Case cases[] = {
      {message_test::kSettings, nullptr, -1,
       "MessageWindowManager::LoadMessageFromFile "
       "ファイルからのメッセージ読み込みに失敗しました。\n"},
      {message_test::kSettings, "message1{a;}}", -1,
       "MessageWindowManager::LoadMessageFromFile "
       "ファイルからのメッセージ読み込みに失敗しました。\n"},
      {"[System]\nFileMode=0\n", "message1{a;}", -2, "初期データのセクションが不足しています。("},
      {"[Init]\nDrawWidth=wide\nDrawHeight=240\n", "message1{a;}", -3,
       "描画サイズの取得に失敗しました。("},
      {"[Init]\nDrawHeight=240\n", "message1{a;}", 0, "初期データが不足しています。("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    dir_.Write("velmora.ini", c.settings);
    // The settings read by SetUp or the previous case are dropped first, so that a key this case
    // leaves out is not found among them.
    INILoader::Store().clear();
    InitDatas::LoadInitData();
    // Removing a file that is not there is no error, so this also works in the first case.
    std::filesystem::remove(dir_.path() / "resources/data/message_text.txt");
    log_.Clear();
    // Load always writes the message file, so the case without one builds its manager here and
    // takes the loaders away before Init.
    const int result = c.message_text ? Load(c.message_text) : [&] {
      manager_ = std::make_unique<MessageWindowManager>();
      FileLoadManager::GetInstance().RemoveAllLoaders();
      return manager_->Init();
    }();
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(log_.Contains(c.log));
    // The closing line must appear on failure and must be absent on success, even in the case
    // where a missing value was logged.
    EXPECT_EQ(log_.Contains("MessageWindowManagerの初期化に失敗しました。\n"), c.result != 0);
  }
}

}  // namespace
