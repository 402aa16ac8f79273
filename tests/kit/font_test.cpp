#include "kit/font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/draw.h"
#include "kit/screen.h"
#include "kit/system.h"
#include "kit/testing.h"
#include "kit/window.h"
#include "support/kit_surface.h"

namespace {

using kit::draw::Rgb;
using kit::font::Draw;
using kit::font::Width;

constexpr int kTypeNormal = 0;
constexpr int kTypeEdged = 1;
constexpr int kTypeSmooth = 2;
constexpr int kTypeSmoothEdged = 3;

// What a string draws, alone on a black back buffer, as 0xRRGGBB per pixel of a w x h area at
// the top left.
std::vector<uint32_t> Drawn(KitSurface& surface, const char* text, kit::Handle font, int w, int h) {
  kit::draw::Box(0, 0, 1000, 1000, 0, true);
  Draw(0, 0, text, Rgb(255, 255, 255), font);
  const auto& pixels = surface.Read();
  std::vector<uint32_t> out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.push_back(pixels.At(x, y) & 0xFFFFFFu);
  }
  return out;
}

// The box around the pixels of the back buffer that are not `background`; false when none.
bool Ink(KitSurface& surface, uint32_t background, int* left, int* top, int* right, int* bottom) {
  const auto& pixels = surface.Read();
  *left = *top = 1 << 20;
  *right = *bottom = -1;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      if ((pixels.At(x, y) & 0xFFFFFFu) == background) continue;
      *left = std::min(*left, x);
      *right = std::max(*right, x);
      *top = std::min(*top, y);
      *bottom = std::max(*bottom, y);
    }
  }
  return *right >= 0;
}

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

TEST(KitFont, JapaneseGlyphsComeFromAFaceThatHasThem) {
  KitSurface surface(64, 64);
  ASSERT_TRUE(surface.ok());
  // A face not installed, a made-up one, the default, and a Latin-only face asked for by name:
  // each must draw real kanji, not the same empty box for both.
  for (const char* face : {"メイリオ", "NULL", "", "DejaVu Sans"}) {
    const kit::Handle font = kit::font::Open(face, 24, -1, kTypeSmooth);
    ASSERT_GE(font, 0) << face;
    const auto sun = Drawn(surface, "日", font, 32, 32);
    const auto book = Drawn(surface, "本", font, 32, 32);
    const auto ascii = Drawn(surface, "A", font, 32, 32);
    EXPECT_NE(sun, book) << face;
    EXPECT_NE(sun, ascii) << face;
    EXPECT_GT(Width("日本語", -1, font), Width("日", -1, font)) << face;
    EXPECT_EQ(kit::font::Close(font), 0);
  }
}

TEST(KitFont, AgencyFbIsACondensedFace) {
  const char* text = "WAVE 12 CLEAR";
  const kit::Handle agency = kit::font::Open("Agency FB", 32, 1, kTypeSmooth);
  const kit::Handle plain = kit::font::Open(nullptr, 32, 1, kTypeSmooth);
  ASSERT_GE(agency, 0);
  ASSERT_GE(plain, 0);
  EXPECT_GT(Width(text, -1, agency), 0);
  const kit::Handle latin = kit::font::Open("DejaVu Sans", 32, 1, kTypeSmooth);
  EXPECT_LT(Width(text, -1, agency), Width(text, -1, plain));
  EXPECT_LT(Width(text, -1, agency), Width(text, -1, latin) * 3 / 4);
  // Japanese in the condensed face still measures like real glyphs, from the Japanese face.
  EXPECT_GT(Width("日本", -1, agency), Width("日", -1, agency));
}

