#include "app/scenes/screen_manager.h"

#include <boost/lexical_cast.hpp>
#include <stdexcept>

#include "base/log.h"
#include "game/camera2d.h"
#include "kit/draw.h"
#include "kit/screen.h"
#include "resources/accessibility.h"
#include "resources/init_datas.h"

namespace {

// Only pixels that are not black at all take part in the glow.
constexpr int kGlowBrightLevel = 1;
constexpr int kGlowScaleDown = 2;
constexpr int kGlowBlurWidth = 16;
constexpr int kGlowBlurStrength = 100;
// The blurred light is added this many times: strong enough that bright shapes burn white.
constexpr int kGlowCopies = 5;

}  // namespace

ScreenManager& ScreenManager::GetInstance() {
  static ScreenManager instance;
  return instance;
}

ScreenManager::ScreenManager(const Camera2D* camera) : camera_(camera) {
  Log("ScreenManagerのインスタンスが作成されました。\n");
}

ScreenManager::~ScreenManager() { Log("ScreenManagerのインスタンスが破棄されました。\n"); }

int ScreenManager::Init() {
  try {
    const IniSection init = InitDatas::GetSection("Init");
    width_ = InitDatas::ToInt(InitDatas::Lookup(init, "DrawWidth"));
    height_ = InitDatas::ToInt(InitDatas::Lookup(init, "DrawHeight"));
  } catch (const InitDatas::init_datas_error& e) {
    Log("ScreenManager::Init 初期データのセクション[Init]が不足しています。(%s)\n", e.what());
    return -1;
  } catch (const std::out_of_range& e) {
    Log("ScreenManager::Init 初期データのセクション[DrawWidth or "
        "DrawHeight]が不足しています。(%s)\n",
        e.what());
    return -2;
  } catch (const boost::bad_lexical_cast& e) {
    Log("ScreenManager::Init 初期データの値[DrawWidth or DrawHeight]が不正です。(%s)\n", e.what());
    return -3;
  }
  const int base = kit::screen::NewScreen(width_, height_, false);
  if (base < 0) {
    Log("ScreenManager::Init スクリーンの作成に失敗しました。(%d,%d)\n", width_, height_);
    return -4;
  }
  screens_.push_back(base);
  Log("ScreenManagerが初期化されました。\n");
  return 0;
}

int ScreenManager::ChangeScreenBufferNum(int count) {
  if (count < 1) return -1;
  while (ScreenCount() != count) {
    if (ScreenCount() < count) {
      const int screen = kit::screen::NewScreen(width_, height_, true);
      if (screen < 0) {
        Log("ScreenManager::ChangeScreenBufferNum スクリーンの作成に失敗しました。(%d,%d)\n",
            width_, height_);
        return -2;
      }
      screens_.push_back(screen);
    } else {
      kit::screen::Free(screens_.back());
      screens_.pop_back();
    }
  }
  Log("ScreenManager::ChangeScreenBufferNum スクシーンバッファサイズを変更しました。%d\n", count);
  return 0;
}

int ScreenManager::PushScreen() {
  ++current_;
  if (current_ >= ScreenCount() && ChangeScreenBufferNum(ScreenCount() + 1) < 0) return -1;
  const int screen = screens_[current_];
  if (kit::draw::SetTarget(screen) != 0) {
    Log("ScreenManager::PushScreen 描画対象画面の設定に失敗しました。%d\n", screen);
    return -2;
  }
  kit::draw::ClearTarget();
  ApplyCamera();
  return 0;
}

int ScreenManager::KeepScreen() {
  if (current_ + 1 >= ScreenCount()) return -1;
  ++current_;
  if (kit::draw::SetTarget(screens_[current_]) != 0) return -1;
  ApplyCamera();
  return 0;
}

// A new draw target starts with a plain view, so the camera is set again.
void ScreenManager::ApplyCamera() const {
  (camera_ != nullptr ? *camera_ : Camera2D::GetInstance()).Apply();
}

bool ScreenManager::PrepareGlowScreens(int width, int height) {
  if (glow_half_ >= 0 && width == glow_width_ && height == glow_height_) return true;
  FreeGlowScreens();
  glow_half_ = kit::screen::NewScreen(width / kGlowScaleDown, height / kGlowScaleDown, false);
  glow_blurred_ = kit::screen::NewScreen(width / kGlowScaleDown, height / kGlowScaleDown, false);
  glow_width_ = width;
  glow_height_ = height;
  return glow_half_ >= 0 && glow_blurred_ >= 0;
}

void ScreenManager::FreeGlowScreens() {
  for (int* screen : {&glow_half_, &glow_blurred_}) {
    if (*screen >= 0) kit::screen::Free(*screen);
    *screen = -1;
  }
}

namespace {

// Half strength rounds up: three copies of five.
int GlowCopies() {
  switch (Accessibility::Current().glow) {
    case Accessibility::kGlowHalf:
      return (kGlowCopies + 1) / 2;
    case Accessibility::kGlowOff:
      return 0;
    default:
      return kGlowCopies;
  }
}

}  // namespace

int ScreenManager::ApplyGlow() {
  if (current_ < 0 || current_ >= ScreenCount()) return -1;
  if (frame_unseen_) return 0;
  if (GlowCopies() == 0) {
    kit::draw::SetBlend(kit::draw::kBlendNone, 255);
    return 0;
  }
  const int screen = screens_[current_];
  int width = 0;
  int height = 0;
  kit::screen::Size(screen, &width, &height);
  if (PrepareGlowScreens(width, height)) {
    // While the screen is not the draw target the filters keep its pixels on the CPU: it is
    // read from the renderer once and sent back once, when it becomes the target again.
    kit::draw::SetTarget(kit::kBackBuffer);
    // The bright part is taken and halved in one pass, without a full-size picture of it.
    kit::screen::BrightClipDownscale(screen, glow_half_, kGlowBrightLevel, kit::draw::Rgb(0, 0, 0),
                                     255, kGlowScaleDown);
    kit::screen::GaussBlur(glow_half_, glow_blurred_, kGlowBlurWidth, kGlowBlurStrength);
    // The copies are added in one pass, the same as that many additive bilinear draws.
    kit::screen::AddStretched(glow_blurred_, screen, GlowCopies());
    kit::draw::SetTarget(screen);
    ApplyCamera();
  }
  kit::draw::SetBlend(kit::draw::kBlendNone, 255);
  return 0;
}

void ScreenManager::DrawScreens() {
  if (screens_.empty()) {
    current_ = -1;
    return;
  }
  if (current_ >= 0) kit::draw::SetTarget(screens_[0]);
  for (int i = 1; i <= current_ && i < ScreenCount(); ++i) {
    kit::draw::Picture(0, 0, screens_[i], true);
  }
  current_ = -1;
  kit::draw::SetTarget(kit::kBackBuffer);
  kit::draw::Picture(0, 0, screens_[0], false);
}

void ScreenManager::ReleaseScreens() {
  kit::draw::SetTarget(kit::kBackBuffer);
  for (int screen : screens_) kit::screen::Free(screen);
  screens_.clear();
  FreeGlowScreens();
  current_ = -1;
}
