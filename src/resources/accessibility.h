// How calm the picture is drawn, for players who need less shake, fewer flashes or less glow.
// Only drawing reads these, never play: a run, and so every replay, is the same under any of
// them. The game's own look is the default.
#pragma once

struct Accessibility {
  enum Flashes : int { kFlashesNormal = 0, kFlashesReduced = 1, kFlashesOff = 2 };
  enum Glow : int { kGlowFull = 0, kGlowHalf = 1, kGlowOff = 2 };

  // How far the camera shakes, in percent of what the stage asks for.
  int shake_percent = 100;
  // The red alert's pulse, the hit flashes and the title's fast blink.
  int flashes = kFlashesNormal;
  int glow = kGlowFull;

  // Hit flashes and the alert at half strength when reduced.
  static constexpr int kReducedAlpha = 128;

  // The settings in force for the whole program.
  static Accessibility& Current();
};
