// Where the running kelvo500 of this user and this display waits for the files of later
// starts: a socket and its lock in a folder that only this user may enter, so that no
// other user can listen in its place.
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace kelvo {

struct InstancePlace {
  QString socket;  // the local socket's full path
  QString lock;    // held by the running one for its whole life
};

// The runtime folder ($XDG_RUNTIME_DIR) when it is private, else a private "kelvo500"
// folder made in the user's cache, then config folder. nullopt: none is private, and the
// program runs on its own.
std::optional<InstancePlace> FindInstancePlace(
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Names the display or session the program shows on: the Wayland display, else the X
// display (without its screen), else the login session. A file name, never empty.
QString InstanceKey(const QProcessEnvironment& environment);

// A directory itself (not a link to one) of this user's, which no one else may enter.
bool IsPrivateFolder(const QString& path);

}  // namespace kelvo
