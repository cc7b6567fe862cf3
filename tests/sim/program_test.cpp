// qrv500-sim as a starter sees it: started with fork and exec, stopped by a signal or
// by losing its starter.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pty_client.h"
#include "test_frames.h"

namespace qrv500::test {
namespace {

// Upper limit for a single wait, not a delay: poll returns as soon as there is something to read
// or the program ends.
constexpr int kExitWaitMs = 5000;

// Runs the program as a child with its three standard streams on pipes. A test reads the output,
// signals or closes stdin, then takes the status with WaitExit; a program not waited for is killed
// and reaped in the destructor.
class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& options) {
    int out[2], err[2], in[2];
    // Close-on-exec keeps the original pipe ends out of the program; the dup2 copies stay open. If
    // the program inherited the write end of its own stdin, CloseStdin would never give it an end
    // of file.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) std::abort();
    // Appended rather than inserted in front: GCC 12 at -O2 sees a false -Warray-bounds
    // in a string inserted at the front of a vector.
    std::vector<std::string> args{QRV500_SIM_PROGRAM};
    args.insert(args.end(), options.begin(), options.end());
    // The pointers lead into the strings of `args`, which must not change from here to execv; the
    // array has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      execv(argv[0], argv.data());
      // Reached only if execv fails. _exit leaves without running the exit handlers and stream
      // flushes copied from the test process.
      _exit(127);
    }
    // The parent gives up the child's ends. If it kept the write ends, reading would not see the
    // end of the output after the program exits.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    // A pidfd becomes readable when the process ends, so WaitExit can poll with a time limit,
    // which waitpid does not offer.
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  }

  ~SimProcess() {
    if (!exited_) {
      kill(pid_, SIGKILL);
      WaitExit();
    }
    for (int fd : {stdin_, stdout_, stderr_, pidfd_})
      if (fd >= 0) close(fd);
  }

  // The first line of standard output, without its newline.
  std::string FirstLine() { return ReadUntil(stdout_, '\n'); }
  // Standard error up to its end (the program has exited) or `lines` lines.
  std::string Errors(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += ReadUntil(stderr_, '\n') + "\n";
    return text;
  }
  // The text holds no zero byte, so this reads on until the output ends or stays silent for the
  // whole wait.
  std::string AllOutput() { return ReadUntil(stdout_, '\0'); }

  void Signal(int signal) { kill(pid_, signal); }
  void CloseStdin() {
    close(stdin_);
    stdin_ = -1;
  }

  // The exit status, or nothing when the program is still running after the wait.
  std::optional<int> WaitExit() {
    pollfd p{pidfd_, POLLIN, 0};
    if (poll(&p, 1, kExitWaitMs) <= 0) return std::nullopt;
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    // A program ended by a signal gives 128 plus its number, as in a shell: SIGKILL gives 137. The
    // status can be taken only once, since waitpid reaps the process.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  // Reads byte by byte so that nothing after `end` is consumed and the next call goes on from
  // there. A timeout, the end of the output and an error all return the text so far.
  static std::string ReadUntil(int fd, char end) {
    std::string text;
    char c;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, kExitWaitMs) <= 0 || read(fd, &c, 1) != 1 || c == end) return text;
      text += c;
    }
  }

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int stderr_ = -1;
  bool exited_ = false;
};

std::string LinkPath(const char* name) {
  // The process id keeps test runs side by side from sharing a link.
  return (std::filesystem::temp_directory_path() / (name + std::to_string(getpid()))).string();
}

