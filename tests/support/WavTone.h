#pragma once
// Reads the WAV file libVLC's "afile" audio output writes, and tells how much of
// its sound is one given frequency: the proof that a stream's tone came through.
#include <QString>

struct WavTone {
  double seconds = 0;  // length of the decoded audio
  double share = 0;    // share of the energy at the asked frequency, 0..1
  double rms = 0;      // loudness, 0..1 of full scale

  // Measures `frequency` in the 16-bit or float WAV at `path`, skipping `skipSeconds`.
  static WavTone measure(const QString& path, double frequency, double skipSeconds = 0.3);
};
