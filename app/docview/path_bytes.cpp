#include "docview/path_bytes.h"

#include <QStringDecoder>

namespace kelvo {

namespace {

constexpr char16_t kFirstEscape = 0xdc80;
constexpr char16_t kLastEscape = 0xdcff;

// The length of the UTF-8 sequence that starts at bytes[at], 0 when none does.
qsizetype SequenceAt(QByteArrayView bytes, qsizetype at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const qsizetype length = lead < 0x80 ? 1 : lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3
                                         : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
  if (length == 0 || at + length > bytes.size()) return 0;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = utf8.decode(bytes.sliced(at, length));
  // An encoded surrogate (an escape's own code) is no character of a name either.
  if (utf8.hasError() || decoded.isEmpty() || (decoded.size() == 1 && decoded.front().isSurrogate())) return 0;
  return length;
}

}  // namespace

QString PathFromBytes(QByteArrayView bytes) {
  QString path;
  for (qsizetype at = 0; at < bytes.size();) {
    if (const qsizetype length = SequenceAt(bytes, at)) {
      path += QString::fromUtf8(bytes.sliced(at, length));
      at += length;
    } else {
      path += QChar(static_cast<char16_t>(0xdc00 + static_cast<unsigned char>(bytes[at])));
      ++at;
    }
  }
  return path;
}

QByteArray PathBytes(const QString& path) {
  QByteArray bytes;
  qsizetype run = 0;  // the start of the characters not yet written
  for (qsizetype at = 0; at < path.size(); ++at) {
    const char16_t unit = path[at].unicode();
    if (unit < kFirstEscape || unit > kLastEscape) continue;
    // A low surrogate after a high one is half of a character, not an escape.
    if (at > 0 && path[at - 1].isHighSurrogate()) continue;
    bytes += QStringView(path).sliced(run, at - run).toUtf8();
    bytes += static_cast<char>(unit - 0xdc00);
    run = at + 1;
  }
  return bytes + QStringView(path).sliced(run).toUtf8();
}

QStringList ArgumentsOf(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << PathFromBytes(argv[i]);
  return arguments;
}

}  // namespace kelvo