TEST(SimProgram, ServesItsTerminalAndItsLinkUntilSigterm) {
  const std::string link = LinkPath("qrv500-sim-link-");
  SimProcess sim({"--rack", "0:3=531", "--baud", "0", "--link", link});
  // Waiting for this line also makes sure that the link exists before it is read below.
  const std::string device = sim.FirstLine();
  EXPECT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
  EXPECT_EQ(std::filesystem::read_symlink(link), device);
  PtyClient pc(link);
  const Bytes read = Frame(0, 3, 24, 52);
  EXPECT_EQ(pc.Transact(read), Answer(read, LittleEndian32(0)));
  sim.Signal(SIGTERM);
  EXPECT_EQ(sim.WaitExit(), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(SimProgram, StopsOnSigint) {
  SimProcess sim({});
  // The line shows that the program is up; a signal sent sooner could arrive before it is ready to
  // handle one.
  ASSERT_FALSE(sim.FirstLine().empty());
  sim.Signal(SIGINT);
  EXPECT_EQ(sim.WaitExit(), 0);
}

TEST(SimProgram, WithWatchStdinStopsWhenItsStarterClosesThePipe) {
  SimProcess sim({"--watch-stdin"});
  ASSERT_FALSE(sim.FirstLine().empty());
  sim.CloseStdin();
  EXPECT_EQ(sim.WaitExit(), 0);
}

TEST(SimProgram, WithParentPidStopsWhenThatProcessIsGone) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  // Reaping frees the process id, so the program gets the number of a process that no longer
  // exists.
  waitpid(gone, nullptr, 0);
  SimProcess sim({"--parent-pid", std::to_string(gone)});
  EXPECT_EQ(sim.WaitExit(), 0);
}

// The starter dies and is not reaped yet: a zombie that kill(pid, 0) still finds.
TEST(SimProgram, WithParentPidStopsWhenItsParentDiesEvenAsAZombie) {
  int pid_pipe[2];
  ASSERT_EQ(pipe2(pid_pipe, O_CLOEXEC), 0);
  const pid_t starter = fork();
  if (starter == 0) {
    const std::string self = std::to_string(getpid());
    const pid_t sim = fork();
    if (sim == 0) {
      execl(QRV500_SIM_PROGRAM, QRV500_SIM_PROGRAM, "--parent-pid", self.c_str(), nullptr);
      _exit(127);
    }
    // The simulator is a grandchild of the test, which cannot wait for it with waitpid, so its id
    // comes through the pipe and its end is seen through a pidfd.
    [[maybe_unused]] const ssize_t n = write(pid_pipe[1], &sim, sizeof sim);
    pause();
    _exit(0);
  }
  // Without this the read below would block forever if the starter died before writing.
  close(pid_pipe[1]);
  pid_t sim = -1;
  ASSERT_EQ(read(pid_pipe[0], &sim, sizeof sim), static_cast<ssize_t>(sizeof sim));
  close(pid_pipe[0]);
  const int sim_fd = static_cast<int>(syscall(SYS_pidfd_open, sim, 0));
  ASSERT_GE(sim_fd, 0);
  kill(starter, SIGKILL);
  pollfd p{sim_fd, POLLIN, 0};
  const bool sim_ended = poll(&p, 1, kExitWaitMs) == 1;
  if (!sim_ended) kill(sim, SIGKILL);
  // Has to come after the poll: until it is reaped here, the killed starter stays a zombie, which
  // is the state under test.
  waitpid(starter, nullptr, 0);
  close(sim_fd);
  EXPECT_TRUE(sim_ended);
}

TEST(SimProgram, LogsEveryRequestAndAnswer) {
  SimProcess sim({"--baud", "0", "--log"});
  PtyClient pc(sim.FirstLine());
  const Bytes write = Frame(0, 0, 4, 31, {5});
  ASSERT_EQ(pc.Transact(write), Answer(write));
  const std::string log = sim.Errors(2);
  EXPECT_NE(log.find("PC>CH " + Hex(write) + " | 0:0 540 write diagnostic mode 0x05\n"), std::string::npos) << log;
  EXPECT_NE(log.find("CH>PC " + Hex(Answer(write)) + " | 0:0 540 diagnostic mode written\n"), std::string::npos) << log;
}

TEST(SimProgram, HelpDocumentsTheOptionsAndTheChassis) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    SimProcess sim({option});
    // Read before waiting for the exit, so a text longer than the pipe's buffer cannot block the
    // program.
    const std::string help = sim.AllOutput();
    EXPECT_EQ(sim.WaitExit(), 0);
    EXPECT_NE(help.find("  -h, --help "), std::string::npos) << help;
    EXPECT_NE(help.find("--rack RACK"), std::string::npos);
    EXPECT_NE(help.find("The simulated chassis:"), std::string::npos);
  }
}

// A command line that is wrong ends with 2, as qrv500's does, and names what is wrong;
// 1 stays for a failure while serving.
TEST(SimProgram, RefusesAWrongCommandLineWithStatusTwoAndAMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--rack", "0:0=999"}, "qrv500-sim: rack entry \"0:0=999\""},
      {{"--bogus"}, "qrv500-sim: unknown option --bogus (see --help)"},
      {{"-x"}, "qrv500-sim: unknown option -x (see --help)"},
      {{"--baud"}, "qrv500-sim: --baud needs N"},
      {{"--latency", "soon"}, "qrv500-sim: --latency: \"soon\" is not a number"},
      {{"--auto-zero", "0:0:1=2"}, "qrv500-sim: --auto-zero: the rack has no strain gage module at 0:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    SimProcess sim(c.args);
    EXPECT_EQ(sim.WaitExit(), 2);
    // The message stays in the pipe after the program has ended, so it can be read after WaitExit.
    EXPECT_NE(sim.Errors(1).find(c.message), std::string::npos);
  }
}

TEST(SimProgram, ADeviceThatDoesNotOpenIsAFailureNotAUsageError) {
  SimProcess sim({"--device", "/nonexistent/tty"});
  EXPECT_EQ(sim.WaitExit(), 1);
  EXPECT_NE(sim.Errors(1).find("qrv500-sim: "), std::string::npos);
}

}  // namespace
}  // namespace qrv500::test
