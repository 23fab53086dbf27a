/*
 * Converts between recording length and file size, and asks the system for the space left on a
 * disk.
 */
#include "RecordingRoom.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace RecordingRoom {

namespace {
constexpr qint64 kHeaderBytes = 44;
constexpr qint64 kBytesPerFrame = 2;
} // namespace

qint64 bytesFor(int seconds, int sampleRate)
{
    // Widened before multiplying, because long recordings exceed an int: 50000 s at 48000 Hz is
    // 2.4 billion frames.
    return bytesForFrames(qint64(seconds) * sampleRate);
}

qint64 bytesForFrames(qint64 frames)
{
    return kHeaderBytes + frames * kBytesPerFrame;
}

int secondsThatFit(qint64 bytes, int sampleRate)
{
    if (sampleRate <= 0 || bytes <= kHeaderBytes)
        return 0;
    return int((bytes - kHeaderBytes) / (qint64(sampleRate) * kBytesPerFrame));
}

qint64 freeBytesAt(const QString& folder)
{
    QString existing = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    // Climbs to the nearest folder that exists, as the recordings folder may not have been created
    // yet. A path that is its own parent, such as a root, ends the climb.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        existing = parent;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

} // namespace RecordingRoom