TEST(KitFont, EdgedTypesDrawTheirEdgeColourAroundTheGlyphs) {
  KitSurface surface(96, 48);
  ASSERT_TRUE(surface.ok());
  const uint32_t blue = 0x0000FF;
  const uint32_t red = 0xFF0000;
  for (const int type : {kTypeNormal, kTypeEdged, kTypeSmoothEdged, 19}) {
    const kit::Handle font = kit::font::Open("メイリオ", 24, -1, type, 2);
    ASSERT_GE(font, 0);
    kit::draw::Box(0, 0, 96, 48, blue, true);
    Draw(4, 4, "H", 0xFFFFFF, font, red);
    const auto& pixels = surface.Read();
    int whites = 0;
    int reds = 0;
    int first_white = -1;
    int first_red = -1;
    const int row = 4 + kit::font::Height(font) / 2;  // through the bar of the H
    for (int x = 0; x < pixels.width; ++x) {
      const uint32_t rgb = pixels.At(x, row) & 0xFFFFFFu;
      if (rgb == 0xFFFFFF && first_white < 0) first_white = x;
      if (rgb == red && first_red < 0) first_red = x;
    }
    for (uint32_t px : pixels.argb) {
      whites += (px & 0xFFFFFFu) == 0xFFFFFF;
      reds += (px & 0xFFFFFFu) == red;
    }
    EXPECT_GT(whites, 0) << "type " << type;
    if ((type & kTypeEdged) != 0) {
      EXPECT_GT(reds, whites / 4) << "type " << type;
      // The edge lies outside the glyph: it starts left of the stem.
      ASSERT_GE(first_red, 0) << "type " << type;
      EXPECT_LT(first_red, first_white) << "type " << type;
    } else {
      EXPECT_EQ(reds, 0) << "type " << type;
    }
  }
}

TEST(KitFont, TextObeysBrightnessAndBlending) {
  KitSurface surface(64, 64);
  ASSERT_TRUE(surface.ok());
  // An unsmoothed font covers its pixels fully, so glyph pixels show the drawing mix exactly.
  const kit::Handle font = kit::font::Open("メイリオ", 32, -1, kTypeNormal);
  ASSERT_GE(font, 0);
  int left, top, right, bottom;
  struct Case {
    int mode, param;
    int tint[3];
    uint32_t expected;  // white text over (0, 0, 200)
  };
  const Case cases[] = {
      {kit::draw::kBlendNone, 255, {255, 255, 255}, 0xFFFFFF},
      {kit::draw::kBlendNone, 255, {128, 255, 0}, 0x80FF00},
      {kit::draw::kBlendAlpha, 100, {255, 255, 255}, 0x6464DD},  // 100/255 of white over blue
      {kit::draw::kBlendAdd, 255, {0, 128, 0}, 0x0080C8},
      {kit::draw::kBlendSubtract, 255, {255, 255, 55}, 0x000091},
  };
  for (const Case& c : cases) {
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    kit::draw::SetBrightness(255, 255, 255);
    kit::draw::Box(0, 0, 64, 64, 0x0000C8, true);
    kit::draw::SetBlend(c.mode, c.param);
    kit::draw::SetBrightness(c.tint[0], c.tint[1], c.tint[2]);
    ASSERT_EQ(Draw(0, 0, "■", Rgb(255, 255, 255), font), 0);
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    kit::draw::SetBrightness(255, 255, 255);
    ASSERT_TRUE(Ink(surface, 0x0000C8, &left, &top, &right, &bottom)) << c.mode;
    const uint32_t got = surface.Rgb((left + right) / 2, (top + bottom) / 2);
    for (int shift : {16, 8, 0}) {
      EXPECT_NEAR(Channel(got, shift), Channel(c.expected, shift), 2)
          << "mode " << c.mode << " got " << std::hex << got;
    }
  }
}

TEST(KitFont, TextDrawsOntoScreensWithAlpha) {
  KitSurface surface(64, 64);
  ASSERT_TRUE(surface.ok());
  const kit::Handle font = kit::font::Open(nullptr, 32, -1, kTypeNormal);
  const kit::Handle screen = kit::screen::NewScreen(48, 48, true);
  ASSERT_GE(screen, 0);
  ASSERT_EQ(kit::draw::SetTarget(screen), 0);
  ASSERT_EQ(Draw(0, 0, "■", Rgb(255, 255, 255), font), 0);
  kit::draw::SetBlend(kit::draw::kBlendAlpha, 100);
  ASSERT_EQ(Draw(0, 24, "■", Rgb(255, 0, 0), font), 0);
  kit::screen::Pixels pixels;
  ASSERT_EQ(kit::screen::ReadPixels(screen, &pixels), 0);
  int opaque = 0;
  int translucent = 0;
  for (uint32_t px : pixels.argb) {
    if (px == 0xFFFFFFFFu) ++opaque;
    if ((px >> 24) >= 98 && (px >> 24) <= 102 && ((px >> 16) & 0xFF) > 0) ++translucent;
  }
  EXPECT_GT(opaque, 20);
  EXPECT_GT(translucent, 20);
  EXPECT_EQ(pixels.Alpha(47, 0), 0);  // untouched pixels stay transparent
}

