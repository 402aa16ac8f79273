// Small media files made in memory for tests.
#pragma once

#include <string>

// A mono 16-bit WAV file of a sine tone.
std::string MakeToneWav(int sample_rate, int milliseconds, double frequency_hz = 440.0);
