// The address of a local socket at path, for the tests' own peers that play a program
// on a thread or in a child process of their own.
#pragma once

#include <QFile>
#include <QString>

#include <sys/un.h>

#include <algorithm>
#include <cstring>

namespace kelvo::test {

inline sockaddr_un LocalAddress(const QString& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = QFile::encodeName(path);
  std::memcpy(address.sun_path, name.constData(),
              std::min(sizeof address.sun_path - 1, static_cast<std::size_t>(name.size())));
  return address;
}

}  // namespace kelvo::test
