// Small media files made in memory for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A PNG file (RGBA) whose pixel (x, y) is pixel(x, y) as 0xAARRGGBB.
std::string MakePng(int width, int height, const std::function<uint32_t(int, int)>& pixel);
// A PNG of one colour.
std::string MakeSolidPng(int width, int height, uint32_t argb);

// A mono 16-bit WAV file of a sine tone.
std::string MakeToneWav(int sample_rate, int milliseconds, double frequency_hz = 440.0);