TEST(KitFont, WidthsMatchWhatIsDrawnAndNeverSplitACharacter) {
  KitSurface surface(400, 64);
  ASSERT_TRUE(surface.ok());
  for (const int type : {kTypeNormal, kTypeEdged, kTypeSmooth, kTypeSmoothEdged, 19, 35}) {
    const kit::Handle font = kit::font::Open("メイリオ", 24, -1, type, 2);
    ASSERT_GE(font, 0);
    for (const char* text : {"Hello, World", "スコア 12345", "W", "日本語とLatin"}) {
      kit::draw::Box(0, 0, 400, 64, 0, true);
      ASSERT_EQ(Draw(10, 5, text, Rgb(255, 255, 255), font), 0);
      int left, top, right, bottom;
      ASSERT_TRUE(Ink(surface, 0, &left, &top, &right, &bottom));
      const int width = Width(text, -1, font);
      const int height = kit::font::Height(font);
      // The ink lies inside the measured box and fills most of it; descenders may reach a
      // little below the line.
      EXPECT_GE(left, 10) << text << " type " << type;
      EXPECT_LT(right, 10 + width) << text << " type " << type;
      EXPECT_GT(right, 10 + width - 24 / 3) << text << " type " << type;
      EXPECT_GE(top, 5) << text << " type " << type;
      EXPECT_LT(bottom, 5 + height + 24 / 4) << text << " type " << type;
      EXPECT_GT(bottom, 5 + height / 2) << text << " type " << type;
    }
  }
  const kit::Handle font = kit::font::Open("メイリオ", 16, -1, kTypeSmooth);
  const char* text = "日本語";  // three bytes a character
  EXPECT_EQ(Width(text, 0, font), 0);
  EXPECT_EQ(Width(text, 2, font), 0);
  EXPECT_EQ(Width(text, 4, font), Width("日", -1, font));
  EXPECT_EQ(Width(text, 6, font), Width("日本", -1, font));
  EXPECT_EQ(Width(text, 999, font), Width(text, -1, font));
  EXPECT_EQ(Width("ab\xE6", -1, font), Width("ab", -1, font));  // a character cut at the end
  EXPECT_GT(Width("a\xFF"
                  "b",
                  -1, font),
            Width("ab", -1, font));  // a stray byte still shows
  EXPECT_EQ(Width("", -1, font), 0);
  EXPECT_EQ(Width(nullptr, -1, font), -1);
  EXPECT_EQ(Width("a", -1, kit::kInvalidHandle), -1);
}

TEST(KitFont, RepeatedStringsAreRenderedOnceAndTheCacheStaysBounded) {
  KitSurface surface(64, 32);
  ASSERT_TRUE(surface.ok());
  const kit::Handle font = kit::font::Open("メイリオ", 16, -1, kTypeSmoothEdged);
  ASSERT_GE(font, 0);
  const int before = kit::test::TextRasterCount();
  for (int frame = 0; frame < 5; ++frame) {
    ASSERT_EQ(Draw(0, 0, "SCORE:100", Rgb(255, 255, 255), font), 0);
    kit::win::Present();
  }
  EXPECT_EQ(kit::test::TextRasterCount(), before + 1);
  // Another colour or edge colour is another picture; the edge given as -1 is the default.
  Draw(0, 0, "SCORE:100", Rgb(255, 0, 0), font);
  Draw(0, 0, "SCORE:100", Rgb(255, 255, 255), font, Rgb(0, 0, 255));
  Draw(0, 0, "SCORE:100", Rgb(255, 255, 255), font, kit::font::kDefaultEdgeColor);
  EXPECT_EQ(kit::test::TextRasterCount(), before + 3);
  // A score that changes every frame does not grow the cache without end.
  for (int score = 0; score < 2000; ++score) {
    Draw(0, 0, ("SCORE:" + std::to_string(score)).c_str(), Rgb(255, 255, 255), font);
  }
  EXPECT_LE(kit::test::TextCacheEntries(), 256);
  EXPECT_GT(kit::test::TextCacheEntries(), 0);
  // Closing a font drops its strings.
  ASSERT_EQ(kit::font::Close(font), 0);
  EXPECT_EQ(kit::test::TextCacheEntries(), 0);
}

