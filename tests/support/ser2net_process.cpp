/*
 * Runs ser2net as a child process that offers a serial device on a loopback TCP port. The
 * constructor picks a port, writes a configuration into a fresh temporary folder, spawns the
 * program and polls the kernel's socket table until the port is listening. The process id ties the
 * steps together: a negative value means there is no child left to signal or reap.
 */
#include "ser2net_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace qrv500::test {

namespace {

constexpr const char* kProgram = "/usr/sbin/ser2net";
constexpr auto kStartLimit = std::chrono::seconds(10);
constexpr int kListenState = 0x0A;

std::string Accepter(Ser2netMode mode, int port) {
  const std::string tcp = "tcp,127.0.0.1," + std::to_string(port);
  return mode == Ser2netMode::kRfc2217 ? "telnet(rfc2217)," + tcp : tcp;
}

// True when /proc/net/tcp shows a socket listening on 127.0.0.1:port.
bool Listening(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  char wanted[16];
  std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote;
    int state = 0;
    fields >> slot >> local >> remote >> std::hex >> state;
    if (local == wanted && state == kListenState) return true;
  }
  return false;
}

// A result of 0 means the child has not changed state. Once it has exited, this call reaps it, so
// the pid must not be signalled or waited for afterwards.
bool Running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

}  // namespace

int FreeLoopbackPort() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still 0 here, so bind lets the kernel choose one and getsockname reads the choice
  // back.
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no free loopback port");
  close(s);
  return ntohs(address.sin_port);
}

Ser2netProcess::Ser2netProcess(const std::string& device, Ser2netMode mode, bool char_delay)
    : mode_(mode), port_(FreeLoopbackPort()) {
  char folder[] = "/tmp/kelvo-ser2net-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("no folder for ser2net");
  folder_ = folder;
  const std::string config = folder_ + "/line.yaml";
  // The temporary stream closes at the end of this statement, so the configuration is flushed
  // before ser2net is spawned.
  std::ofstream(config) << "connection: &chassis\n"
                        << "  accepter: " << Accepter(mode, port_) << "\n"
                        << "  connector: serialdev," << device << ",9600n81,local\n"
                        << "  options:\n"
                        << "    chardelay: " << (char_delay ? "true" : "false") << "\n";
  const std::string log = folder_ + "/ser2net.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added, so stderr joins the log opened just above.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<std::string> arguments{kProgram, "-n", "-d", "-u", "-c", config};
  std::vector<char*> argv;
  // These pointers refer into the strings of arguments, which must stay unchanged until the spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, kProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    throw std::runtime_error("ser2net did not start (is it installed?)");
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (!Listening(port_)) {
    // Running has already reaped the child, so clearing the pid keeps Stop from signalling a
    // number that may be reused.
    if (!Running(pid_)) pid_ = -1;
    if (pid_ < 0 || std::chrono::steady_clock::now() > deadline) {
      // The destructor does not run when a constructor throws, so the child is ended here; the
      // folder stays, and with it the log named in the message.
      Stop();
      throw std::runtime_error("ser2net does not listen; see " + log);
    }
    poll(nullptr, 0, 5);
  }
}

Ser2netProcess::~Ser2netProcess() {
  Stop();
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string Ser2netProcess::LineName() const {
  const char* scheme = mode_ == Ser2netMode::kRfc2217 ? "rfc2217://" : "tcp://";
  return scheme + std::string("127.0.0.1:") + std::to_string(port_);
}

void Ser2netProcess::Stop() {
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace qrv500::test
