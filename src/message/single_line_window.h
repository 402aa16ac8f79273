// A one-line caption (a place name, a warning) that closes itself after its time is up.
#pragma once

#include <string>

#include "message/message_window.h"

class SingleLineWindow : public MessageWindow {
 public:
  static constexpr int kHeight = 26;
  // The framed look's text starts this far in; a caption must keep as far from the other side.
  static constexpr int kTextLeft = 5;
  static constexpr int kDefaultLifetime = 120;
  enum Look : int {
    kFramed = 0,      // a plain window
    kWhiteBand = 1,   // black text on a light band
    kShadowBand = 2,  // white text on a band that darkens what is behind
  };

  using MessageWindow::MessageWindow;

  int Init(LinesPtr lines, int x, int y, int width, int height) override;
  void Update() override;
  void Draw() override;
  int NotifyClosed() override;

  void SetLifetime(int frames) { lifetime_ = frames; }
  void SetLook(int look) { look_ = look; }
  const std::string& text() const { return text_; }
  int lifetime() const { return lifetime_; }
  int age() const { return age_; }

 private:
  void DrawBand(int blend_mode, int blend_param, int text_color) const;

  std::string text_;
  int age_ = 0;
  int lifetime_ = kDefaultLifetime;
  int band_ = -1;
  int look_ = kFramed;
};