TEST(KitFont, HandlesFollowTheLayerRules) {
  // Fonts can be made and measured before the layer runs; drawing needs it.
  const kit::Handle font = kit::font::Open("メイリオ", -1, -1, kTypeSmooth);
  ASSERT_GE(font, 0);
  EXPECT_EQ(kit::font::Size(font), kit::font::kDefaultSize);
  EXPECT_EQ(kit::font::Face(font), "メイリオ");
  EXPECT_GT(Width("abc", -1, font), 0);
  EXPECT_EQ(Draw(0, 0, "abc", 0, font), -1);

  const kit::Handle unnamed = kit::font::Open(nullptr, 12, 1, kTypeEdged);
  EXPECT_EQ(kit::font::Face(unnamed), kit::font::kDefaultFace);
  EXPECT_EQ(kit::font::Size(unnamed), 12);
  // A new font never reuses a closed font's handle.
  EXPECT_NE(unnamed, font);
  EXPECT_EQ(kit::font::Open("メイリオ", kit::font::kMaxSize + 1, -1, 0), kit::kInvalidHandle);
  EXPECT_EQ(kit::font::Open("メイリオ", 16, -1, kTypeEdged, kit::font::kMaxEdgeSize + 1),
            kit::kInvalidHandle);

  {
    KitSurface surface(64, 32);
    ASSERT_TRUE(surface.ok());
    kit::test::RecordDraws(true);
    EXPECT_EQ(Draw(3, 4, "abc", Rgb(1, 2, 3), font), 0);
    EXPECT_EQ(Draw(3, 4, "", Rgb(1, 2, 3), font), 0);
    EXPECT_EQ(Draw(3, 4, "abc", Rgb(1, 2, 3), kit::kInvalidHandle), -1);
    EXPECT_EQ(Draw(3, 4, nullptr, Rgb(1, 2, 3), font), -1);
    kit::test::RecordDraws(false);
    ASSERT_FALSE(kit::test::DrawCalls().empty());
    EXPECT_EQ(kit::test::DrawCalls().front().kind, "text");
    EXPECT_EQ(kit::test::DrawCalls().front().text, "abc");
    EXPECT_EQ(kit::test::DrawCalls().front().color, Rgb(1, 2, 3));
    // The default font draws, is measured and cannot be closed by a careless owner.
    const kit::Handle standard = kit::font::Default();
    ASSERT_GE(standard, 0);
    EXPECT_EQ(kit::font::Default(), standard);
    EXPECT_EQ(kit::font::Size(standard), kit::font::kDefaultSize);
    EXPECT_EQ(Draw(0, 0, "Default", Rgb(255, 255, 255), standard), 0);
    EXPECT_EQ(kit::font::Close(standard), -1);
  }
  // After the end: what static destructors do.
  EXPECT_EQ(Draw(0, 0, "abc", 0, font), -1);
  EXPECT_EQ(kit::font::Close(font), 0);
  EXPECT_EQ(kit::font::Close(font), -1);
  EXPECT_EQ(kit::font::Close(kit::kInvalidHandle), -1);
  EXPECT_EQ(kit::font::Size(font), -1);
  EXPECT_EQ(kit::font::Face(font), "");
  EXPECT_EQ(kit::font::Height(font), -1);
  EXPECT_EQ(kit::font::Close(unnamed), 0);
  // Fonts outlive a restart of the layer and draw again.
  const kit::Handle kept = kit::font::Open(nullptr, 16, -1, kTypeSmooth);
  for (int run = 0; run < 2; ++run) {
    KitSurface surface(64, 32);
    ASSERT_TRUE(surface.ok());
    EXPECT_EQ(Draw(0, 0, "again", Rgb(255, 255, 255), kept), 0);
  }
}

