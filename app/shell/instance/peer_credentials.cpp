/*
 * Asks the kernel, through SO_PEERCRED, which process and user hold the other end of a socket, and
 * compares that user with this process's effective one.
 */
#include "shell/instance/peer_credentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace kelvo {

std::optional<PeerCredentials> PeerCredentialsOf(qintptr socket_descriptor) {
  if (socket_descriptor < 0) return std::nullopt;
  struct ucred credentials {};
  socklen_t size = sizeof credentials;
  // An answer of another size, or with no positive pid, counts as none.
  if (::getsockopt(static_cast<int>(socket_descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
      size != sizeof credentials || credentials.pid <= 0)
    return std::nullopt;
  return PeerCredentials{credentials.pid, credentials.uid};
}

bool PeerIsThisUser(qintptr socket_descriptor) {
  const auto peer = PeerCredentialsOf(socket_descriptor);
  return peer && peer->uid == ::geteuid();
}

}  // namespace kelvo
