#pragma once

#include <QString>
#include <QtGlobal>

// How much disk a recording takes (mono 16-bit PCM behind a 44-byte header),
// and how much the disk holding a folder has left.
namespace RecordingRoom {

qint64 bytesFor(int seconds, int sampleRate);
qint64 bytesForFrames(qint64 frames);
// Whole seconds of recording that fit in bytes.
int secondsThatFit(qint64 bytes, int sampleRate);
// Free bytes for this user on the disk holding folder (or its nearest
// existing parent); -1 when unknown. GUI thread.
qint64 freeBytesAt(const QString& folder);

} // namespace RecordingRoom
