/*
 * Runs ffmpeg and ffprobe as child processes and reads what they print. run() waits for the
 * program and hands back its exit code and both output streams; decodeErrors and seconds both
 * decode the file to ffmpeg's null output, one keeping the complaints printed at error level, the
 * other the last progress time at info level; packetOffsets reads ffprobe's packet positions from
 * standard output.
 */
#include "support/AudioCheck.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace audiocheck {

namespace {

struct Run {
  int code = -1;
  QByteArray out;
  QByteArray err;
};

// Blocks for up to 60 s; a program that does not finish in time or never starts leaves code -1 and
// both outputs empty.
Run run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  Run result;
  if (!process.waitForFinished(60000)) return result;
  // A crash counts as -1, the same as a timeout.
  result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput();
  result.err = process.readAllStandardError();
  return result;
}

}  // namespace

bool available() {
  return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty();
}

QString decodeErrors(const QString& path) {
  const Run r = run(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                     path, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
  // A failure with nothing on stderr still yields a non-empty text, such as "ffmpeg failed (-1)"
  // after a timeout, so the caller never takes it for a clean decode.
  if (r.code != 0 && r.err.isEmpty()) return QStringLiteral("ffmpeg failed (%1)").arg(r.code);
  return QString::fromUtf8(r.err).trimmed();
}

double seconds(const QString& path) {
  const Run r = run(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("info"), QStringLiteral("-i"),
                     path, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
  // The last progress line: "size=N/A time=00:00:07.99 bitrate=N/A speed=..."
  static const QRegularExpression time(QStringLiteral("time=(\\d+):(\\d+):(\\d+(?:\\.\\d+)?)"));
  QRegularExpressionMatchIterator it = time.globalMatch(QString::fromUtf8(r.err));
  // Stays -1 when no progress line appears.
  double value = -1;
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // Each match overwrites the one before, so the last progress line wins: "time=01:02:03.5"
    // gives 3600 + 120 + 3.5 = 3723.5 seconds.
    value = m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble();
  }
  // A non-zero exit gives -1 even when a time was read.
  return r.code == 0 ? value : -1;
}

QList<qint64> packetOffsets(const QString& path) {
  const Run r = run(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                     QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("packet=pos"),
                     QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
  QList<qint64> offsets;
  for (const QByteArray& line : r.out.split('\n')) {
    bool ok = false;
    const qint64 at = line.trimmed().toLongLong(&ok);
    // Lines that are not a number, such as the empty last line or "N/A", are skipped; a position
    // equal to the one before is kept once.
    if (ok && (offsets.isEmpty() || offsets.last() != at)) offsets.append(at);
  }
  return offsets;
}

}  // namespace audiocheck
