/*
 * Packs file paths into framed messages and checks received bytes before turning them back into
 * paths. Both directions use the same path test and the same limits, so the parser accepts what
 * the encoder makes.
 */
#include "shell/instance/hand_over_message.h"

#include <QtEndian>

#include "docview/path_bytes.h"

namespace kelvo::hand_over {

namespace {

bool AcceptablePath(const QByteArray& path) {
  // A zero byte ends a path in the payload, so a path with one inside would come back as two.
  return path.startsWith('/') && path.size() <= kMaxPathBytes && !path.contains('\0');
}

QByteArray Framed(const QByteArray& payload) {
  QByteArray message(kMagic, kMagicSize);
  char length[4];
  qToLittleEndian(static_cast<quint32>(payload.size()), length);
  message.append(length, sizeof length);
  return message + payload;
}

}  // namespace

bool Carries(const QString& file) { return AcceptablePath(PathBytes(file)); }

QList<QByteArray> EncodeAll(const QStringList& files) {
  QList<QByteArray> messages;
  QByteArray payload;
  qsizetype count = 0;
  for (const QString& file : files) {
    const QByteArray path = PathBytes(file);
    if (!AcceptablePath(path)) continue;
    // The 1 is the path's closing zero byte. A path takes at most 4097 bytes and so fits an
    // emptied payload. 1025 short paths give two messages, with 1024 and 1.
    if (count == kMaxFiles || payload.size() + path.size() + 1 > kMaxPayloadBytes) {
      messages << Framed(payload);
      payload.clear();
      count = 0;
    }
    payload += path;
    payload += '\0';
    ++count;
  }
  // With no files, or none that can be carried, the result is still one message with an empty
  // payload.
  if (count > 0 || messages.isEmpty()) messages << Framed(payload);
  return messages;
}

Parse ParseMessage(const QByteArray& received, QStringList* files) {
  // A wrong start is known at its first wrong byte.
  if (!QByteArrayView(kMagic, kMagicSize).startsWith(received.left(kMagicSize)))
    return Parse::kCorrupt;
  if (received.size() < kHeaderSize) return Parse::kIncomplete;
  const quint32 length = qFromLittleEndian<quint32>(received.constData() + kMagicSize);
  // Refuses an excessive length as soon as the header is in, without waiting for the payload.
  if (length > kMaxPayloadBytes) return Parse::kCorrupt;
  const qsizetype size = kHeaderSize + static_cast<qsizetype>(length);
  if (received.size() > size) return Parse::kCorrupt;
  if (received.size() < size) return Parse::kIncomplete;

  const QByteArray payload = received.sliced(kHeaderSize);
  // With a zero byte at the end, the search below finds an end for every path.
  if (!payload.isEmpty() && !payload.endsWith('\0')) return Parse::kCorrupt;
  QStringList paths;
  for (qsizetype start = 0; start < payload.size();) {
    const qsizetype end = payload.indexOf('\0', start);
    const QByteArray path = payload.sliced(start, end - start);
    // An empty path, from two zero bytes in a row, fails here for want of a leading slash. One bad
    // path rejects the whole message and leaves files as it was.
    if (!AcceptablePath(path) || paths.size() == kMaxFiles) return Parse::kCorrupt;
    paths << PathFromBytes(path);
    start = end + 1;
  }
  *files = paths;
  return Parse::kComplete;
}

}  // namespace kelvo::hand_over
