/*
 * Checks the HUD both by the values its player meters hold and by what it draws. A test loads
 * pictures through the fixture, builds a HUD, registers players and makes one of them current,
 * then reads the meter, the recorded draw calls or the pixels of the surface. After a player's hit
 * points or experience change, RefreshCurrent has to run before the meter is read, because the
 * meter keeps its last values in between. Draw also renews the list of rectangles that drawn()
 * reports, so that list belongs to the latest Draw.
 */
#include "game/information_area.h"

#include <map>
#include <memory>

#include "hud_fixture.h"
#include "kit/draw.h"
#include "kit/font.h"
#include "support/test_media.h"
#include "world/player.h"

namespace {

using hud_test::HudTest;

// A meter frame of 40 x 70, opaque but for two windows over rows 4 to 39: x 5 to 9 and 15 to 24.
std::string FrameWithWindows() {
  return MakePng(40, 70, [](int x, int y) -> uint32_t {
    const bool rows = y >= 4 && y <= 39;
    // Both column ranges include their ends, so the windows are 5 and 10 pixels wide and 36 high,
    // the sizes the window test expects.
    const bool clear = rows && ((x >= 5 && x <= 9) || (x >= 15 && x <= 24));
    return clear ? 0x00000000u : 0xFF808080u;
  });
}

std::shared_ptr<Player> MakePlayer(int max_hp) {
  return std::make_shared<Player>(max_hp, 60, "Player", 0.5, 5.0);
}

class Hud : public HudTest {
 protected:
  // The texts drawn, in order.
  std::vector<kit::test::DrawCall> Texts(InformationArea& hud) {
    std::vector<kit::test::DrawCall> texts;
    for (const auto& call : Record([&] { hud.Draw(); })) {
      if (call.kind == "text") texts.push_back(call);
    }
    return texts;
  }
};

TEST_F(Hud, ShownHighScoreNeverTrailsTheScore) {
  Load();
  struct Case {
    uint64_t score;
    const char* high;
  };
  // With 5000 stored, a score of 6000 pulls the shown high score up to 6000, while 4000 leaves it
  // at 5000. Each case builds its own HUD, so no score carries over.
  for (const Case& c : {Case{6000, "HIGH SCORE:6000"}, Case{4000, "HIGH SCORE:5000"}}) {
    InformationArea hud(kWidth, kHeight);
    ASSERT_EQ(hud.Init(5000), 0);
    hud.score = c.score;
    const auto texts = Texts(hud);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "SCORE:" + std::to_string(c.score));
    EXPECT_EQ(texts[0].args[0], 4);
    EXPECT_EQ(texts[0].args[1], 4);
    EXPECT_EQ(texts[1].text, c.high);
    // The text is right-aligned: its width is measured at the font size taken from the draw call
    // itself, and it must end 4 pixels short of the right edge.
    const int width = kit::font::Width(c.high, -1, static_cast<int>(texts[1].args[2]));
    EXPECT_EQ(texts[1].args[0], kWidth - width - 4);
    EXPECT_EQ(texts[1].color, 0xFFFFFF);
  }
}

TEST_F(Hud, PlayersAreRegisteredOnceAndTheCurrentOneIsDrawnLarge) {
  Load();
  InformationArea hud(kWidth, kHeight);
  hud.Init(0);
  auto first = MakePlayer(10);
  auto second = MakePlayer(20);
  ASSERT_EQ(hud.AddPlayer("Player", "NULL", first), 0);
  ASSERT_EQ(hud.AddPlayer("PlayerB", "PlayerBFaceIcon", second), 0);
  // The name is already taken, so the call is refused even though the icon and player differ from
  // the first registration, and the order below stays at two entries.
  EXPECT_EQ(hud.AddPlayer("Player", "PlayerBFaceIcon", second), -1);
  EXPECT_EQ(hud.Order(), (std::vector<std::string>{"Player", "PlayerB"}));
  // The first player registered gets the large meter before anyone is made current; later ones
  // start small.
  EXPECT_FALSE(hud.Meter("Player")->minor);
  EXPECT_TRUE(hud.Meter("PlayerB")->minor);
  EXPECT_EQ(hud.Meter("PlayerB")->x, 4);
  EXPECT_EQ(hud.Meter("PlayerB")->y, 150);
  EXPECT_EQ(hud.Meter("PlayerB")->hp_ratio(), 0) << "registered small: never refreshed";

  // An unknown name is refused with -1.
  EXPECT_EQ(hud.SetCurrentPlayer("Nobody"), -1);
  ASSERT_EQ(hud.SetCurrentPlayer("Player"), 0);
  // Making PlayerB current moves it to the front of the order and swaps the two sizes: its meter
  // goes from x 4 to x 16, and the former current one shrinks to x 4.
  ASSERT_EQ(hud.SetCurrentPlayer("PlayerB"), 0);
  EXPECT_EQ(hud.current_name(), "PlayerB");
  EXPECT_EQ(hud.Order(), (std::vector<std::string>{"PlayerB", "Player"}));
  const PlayerMeter& large = *hud.Meter("PlayerB");
  const PlayerMeter& small = *hud.Meter("Player");
  EXPECT_FALSE(large.minor);
  EXPECT_EQ(large.x, 16);
  EXPECT_EQ(large.y, 150);
  EXPECT_TRUE(small.minor);
  EXPECT_EQ(small.x, 4);
  EXPECT_EQ(small.y, 150);
  // 5 of 20 hit points gives 0.25, read through the reference taken before the refresh, so the
  // meter is updated in place.
  second->set_hp(5);
  hud.RefreshCurrent();
  EXPECT_DOUBLE_EQ(large.hp_ratio(), 0.25);
}

