/*
 * Feeds short texts to DataScript, from memory or from a scratch file, and compares the resulting
 * tree of named blocks and comma-separated statements with literal values. FromMemory is the usual
 * way in: it loads a text and hands back the new root, so one DataScript serves several texts in
 * turn. The memory and file routes strip text differently and so have expectations of their own.
 * Depending on the call, failure shows as -1, an exception or a null block, and a load that throws
 * must leave the previous tree standing.
 */
#include "resources/data_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/log.h"
#include "support/scratch_dir.h"

namespace {

using Statements = std::vector<DataBlock::Statement>;

// Uses EXPECT because gtest's ASSERT macros return void and this function returns a value; after a
// failed load it still hands back whatever root the script holds.
std::shared_ptr<DataBlock> FromMemory(DataScript& script, const std::string& text) {
  EXPECT_EQ(script.LoadFromMemory(text.data(), text.size()), 0);
  return script.GetRoot();
}

TEST(DataScript, WorkedExamples) {
  DataScript script;
  auto root = FromMemory(script, "version{3;}");
  EXPECT_EQ(root->GetChild("version")->statements(), (Statements{{"3"}}));
  EXPECT_EQ(script.source(), "FromBynary");

  root = FromMemory(script, "a,b,,c;");
  EXPECT_EQ(root->statements(), (Statements{{"a", "b", "", "c"}}));
  EXPECT_TRUE(root->children().empty());

  // "interval,4" comes after frame has closed, so it belongs to anim again. The newlines and tabs
  // before it leave no trace in its first field.
  root = FromMemory(script, "anim{\n\tframe{\n\t\t0,0;\n\t\t1,0;\n\t}\n\tinterval,4;\n}\n");
  auto anim = root->GetChild("anim");
  EXPECT_EQ(anim->statements(), (Statements{{"interval", "4"}}));
  EXPECT_EQ(anim->GetChild("frame")->statements(), (Statements{{"0", "0"}, {"1", "0"}}));

  root = FromMemory(script, ";;x;trailing");  // empty statements count, the tail is dropped
  EXPECT_EQ(root->statements(), (Statements{{""}, {""}, {"x"}}));

  root = FromMemory(script, "");
  EXPECT_TRUE(root->statements().empty());
  EXPECT_TRUE(root->children().empty());
}

// A line comment runs to the end of the line or of the text, so the semicolon and braces in the
// note split nothing. The single slash in "a/b" is data.
TEST(DataScript, MemoryKeepsSpacesAndDropsLineComments) {
  DataScript script;
  auto root = FromMemory(script, "1, 2;// a note; with{braces}\r\na/b;//\nc;// last");
  EXPECT_EQ(root->statements(), (Statements{{"1", " 2"}, {"a/b"}, {"c"}}));
}

TEST(DataScript, FileDropsAllSpaceAndOneWordComments) {
  ScratchDir scratch;
  scratch.Write("a.das", "1, 2;\n// comment here\n//comment\nx{ y ; }\n");
  DataScript script;
  ASSERT_EQ(script.LoadFromFile("a.das"), 0);
  EXPECT_EQ(script.source(), "a.das");
  // "// comment here" leaves "//commenthere", which is a statement's start, not a comment.
  EXPECT_EQ(script.GetRoot()->statements(), (Statements{{"1", "2"}}));
  // The adjacent literals join to "//commentherex": no semicolon ended the left-over comment, so
  // it runs on into the x and becomes part of the block's name.
  ASSERT_NE(script.GetRoot()->FindChild("//commenthere"
                                        "x"),
            nullptr);
  EXPECT_EQ(script.GetRoot()
                ->FindChild("//commenthere"
                            "x")
                ->statements(),
            (Statements{{"y"}}));
}

TEST(DataScript, MissingFileIsAFailure) {
  ScratchDir scratch;
  logging::Capture log;
  DataScript script;
  EXPECT_EQ(script.LoadFromFile("absent.das"), -1);
  EXPECT_TRUE(log.Contains("(absent.das)"));
  EXPECT_EQ(script.source(), "");
}

TEST(DataScript, BraceErrorAndOpenBlock) {
  DataScript script;
  FromMemory(script, "keep{1;}");
  for (const std::string text : {"x;}", "a{b;}}", "}"}) {
    try {
      script.LoadFromMemory(text.data(), text.size());
      ADD_FAILURE() << text;
    } catch (const std::domain_error& e) {
      EXPECT_STREQ(e.what(), "DataScript::LoadDataBlock '{'と'}'の個数が一致しません。");
    }
    EXPECT_NE(script.GetRoot()->FindChild("keep"), nullptr);  // the old tree stays
  }
  // An open block is no error, unlike an extra closing brace. a is closed and kept; x never
  // closes, so it goes together with its finished child y, which is not moved up to the root.
  auto root = FromMemory(script, "a{1;}x{y{2;}");
  EXPECT_NE(root->FindChild("a"), nullptr);
  EXPECT_EQ(root->FindChild("x"), nullptr);
  EXPECT_EQ(root->FindChild("y"), nullptr);
}

// Parsing this text and releasing the tree at the end of the test must not take a nested call for
// each level, since 200000 of them could exhaust the stack.
TEST(DataScript, DeepNestingNeedsNoDeepStack) {
  const int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i) text += "b{";
  text += "v;";
  for (int i = 0; i < depth; ++i) text += "}";
  DataScript script;
  auto block = FromMemory(script, text);
  for (int i = 0; i < depth; ++i) block = block->GetChild("b");
  EXPECT_EQ(block->statements(), (Statements{{"v"}}));
}

