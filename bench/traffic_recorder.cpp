/*
 * Runs link calls against a simulator on a pty and rebuilds the traffic from the simulator's log.
 * QRV500_COM1 names the pty before the link is initialized and is unset after it is terminated.
 * The log is parsed only once the server is gone, and only if the run returned 0.
 */
#include "traffic_recorder.h"

#include <cstdlib>
#include <sstream>

#include "qrv500sim/server.h"
#include "qrv500wcom.h"

namespace qrv500::bench {

namespace {

constexpr const char* kRequestArrow = "PC>CH";
constexpr const char* kAnswerArrow = "CH>PC";

// A log line: time, arrow, the bytes in hex, "|", their meaning.
void TakeLine(const std::string& line, Traffic& traffic) {
  std::istringstream words(line);
  std::string word;
  // The second read overwrites the time, which leaves the arrow in word.
  words >> word >> word;
  const bool request = word == kRequestArrow;
  if (!request && word != kAnswerArrow) return;
  Bytes bytes;
  while (words >> word && word != "|") bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  traffic.line_bytes += bytes.size();
  if (request) traffic.requests.push_back(std::move(bytes));
}

}  // namespace

Traffic RecordTraffic(const std::string& rack, const std::function<int()>& run) {
  // Declared outside the block so that it outlives the server, whose callback appends to it.
  std::vector<std::string> lines;
  int status = 0;
  {
    sim::Options unpaced;
    unpaced.baud = 0;
    sim::Server server(sim::SerialLine::OpenPty(), sim::Chassis(sim::ParseRack(rack), unpaced),
                       [&lines](const std::string& line) { lines.push_back(line); });
    setenv("QRV500_COM1", server.DevicePath().c_str(), 1);
    status = InitializeQRV500Communication(0);
    if (status == 0) status = run();
    TerminateQRV500Communication();
    unsetenv("QRV500_COM1");
  }
  Traffic traffic;
  if (status != 0) return traffic;
  for (const std::string& line : lines) TakeLine(line, traffic);
  return traffic;
}

}  // namespace qrv500::bench
