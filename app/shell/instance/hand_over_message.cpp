#include "shell/instance/hand_over_message.h"

#include <QStringDecoder>
#include <QtEndian>

namespace kelvo::hand_over {

namespace {

bool AcceptablePath(const QByteArray& path) {
  return path.startsWith('/') && path.size() <= kMaxPathBytes && !path.contains('\0');
}

std::optional<QString> DecodePath(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString path = utf8.decode(bytes);
  if (utf8.hasError()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<QByteArray> Encode(const QStringList& files) {
  if (files.size() > kMaxFiles) return std::nullopt;
  QByteArray payload;
  for (const QString& file : files) {
    const QByteArray path = file.toUtf8();
    if (!AcceptablePath(path)) return std::nullopt;
    payload += path;
    payload += '\0';
  }
  if (payload.size() > kMaxPayloadBytes) return std::nullopt;
  QByteArray message(kMagic, kMagicSize);
  char length[4];
  qToLittleEndian(static_cast<quint32>(payload.size()), length);
  message.append(length, sizeof length);
  return message + payload;
}

Parse ParseMessage(const QByteArray& received, QStringList* files) {
  // A wrong start is known at its first wrong byte.
  if (!QByteArrayView(kMagic, kMagicSize).startsWith(received.left(kMagicSize)))
    return Parse::kCorrupt;
  if (received.size() < kHeaderSize) return Parse::kIncomplete;
  const quint32 length = qFromLittleEndian<quint32>(received.constData() + kMagicSize);
  if (length > kMaxPayloadBytes) return Parse::kCorrupt;
  const qsizetype size = kHeaderSize + static_cast<qsizetype>(length);
  if (received.size() > size) return Parse::kCorrupt;
  if (received.size() < size) return Parse::kIncomplete;

  const QByteArray payload = received.sliced(kHeaderSize);
  if (!payload.isEmpty() && !payload.endsWith('\0')) return Parse::kCorrupt;
  QStringList paths;
  for (qsizetype start = 0; start < payload.size();) {
    const qsizetype end = payload.indexOf('\0', start);
    const QByteArray path = payload.sliced(start, end - start);
    const auto decoded = DecodePath(path);
    if (!AcceptablePath(path) || !decoded || paths.size() == kMaxFiles) return Parse::kCorrupt;
    paths << *decoded;
    start = end + 1;
  }
  *files = paths;
  return Parse::kComplete;
}

}  // namespace kelvo::hand_over
