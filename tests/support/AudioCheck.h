#pragma once
// What ffmpeg's own tools say of an audio file, for the recorder's tests: whether it
// decodes from its first frame to its last without a complaint, how long it plays,
// and where each frame (packet) of a stream file starts. Needs ffmpeg and ffprobe
// (scripts/deps.sh test installs them). Blocks: test threads only.
#include <QList>
#include <QString>

namespace audiocheck {

bool available();  // ffmpeg and ffprobe are installed
// ffmpeg's complaints on decoding the whole file ("-v error"); empty when it decodes
// cleanly. A file that does not open complains too.
QString decodeErrors(const QString& path);
// The played length in seconds, from decoding; a negative value when it does not decode.
double seconds(const QString& path);
// The byte offset of every packet of the file's first audio stream, as ffprobe finds them.
QList<qint64> packetOffsets(const QString& path);

}  // namespace audiocheck
