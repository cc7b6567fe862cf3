// What the tool asks of the process that works one line of a rack, and what that
// process reports back: the job as one JSON object on its standard input, the report as
// JSON objects one per text line on its standard output. The parent reads the report as
// hostile: ReportEvent refuses anything of another shape.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "document_io/document_json.h"

namespace qrv500::cli {

// The tool's hidden command that a child runs: its job on standard input, then
// --parent-pid and the supervisor's process id.
inline constexpr const char* kChildCommand = "rack-line";
inline constexpr const char* kParentOption = "--parent-pid";

enum class JobOperation { kScan, kProgram, kVerify, kRead, kReadFound };

struct JobModule {
  int chassis = 0;
  int board = 0;
  int model = 0;
  std::string document;  // program, verify: the file; read: the file to write
};

struct JobScan {
  int chassis = 0;
  int first_board = 0;
  int last_board = 0;
};

struct ChildJob {
  JobOperation operation = JobOperation::kScan;
  std::string line;
  bool simulate = false;
  std::string rack;                            // the simulated chassis's modules
  std::vector<std::string> simulator_options;  // as --sim-option takes them
  std::vector<JobModule> modules;              // in the order they are worked
  std::vector<JobScan> scans;                  // scan, read of what is found
  std::string folder;       // read of what is found: where the documents go
  std::string file_prefix;  // ... named <prefix>chassis<C>-board<B>.<model>
  bool force = false;       // read: replace existing files
};

Json ChildJobToJson(const ChildJob& job);
// Throws ToolError (usage error) for a job of another shape.
ChildJob ChildJobFromJson(const Json& json);

// A board that a scan asked: the model that answered, or why none did.
struct FoundBoard {
  int chassis = 0;
  int board = 0;
  std::optional<int> model;
  int status = 0;
};

// One module worked to its end.
struct ModuleDone {
  int chassis = 0;
  int board = 0;
  int model = 0;
  bool ok = false;
  std::string text;                      // the result's status text, or what failed
  std::vector<std::string> differences;  // verify: one line per field
  std::string document;                  // read: the file written
};

struct JobStep {
  std::string text;
};

// The line could not be worked further: nothing follows it.
struct JobFailed {
  std::string text;
};

using ReportEvent = std::variant<JobStep, FoundBoard, ModuleDone, JobFailed>;

Json ReportEventToJson(const ReportEvent& event);
// nullopt for a text that is no event of the report.
std::optional<ReportEvent> ReportEventFromText(const std::string& text);

}  // namespace qrv500::cli
