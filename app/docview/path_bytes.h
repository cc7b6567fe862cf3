// File names as the system has them: bytes, which need not be UTF-8. A name that is
// not keeps each byte that UTF-8 cannot read as one character U+DC80 to U+DCFF (as
// Python's file system names do), so that the name opens the same file again.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <string>

namespace kelvo {

QString PathFromBytes(QByteArrayView bytes);
QByteArray PathBytes(const QString& path);
inline std::string PathString(const QString& path) { return PathBytes(path).toStdString(); }
// A text of the documents, which name files by their bytes: each name kept as
// PathFromBytes keeps it, where QString::fromStdString would lose its odd bytes.
inline QString TextNamingFiles(const std::string& text) {
  return PathFromBytes(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

// The command line, each argument kept as PathFromBytes keeps it.
QStringList ArgumentsOf(int argc, const char* const* argv);

}  // namespace kelvo