TEST_F(Hud, MeterFollowsHitPointsLevelAndProgressThroughTheLevel) {
  struct Case {
    int level, exp;
    double progress;
  };
  // The point reached counts as well, so progress is never 0 here. Levels 1, 2 and 3 span 600,
  // 1000 and 1400 points, which puts the start of level 3 at 1600: 1700 points give (1700 - 1600 +
  // 1) / 1400 = 101/1400.
  for (const Case& c : {Case{1, 0, 1.0 / 600}, Case{1, 599, 1.0}, Case{2, 600, 1.0 / 1000},
                        Case{3, 1700, 101.0 / 1400}}) {
    EXPECT_NEAR(PlayerMeter::LevelProgress(c.level, 200, c.exp), c.progress, 1e-12) << c.exp;
  }
  Load();
  InformationArea hud(kWidth, kHeight);
  auto player = MakePlayer(8);
  ASSERT_EQ(hud.AddPlayer("Player", "NULL", player), 0);
  ASSERT_EQ(hud.SetCurrentPlayer("Player"), 0);
  const PlayerMeter& meter = *hud.Meter("Player");
  EXPECT_DOUBLE_EQ(meter.hp_ratio(), 1.0);
  EXPECT_NEAR(meter.exp_ratio(), 1.0 / 600, 1e-12);
  EXPECT_EQ(meter.level(), 1);
  player->set_hp(2);
  player->AddExp(599);
  hud.RefreshCurrent();
  EXPECT_DOUBLE_EQ(meter.hp_ratio(), 0.25);
  EXPECT_NEAR(meter.exp_ratio(), 1.0, 1e-12);
  // The 600th point crosses into level 2, so progress falls from full to 1/1000.
  player->AddExp(1);
  hud.RefreshCurrent();
  EXPECT_EQ(meter.level(), 2);
  EXPECT_NEAR(meter.exp_ratio(), 1.0 / 1000, 1e-12);
  // A gone player leaves the last values standing.
  player.reset();
  hud.RefreshCurrent();
  EXPECT_EQ(meter.level(), 2);
}

TEST_F(Hud, MeterFrameWindowsAreFoundInThePicture) {
  Load({{"player_meter_frame.png", FrameWithWindows()}});
  InformationArea hud(kWidth, kHeight);
  auto player = MakePlayer(10);
  ASSERT_EQ(hud.AddPlayer("Player", "NULL", player), 0);
  ASSERT_EQ(hud.SetCurrentPlayer("Player"), 0);
  const PlayerMeter& meter = *hud.Meter("Player");
  EXPECT_EQ(meter.window1().x, 5);
  EXPECT_EQ(meter.window1().y, 4);
  EXPECT_EQ(meter.window1().width, 5);
  EXPECT_EQ(meter.window1().height, 36);
  EXPECT_EQ(meter.window2().x, 15);
  EXPECT_EQ(meter.window2().width, 10);
  EXPECT_EQ(meter.window2().height, 36);
  // The gauge is centred at half the frame's width and 20 pixels above its bottom: 40 / 2 = 20 and
  // 70 - 20 = 50. The 30-pixel frame in the next test gives 10 by the same rule.
  EXPECT_EQ(meter.gauge_centre().x, 20);
  EXPECT_EQ(meter.gauge_centre().y, 50);

  // Half the hit points: the hit-point window is black above and green below.
  player->set_hp(5);
  hud.RefreshCurrent();
  kit::draw::ClearTarget();
  hud.Draw();
  surface_.Save("hud_meter_half");
  // The large meter stands at (16, 150), so frame positions are added to that. The second window
  // covers rows 4 to 39; at half, its colour changes after 18 rows, at row 22, and rows 8 and 25
  // lie well to either side.
  EXPECT_EQ(surface_.Rgb(16 + 20, 150 + 8), 0u);
  EXPECT_EQ(surface_.Rgb(16 + 20, 150 + 25), 0x00FF00u);
  EXPECT_EQ(surface_.Rgb(16 + 7, 150 + 25), 0u) << "the first window stays black";
}

TEST_F(Hud, OpaqueFrameGivesEmptyWindowsAndNoFrameNoMeter) {
  Load({{"player_meter_frame.png", MakeSolidPng(40, 30, 0xFF808080u)}});
  InformationArea hud(kWidth, kHeight);
  // A frame without clear pixels is still a valid picture: the meter is added and only its windows
  // are empty.
  ASSERT_EQ(hud.AddPlayer("Player", "NULL", MakePlayer(10)), 0);
  const PlayerMeter& meter = *hud.Meter("Player");
  EXPECT_EQ(meter.window1().width, 0);
  EXPECT_EQ(meter.window2().height, 0);
  EXPECT_EQ(meter.gauge_centre().x, 20);
  EXPECT_EQ(meter.gauge_centre().y, 10);
}