TEST(KitFont, PresentShowsTheDebugLogOverTheFrame) {
  KitSurface surface(160, 64);
  ASSERT_TRUE(surface.ok());
  int left, top, right, bottom;
  kit::draw::SetBlend(kit::draw::kBlendAlpha, 40);  // the game's state does not dim the log
  kit::win::Present();
  EXPECT_FALSE(Ink(surface, 0, &left, &top, &right, &bottom));
  kit::sys::DebugPrint("load: 100% done\nsecond line");
  kit::win::Present();
  ASSERT_TRUE(Ink(surface, 0, &left, &top, &right, &bottom));
  EXPECT_LT(top, 8);
  EXPECT_GT(bottom, kit::font::Height(kit::font::Default()));  // two lines
  int white = 0;
  for (uint32_t px : surface.Read().argb) white += (px & 0xFFFFFFu) == 0xFFFFFF;
  EXPECT_GT(white, 10);
  int mode = 0, param = 0;
  kit::draw::GetBlend(&mode, &param);
  EXPECT_EQ(mode, kit::draw::kBlendAlpha);
  EXPECT_EQ(param, 40);
  surface.Save("kit_debug_log");
}

TEST(KitFont, SamplePicture) {
  KitSurface surface(640, 480);
  ASSERT_TRUE(surface.ok());
  kit::draw::Box(0, 0, 640, 480, Rgb(48, 96, 150), true);
  int y = 6;
  for (const int type : {0, 1, 2, 3, 19, 35}) {
    const kit::Handle font = kit::font::Open("メイリオ", 24, -1, type);
    ASSERT_GE(font, 0);
    const std::string text = "type " + std::to_string(type) + ": 日本語のテキスト Latin text";
    ASSERT_EQ(Draw(8, y, text.c_str(), Rgb(255, 255, 255), font), 0);
    y += kit::font::Height(font) + 4;
  }
  const kit::Handle agency = kit::font::Open("Agency FB", 32, 1, kTypeSmooth);
  Draw(8, y, "Agency FB: WAVE 3 CLEAR 0123456789", Rgb(255, 255, 0), agency);
  y += kit::font::Height(agency) + 4;
  // The wave banner's look: black text with a white edge.
  const kit::Handle banner = kit::font::Open("Agency FB", 60, 3, 19);
  Draw(8, y, "LEVEL 12", Rgb(0, 0, 0), banner, Rgb(255, 255, 255));
  y += kit::font::Height(banner) + 4;
  const kit::Handle meter = kit::font::Open("NULL", 10, 1, 1, 1);
  Draw(8, y, "SCORE:12345  Lv  HIGH SCORE:99999", Rgb(255, 255, 255), meter);
  y += kit::font::Height(meter) + 6;
  kit::draw::SetBlend(kit::draw::kBlendAlpha, 100);
  Draw(8, y, "alpha 100: 半透明の文字", Rgb(255, 255, 255), kit::font::Default());
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  kit::draw::SetBrightness(255, 128, 128);
  Draw(320, y, "brightness: 明るさ", Rgb(255, 255, 255), kit::font::Default());
  kit::draw::SetBrightness(255, 255, 255);
  // Edges close up: a strip drawn on a screen and shown three times as large.
  const kit::Handle strip = kit::screen::NewScreen(210, 46, false);
  ASSERT_EQ(kit::draw::SetTarget(strip), 0);
  kit::draw::Box(0, 0, 210, 46, Rgb(48, 96, 150), true);
  Draw(2, 2, "日本 Ag", Rgb(255, 255, 255), kit::font::Open("メイリオ", 16, -1, 1, 1));
  Draw(70, 2, "日本 Ag", Rgb(255, 255, 255), kit::font::Open("メイリオ", 16, -1, 3, 1));
  Draw(138, 2, "日本 Ag", Rgb(255, 255, 255), kit::font::Open("メイリオ", 16, -1, 35, 2));
  Draw(2, 22, "LEVEL 12", Rgb(0, 0, 0), kit::font::Open("Agency FB", 20, 3, 19),
       Rgb(255, 255, 255));
  Draw(80, 22, "SCORE:9", Rgb(255, 255, 255), meter);
  kit::draw::SetTarget(kit::kBackBuffer);
  kit::draw::PictureStretched(0, 480 - 138, 630, 480, strip, false);
  kit::sys::DebugPrint("debug log: デバッグ表示");
  kit::win::Present();
  surface.Save("kit_font_sample");
}

}  // namespace
