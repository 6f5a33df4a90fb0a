#pragma once
// A PulseAudio daemon of the test's own with one null sink, reached through its own
// socket (PULSE_SERVER, which libVLC's PulseAudio output reads), and a recording of the
// sink's monitor in real time: what every player in the process makes audible, mixed,
// after each stream's volume. Its time axis is the recording's own (samples read / rate),
// so a level over a span of time does not depend on when the test looked.
//
//   NullSink sink;                       // skip the test when sink.failure() is not empty
//   sink.useForThisProcess();            // before the first player starts
//   sink.startRecording();
//   const qint64 t = sink.nowMs();  ...  sink.levelDb(t, t + 500);
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

class NullSink {
 public:
  static constexpr int kRate = 8000;  // mono, 16 bits: enough for a level

  NullSink();  // starts the daemon
  ~NullSink();
  NullSink(const NullSink&) = delete;
  NullSink& operator=(const NullSink&) = delete;

  QString failure() const { return failure_; }  // empty once it answers
  QString address() const;
  void useForThisProcess() const;  // sets PULSE_SERVER

  bool startRecording();
  // Reads what the recorder gave so far (the event loop also does it).
  void pump();
  qint64 nowMs();  // the recording's clock, after reading what is there
  // The RMS level between two points of the recording's clock, in dB against full
  // scale; -200 for digital silence.
  double levelDb(qint64 fromMs, qint64 toMs) const;
  // Waits on the event loop until the recording's clock passes `ms`.
  bool waitUntil(qint64 ms, int timeoutMs = 30000);
  // Levels of every `stepMs` window from `fromMs` to `toMs`, for messages.
  QString levels(qint64 fromMs, qint64 toMs, qint64 stepMs) const;

 private:
  QString socket() const;
  int pactl(const QStringList& arguments) const;

  QTemporaryDir dir_;
  QProcess daemon_;
  QProcess recorder_;
  QString failure_;
  std::vector<qint16> samples_;
  QByteArray partial_;  // an odd byte left over
};