TEST_F(Hud, MissingFramePictureAddsNoMeter) {
  // The list names the other two pictures but has no PlayerMeterFrame entry, so the lookup fails,
  // AddPlayer returns -2 and nothing is registered.
  Load({{"graph_list.csv", "RoundGauge,round_gauge.png\nEXPGaugeBoard,exp_gauge_board.png\n"}});
  InformationArea hud(kWidth, kHeight);
  EXPECT_EQ(hud.AddPlayer("Player", "NULL", MakePlayer(10)), -2);
  EXPECT_EQ(hud.Meter("Player"), nullptr);
  EXPECT_TRUE(hud.Order().empty());
  EXPECT_TRUE(log_.Contains(
      "GraphicManager::GetGraphHandle 存在しない画像が指定されました。(PlayerMeterFrame)"))
      << log_.Text();
}

}  // namespace

namespace {

// The texts drawn, each with where it stands.
std::map<std::string, std::pair<int, int>> TextPlaces(
    const std::vector<kit::test::DrawCall>& calls) {
  std::map<std::string, std::pair<int, int>> places;
  for (const auto& call : calls) {
    // Keyed by text, so a text drawn twice keeps only its last place; a count of 1 means drawn at
    // least once.
    if (call.kind == "text") places[call.text] = {int(call.args[0]), int(call.args[1])};
  }
  return places;
}

}  // namespace

// The meter writes out what its bars show, under its frame: the level, the hit points and the
// progress through the level; the top line steps down below a window opened at the top.
TEST_F(Hud, MeterIsLabelledAndTheTopLineGivesWayToTopWindows) {
  Load({{"player_meter_frame.png", FrameWithWindows()}});
  InformationArea hud(kWidth, kHeight);
  ASSERT_EQ(hud.Init(0), 0);
  auto player = MakePlayer(100);
  ASSERT_EQ(hud.AddPlayer("Player", "NULL", player), 0);
  ASSERT_EQ(hud.SetCurrentPlayer("Player"), 0);
  player->set_hp(80);
  player->AddExp(300);  // half way through level 1 (600 points)
  // 300 points give (300 + 1) / 600, about 50.2 percent, which the label shows as 50%.
  hud.RefreshCurrent();
  // The top line must follow to y 4, 30 and 100, while the meter's labels stay under the frame,
  // which ends at 150 + 70 = 220.
  for (int top : {0, 26, 96}) {
    SCOPED_TRACE(top);
    hud.set_top(top);
    const auto places = TextPlaces(Record([&] { hud.Draw(); }));
    ASSERT_EQ(places.count("SCORE:0"), 1u);
    EXPECT_EQ(places.at("SCORE:0").second, top + 4);
    EXPECT_EQ(places.at("HIGH SCORE:0").second, top + 4);
    for (const char* label : {"Lv 1", "HP 80/100", "EXP 50%"}) {
      ASSERT_EQ(places.count(label), 1u) << label;
      EXPECT_GE(places.at(label).second, 150 + 70) << label << " is under the 70-pixel frame";
      EXPECT_EQ(places.at(label).first, 16) << label;
    }
    // Every piece drawn is within what the HUD reports, and nothing reaches above the top.
    for (const ScreenRect& part : hud.drawn()) EXPECT_GE(part.y, top);
  }
}

// A boss's gauge shows its health while it is on the field and goes with it.
TEST_F(Hud, BossGaugeFollowsTheBossAndGoesWithIt) {
  Load();
  InformationArea hud(kWidth, kHeight);
  ASSERT_EQ(hud.Init(0), 0);
  auto boxes = [&] {
    std::vector<kit::test::DrawCall> filled;
    for (const auto& call : Record([&] { hud.Draw(); })) {
      // The gauge's filled part is picked out by its colour, so other boxes do not count.
      if (call.kind == "box" && call.color == 0xFF3C1E) filled.push_back(call);
    }
    return filled;
  };
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(hud.boss_shown());
  hud.SetBoss(300, 1200);
  const auto quarter = boxes();
  ASSERT_EQ(quarter.size(), 1u);
  // 300 of 1200 is a quarter, and 320 / 4 = 80; the box's arguments 0 and 2 are its left and right
  // edges.
  EXPECT_EQ(quarter[0].args[2] - quarter[0].args[0], 80) << "a quarter of a 320-pixel gauge";
  EXPECT_EQ(TextPlaces(Record([&] { hud.Draw(); })).count("BOSS"), 1u);
  // A maximum of 0 takes the gauge away.
  hud.SetBoss(0, 0);
  EXPECT_TRUE(boxes().empty());
  // The two rectangles are the score and the high score; no player was registered, so there is no
  // meter. They come from the Draw that boxes() ran just above.
  EXPECT_EQ(hud.drawn().size(), 2u) << "the top line only";
}
