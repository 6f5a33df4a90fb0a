#pragma once
// Loudness and the player's volume. libVLC turns the player's volume v (0..100) into an
// amplitude of (v/100)^3: its software volume cubes the factor, and PulseAudio reads a
// stream's volume on its cubic scale. A change of the volume by a ratio r therefore
// changes the level by 60*log10(r) dB, and a fade that is even in loudness is an even
// fall of log(v), not of v. Pure functions; any thread.
namespace loudness {

// Fades run over this range: from the level at the start to 60 dB below it, where the
// sound is gone for a listener; a fade-out then stops, a fade-in starts from silence.
inline constexpr double kRangeDb = 60.0;

// The level of a volume against full volume, in dB; minus infinity at 0.
double levelDb(int volume);
// The volume nearest to a level in dB, 0..100.
int volumeAtDb(double db);

// Down from `from`, evenly in dB: `from` at progress 0, 60 dB below it at 1.
int fadeOutVolume(int from, double progress);
// Up to `to`: silent at progress 0, then from 60 dB below `to` evenly in dB to `to` at 1.
int fadeInVolume(int to, double progress);

}  // namespace loudness
