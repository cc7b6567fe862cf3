// Who is at the other end of a connected local socket, as the kernel saw it when the
// peer connected or began to listen.
#pragma once

#include <QtGlobal>

#include <sys/types.h>

#include <optional>

namespace kelvo {

struct PeerCredentials {
  pid_t pid = 0;
  uid_t uid = 0;
};

// nullopt when the descriptor is not a connected local socket.
std::optional<PeerCredentials> PeerCredentialsOf(qintptr socket_descriptor);

// The peer runs as this program's own user.
bool PeerIsThisUser(qintptr socket_descriptor);

}  // namespace kelvo
