// A look at the four kinds of message window with the game's own faces and band picture:
// one PNG each under the build tree's tests/pictures folder, each checked where it matters.
#include <filesystem>

#include "kit/draw.h"
#include "kit/text_entry.h"
#include "message/select_window.h"
#include "message/text_window.h"
#include "message_fixture.h"
#include "support/kit_surface.h"
#include "support/test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(test_paths::SourceDir()) / "resources" / "data";

// These must match the DrawWidth and DrawHeight written in SetUp, because the checks work out
// window positions from them.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

constexpr const char* kMessageText =
    "speakers{\n"
    "\tNavi{\n"
    "\t\tname,ナビ;\n"
    "\t\tgraphic{pass,NaviFace;size,96,96;expression{normal,0,0;smile,1,0;worry,2,0;alert,3,0;}}\n"
    "\t}\n"
    "}\n"
    "message1{\n"
    "\t\\\\ChangeSpeaker=Navi;\n"
    "\t\\\\ChangeExpression=worry;\n"
    "\t惑星の裏側に敵の反応があります。;\n"
    "\t着地される前に撃ち落としてください！;\n"
    "\t\\\\WaitKeyPush;\n"
    "}\n"
    "message2{\n"
    "\t\\\\ChangeSpeaker=Navi;\n"
    "\t\\\\ChangeExpression=smile;\n"
    "\tもう一度挑戦しますか？;\n"
    "\t\\\\SelectWindow=3&0;\n"
    "\t\\\\WaitKeyPush;\n"
    "}\n"
    "message3{\n"
    "\tはい、続けます;\n"
    "\t\\\\SetVariable=Cont&1;\n"
    "\tいいえ;\n"
    "\t\\\\SetVariable=Cont&0;\n"
    "\tタイトルへ戻る;\n"
    "}\n"
    "message4{\n"
    "\tパイロットの名前を入力してください;\n"
    "}\n";

// SetUp and TearDown replace those of the base class without calling them: the window is not
// started or stopped here, and drawing goes to surface_, which exists before SetUp runs.
class MessagePictures : public message_test::MessageTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(surface_.ok());
    dir_.Write("velmora.ini", "[Init]\nDrawWidth = 640\nDrawHeight = 360\n");
    dir_.Write("overrides/message_text.txt", kMessageText);
    InitDatas::LoadInitData();
    auto& files = FileLoadManager::GetInstance();
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>(kDataDir.string()));
    files.AddLoader(std::make_unique<trevok::NormalFolderLoader>("overrides"));
    ASSERT_EQ(files.Init(), 0);
    files.LoadAllFile();
    ASSERT_EQ(GraphicManager::GetInstance().Init(), 0);
    SoundManager::GetInstance().Init();
    manager_ = std::make_unique<MessageWindowManager>();
    ASSERT_EQ(manager_->Init(), 0);
  }
  void TearDown() override {
    manager_.reset();
    FileLoadManager::GetInstance().RemoveAllLoaders();
  }

  // A night sky with a planet's rim, so that the windows are seen over something.
  void Backdrop() {
    kit::draw::Box(0, 0, kWidth, kHeight, kit::draw::Rgb(18, 24, 52), true);
    // The centre lies at y 780 with radius 560, so the rim peaks at y 220, below the stars, which
    // start above y 200.
    kit::draw::Circle(kWidth / 2, kHeight + 420, 560, kit::draw::Rgb(60, 120, 200), true);
    for (int i = 0; i < 40; ++i) {
      kit::draw::Box((i * 97) % kWidth, (i * 53) % 200, (i * 97) % kWidth + 2, (i * 53) % 200 + 2,
                     kit::draw::Rgb(230, 230, 255), true);
    }
  }
  // Draws the windows as they stand without advancing them, so a test runs its frames first. The
  // backdrop covers whatever was drawn before.
  void Shoot(const std::string& name) {
    Backdrop();
    manager_->DrawWindows();
    surface_.Save(name);
    surface_.Read();
  }
  // How many pixels of the rectangle differ from white and from the frame's black.
  int Coloured(int x1, int y1, int x2, int y2) {
    const auto& pixels = surface_.Read();
    int count = 0;
    for (int y = y1; y < y2; ++y) {
      for (int x = x1; x < x2; ++x) {
        const uint32_t rgb = pixels.At(x, y) & 0xFFFFFF;
        const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        // The gap between the strongest and weakest channel measures colour, so white, black and
        // greys count as none. The sky (18, 24, 52) has a gap of 34 and is not counted, while the
        // planet (60, 120, 200) has 140 and is.
        if (std::max({r, g, b}) - std::min({r, g, b}) > 40) ++count;
      }
    }
    return count;
  }
  int Dark(int x1, int y1, int x2, int y2) {
    const auto& pixels = surface_.Read();
    int count = 0;
    for (int y = y1; y < y2; ++y) {
      // The colour is compared as one number, so the red byte weighs most. The sky, 0x121834,
      // counts as dark too, so the rectangle must lie within a window's light area for the count
      // to mean text.
      for (int x = x1; x < x2; ++x) count += (pixels.At(x, y) & 0xFFFFFF) < 0x404040;
    }
    return count;
  }

  KitSurface surface_{kWidth, kHeight};
};

