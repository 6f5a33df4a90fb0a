/*
 * Parses a RIFF WAV file and runs a Goertzel filter on its first channel to measure how much of
 * the energy lies at one frequency. measure() returns zeros for files that are unreadable, too
 * short or in a format it does not read. It sets seconds once the samples decode, and share and
 * rms only when enough audio remains after the skip.
 */
#include "support/WavTone.h"

#include <QFile>
#include <QtEndian>

#include <cmath>
#include <vector>

WavTone WavTone::measure(const QString& path, double frequency, double skipSeconds) {
  WavTone result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return result;
  const QByteArray wav = file.readAll();
  // 44 bytes is the smallest header with a fmt and a data chunk; chunks are walked from offset 12,
  // after "RIFF", its size and the form tag, which is not checked.
  if (wav.size() < 44 || !wav.startsWith("RIFF")) return result;
  int format = 0, channels = 0, rate = 0, bits = 0;
  qsizetype at = 12;
  QByteArray data;
  while (at + 8 <= wav.size()) {
    const QByteArray id = wav.mid(at, 4);
    // p points at the chunk's body; the chunk size is the four bytes just before it.
    const auto* p = reinterpret_cast<const uchar*>(wav.constData()) + at + 8;
    qsizetype size = qFromLittleEndian<quint32>(p - 4);
    if (id == "fmt ") {
      format = qFromLittleEndian<quint16>(p);
      channels = qFromLittleEndian<quint16>(p + 2);
      rate = int(qFromLittleEndian<quint32>(p + 4));
      // Bits per sample sits 14 bytes into the fmt body, after format, channels, rate, byte rate
      // and block align.
      bits = qFromLittleEndian<quint16>(p + 14);
    } else if (id == "data") {
      // The header is completed only when the output closes; until then take the rest.
      if (size == 0 || at + 8 + size > wav.size()) size = wav.size() - at - 8;
      data = wav.mid(at + 8, size);
    }
    // Chunks are padded to an even length: a 5-byte chunk advances 8+5+1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  // The format code is checked only for 32 bits: format 3 reads as float, and any other code as a
  // 32-bit integer.
  if (channels <= 0 || rate <= 0 || (bits != 16 && bits != 32)) return result;
  std::vector<double> samples;
  const int frameBytes = channels * bits / 8;
  // Only the first channel of each frame is taken: a 16-bit stereo frame is 4 bytes and gives one
  // sample, so seconds counts frames.
  for (qsizetype i = 0; i + frameBytes <= data.size(); i += frameBytes) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData()) + i;
    if (bits == 16)
      samples.push_back(qFromLittleEndian<qint16>(p) / 32768.0);
    else if (format == 3)
      samples.push_back(double(qFromLittleEndian<float>(p)));
    else
      samples.push_back(qFromLittleEndian<qint32>(p) / 2147483648.0);
  }
  result.seconds = double(samples.size()) / rate;
  const std::size_t skip = std::size_t(skipSeconds * rate);
  // Share and rms stay zero unless more than a tenth of a second remains after the skip: at 48000
  // Hz with a 0.3 s skip, that takes more than 14400+4800 = 19200 samples.
  if (samples.size() <= skip + std::size_t(rate / 10)) return result;
  // Goertzel: the energy at one frequency, against the total energy.
  const double w = 2 * M_PI * frequency / rate;
  const double coefficient = 2 * std::cos(w);
  double s1 = 0, s2 = 0, total = 0;
  const std::size_t n = samples.size() - skip;
  for (std::size_t i = skip; i < samples.size(); ++i) {
    const double s0 = samples[i] + coefficient * s1 - s2;
    s2 = s1;
    s1 = s0;
    total += samples[i] * samples[i];
  }
  // The squared magnitude of the Goertzel bin after the last sample.
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  // A full-scale sine gives an rms of about 0.707.
  result.rms = std::sqrt(total / double(n));
  // For a pure sine of amplitude A at the frequency, power is about (A·n/2)² and total is about
  // n·A²/2, so the ratio is about 1; min() clamps rounding above 1.
  result.share = total > 0 ? std::min(1.0, 2 * power / (double(n) * total)) : 0;
  return result;
}