TEST(DataScript, RepeatedChildNames) {
  DataScript script;
  auto root = FromMemory(script, "speaker{first;}other{o;}speaker{second;}");
  EXPECT_EQ(root->FindChild("speaker")->statements(), (Statements{{"first"}}));
  EXPECT_EQ(root->GetChild("speaker")->statements(), (Statements{{"first"}}));
  std::vector<std::string> names;
  script.GetChildNames(names);
  EXPECT_EQ(std::count(names.begin(), names.end(), "speaker"), 2);
  EXPECT_EQ(names.size(), 3u);

  Statements statements;
  EXPECT_EQ(script.GetStatements("other", statements), 0);
  EXPECT_EQ(statements, (Statements{{"o"}}));
  EXPECT_EQ(script.GetStatements("none", statements), -1);
  EXPECT_EQ(root->FindChild("none"), nullptr);
  // An absent name is reported in three ways: GetStatements returns -1, FindChild gives null, and
  // GetChild throws with the name in its message.
  try {
    root->GetChild("none");
    ADD_FAILURE();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Not exists ChildDataBlock: none");
  }
}

// Shift-JIS text whose second bytes are "}" (0x7D) and "\" (0x5C): decoded before parsing,
// they can no longer close a block or escape anything.
TEST(DataScript, ShiftJisTrailBytesAreNotDelimiters) {
  const std::string text =
      "name{\x83\x7D\x83\x8A\x83\x41;}say{\x95\x5C,\x83\x7D;}";  // マリア 表 マ
  DataScript script;
  auto root = FromMemory(script, text);
  EXPECT_EQ(root->GetChild("name")->statements(), (Statements{{"マリア"}}));
  EXPECT_EQ(root->GetChild("say")->statements(), (Statements{{"表", "マ"}}));

  // The file route has to decode before it splits, too; here the space after the comma also goes,
  // unlike in a load from memory.
  ScratchDir scratch;
  scratch.Write("sjis.das", "w{\r\n\t\x83\x7D, \x95\x5C;\r\n}\r\n");
  ASSERT_EQ(script.LoadFromFile("sjis.das"), 0);
  EXPECT_EQ(script.GetRoot()->GetChild("w")->statements(), (Statements{{"マ", "表"}}));
}

// An ID row maps its second field to the block named by its third: ganim gives blk. With only two
// fields the id is itself the block's name. An id with no row falls back to the block "NULL", but
// x has a row and no block, so it gives null.
TEST(DataScript, StandardStructure) {
  DataScript script;
  FromMemory(script,
             "property{DataScriptStandardDataStructure,x;ID,ganim,blk;ID,plain;ID,x,y,z;}"
             "blk{1;}plain{2;}NULL{3;}");
  EXPECT_TRUE(script.IsStandardDataStructure());
  EXPECT_EQ(script.GetStandardBlock("ganim")->statements(), (Statements{{"1"}}));
  EXPECT_EQ(script.GetStandardBlock("plain")->statements(), (Statements{{"2"}}));
  EXPECT_EQ(script.GetStandardBlock("x"), nullptr);  // four fields: the block is named "x"
  EXPECT_EQ(script.GetStandardBlock("unknown")->statements(), (Statements{{"3"}}));  // "NULL"

  FromMemory(script, "property{DataScriptStandardDataStructure;}");
  EXPECT_FALSE(script.IsStandardDataStructure());
  FromMemory(script, "blk{1;}");
  EXPECT_FALSE(script.IsStandardDataStructure());
  EXPECT_EQ(script.GetStandardBlock("blk"), nullptr);
}

// Every statement and block keeps the line it came from, however the text was stripped: the
// line of a statement's first character other than a space, of a block's opening brace.
TEST(DataScript, StatementsAndBlocksKeepTheirLines) {
  const std::string text =
      "//waves\r\n"
      "1{\r\n"
      "\t0,90;  // first\r\n"
      "\t30,\r\n"
      "\t 60;\r\n"
      "}\r\n"
      "\r\n"
      "2{5;}x{\r\n";
  DataScript script;
  ASSERT_EQ(script.LoadFromMemory(text.data(), text.size(), "waves.das"), 0);
  EXPECT_EQ(script.file(), "waves.das");
  auto wave = script.GetRoot()->GetChild("1");
  EXPECT_EQ(wave->line(), 2);
  ASSERT_EQ(wave->statements().size(), 2u);
  EXPECT_EQ(wave->statements()[0].line, 3);
  EXPECT_EQ(wave->statements()[1].line, 4) << "a statement over two lines starts on the first";
  EXPECT_EQ(script.GetRoot()->GetChild("2")->statements()[0].line, 8);
  EXPECT_EQ(script.unclosed_blocks(), (std::vector<int>{8})) << "x is dropped";

  ScratchDir scratch;
  scratch.Write("waves.das", text);
  ASSERT_EQ(script.LoadFromFile("waves.das"), 0);
  EXPECT_EQ(script.file(), "waves.das");
  // In a file "// first" is no comment: it starts the next statement, on line 3.
  wave = script.GetRoot()->GetChild("1");
  EXPECT_EQ(wave->line(), 2);
  EXPECT_EQ(wave->statements()[0].line, 3);
  EXPECT_EQ(wave->statements()[1].line, 3);
  EXPECT_EQ(script.unclosed_blocks(), (std::vector<int>{8}));
}

TEST(DataScript, AStrayBraceSaysWhereItStands) {
  const std::string text = "1{0;}\n\n2{1;}}\n";
  DataScript script;
  try {
    script.LoadFromMemory(text.data(), text.size());
    ADD_FAILURE();
  } catch (const DataScript::BraceError& e) {
    EXPECT_EQ(e.line(), 3);
  }
}

}  // namespace