TEST_F(MessagePictures, TalkWindowWithAFaceHalfWayThroughTyping) {
  manager_->CreateTextWindow(1, MessageWindowManager::kBottom);
  auto talk = std::dynamic_pointer_cast<TextWindow>(Window(manager_->talk_window_id()));
  // Enough frames for the second line to have begun but not finished; the three assertions below
  // make sure of it before the picture is judged.
  Frames(32);
  ASSERT_TRUE(talk);
  ASSERT_EQ(talk->shown_lines().size(), 2u);
  ASSERT_FALSE(talk->waiting_for_key());
  Shoot("message_talk_typing");
  const int top = kHeight - 96;
  EXPECT_GT(Coloured(5, top + 5, 77, top + 77), 500) << "the face fills its area";
  EXPECT_GT(Dark(93, top + 5, 400, top + 37), 200) << "two lines of text";
  EXPECT_EQ(Dark(500, top + 21, 630, top + 37), 0) << "the second line is still being typed";
  EXPECT_GT(Dark(5, top + 78, 40, top + 92), 10) << "the speaker's name under the face";
}

TEST_F(MessagePictures, SelectWindowWithItsCursor) {
  manager_->CreateTextWindow(2, MessageWindowManager::kBottom);
  auto talk = Window(manager_->talk_window_id());
  Frames(20);
  auto select = std::dynamic_pointer_cast<SelectWindow>(Window(talk->child_id()));
  ASSERT_TRUE(select);
  // One press of Down moves the cursor from the first choice to the second. Rows are 16 pixels
  // high below a 5-pixel margin, so the cursor is sought at y + 21 and the row under it must be
  // empty.
  Frame(MessageWindowManager::kDownKey);
  Shoot("message_select");
  const int cursor_top = select->y() + 5 + 16;
  EXPECT_GT(Dark(select->x() + 5, cursor_top, select->x() + 20, cursor_top + 16), 5);
  EXPECT_EQ(Dark(select->x() + 5, cursor_top + 16, select->x() + 20, cursor_top + 32), 0);
}

TEST_F(MessagePictures, TheThreeSingleLineLooks) {
  manager_->CreateSingleLineWindow("WAVE 3 接近中", 0, MessageWindowManager::kTop, 0);
  manager_->CreateSingleLineWindow("惑星の地殻が危険な状態です", 0, MessageWindowManager::kCenter,
                                   1);
  manager_->CreateSingleLineWindow("敵の増援を確認", 0, MessageWindowManager::kBottom, 2);
  Frame();
  Shoot("message_single_line_looks");
  const auto& pixels = surface_.Read();
  // The caption is 26 pixels high, so in a height of 360 it starts at 167 and its middle is at
  // 180. The one at the bottom has its middle 13 pixels above the edge.
  const int centre = (kHeight - 26) / 2 + 13;
  EXPECT_GT(pixels.At(20, centre) & 0xFF, 0xC0u) << "the light band";
  // The planet behind this point has a blue of 200, or 0xC8, so a value under 0x80 shows that the
  // band darkens it.
  EXPECT_LT(pixels.At(20, kHeight - 13) & 0xFF, 0x80u) << "the dark band over the planet";
  EXPECT_GT(Dark(5, 5, 200, 21), 20) << "the framed caption's text";
}

TEST_F(MessagePictures, InputWindow) {
  const int id =
      manager_->CreateWindow(MessageWindowManager::kInputWindow, 4, -1, 160, 140, 320, 48);
  ASSERT_GE(id, 0);
  Frame();
  kit::test::TypeText("ベルモラ");
  // Composed text is added after the typed text and no frame runs in between, so the picture shows
  // the entry as it stands at that moment.
  kit::test::ComposeText("ごう");
  Shoot("message_input");
  EXPECT_GT(Dark(165, 145, 400, 161), 50) << "the prompt";
  EXPECT_GT(Dark(166, 162, 324, 176), 30) << "the typed text in its box";
}

}  // namespace
