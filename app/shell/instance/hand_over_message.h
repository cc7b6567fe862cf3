// The message a later start sends the running kelvo500, and the one-byte reply. Bytes:
// the magic, the payload's length (4 bytes, least significant first), then the payload,
// each file's absolute path as the system's bytes (PathBytes) followed by a zero byte. Nothing else is said, so
// a message can ask for nothing but files to open.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace kelvo::hand_over {

inline constexpr char kMagic[] = "kelvo500-open/1\n";
inline constexpr qsizetype kMagicSize = sizeof kMagic - 1;
inline constexpr qsizetype kHeaderSize = kMagicSize + 4;
inline constexpr qsizetype kMaxPayloadBytes = 1 << 20;
inline constexpr qsizetype kMaxMessageBytes = kHeaderSize + kMaxPayloadBytes;
inline constexpr qsizetype kMaxFiles = 1024;
inline constexpr qsizetype kMaxPathBytes = 4096;

// The running one took the files (they are waiting to open), or has too many waiting.
inline constexpr char kQueued = 'Q';
inline constexpr char kBusy = 'B';

// A message can carry the file: an absolute path of at most kMaxPathBytes bytes.
bool Carries(const QString& file);
// The files in as few messages as carry them; those no message carries are left out.
QList<QByteArray> EncodeAll(const QStringList& files);

enum class Parse { kIncomplete, kComplete, kCorrupt };

// received: everything read so far. kComplete sets files.
Parse ParseMessage(const QByteArray& received, QStringList* files);

}  // namespace kelvo::hand_over
