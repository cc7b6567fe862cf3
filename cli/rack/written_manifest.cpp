/*
 * Builds rack manifests from result rows and writes them as JSON. ReadManifest and FoundManifest
 * both add through ChassisOf, which creates a line or chassis when it is first met, so entries
 * keep the order of the rows or jobs and none is repeated.
 */
#include "rack/written_manifest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "document_io/document_files.h"
#include "document_io/model_list.h"
#include "rack/result_rows.h"

namespace qrv500::cli {

namespace fs = std::filesystem;

std::string LinePrefix(std::size_t line) { return "line" + std::to_string(line + 1) + "-"; }

// Index 0, chassis 1, board 3 gives "line1-chassis1-board3" and then the extension of the model's
// document type.
std::string ReadFileName(std::size_t line, int chassis, int board, int model) {
  return LinePrefix(line) + "chassis" + std::to_string(chassis) + "-board" + std::to_string(board) +
         std::string(DocumentTypeOfModel(model).identity->extension);
}

// The reference points into the manifest's vectors. Use it before the next call, which may insert
// an entry and move the others.
static ChassisEntry& ChassisOf(RackManifest& manifest, const std::string& line, int address) {
  auto entry = std::find_if(manifest.lines.begin(), manifest.lines.end(),
                            [&line](const LineEntry& one) { return one.line == line; });
  if (entry == manifest.lines.end()) entry = manifest.lines.insert(manifest.lines.end(), LineEntry{line, {}});
  auto chassis = std::find_if(entry->chassis.begin(), entry->chassis.end(),
                              [address](const ChassisEntry& one) { return one.address == address; });
  if (chassis == entry->chassis.end()) chassis = entry->chassis.insert(entry->chassis.end(), ChassisEntry{address, {}});
  return *chassis;
}

RackManifest ReadManifest(const std::vector<RackRow>& rows, const CellJobs& jobs, const RackRun& run,
                          const fs::path& folder) {
  RackManifest manifest;
  for (const RackRow& row : rows) {
    // Rows for a whole line's failure, or for a board whose model is unknown, cannot become
    // entries.
    if (!row.chassis || !row.board || !row.model) continue;
    BoardEntry board{*row.board, *row.model, {}};
    const ModuleDone* done = DoneAt(ReportOf(jobs, run, row.line), *row.chassis, *row.board);
    // Worked out from the path text alone, without the file system: "out/a" relative to "out" is
    // "a".
    if (done && done->ok) board.document = fs::path(done->document).lexically_relative(folder);
    ChassisOf(manifest, row.line, *row.chassis).boards.push_back(std::move(board));
  }
  return manifest;
}

void WriteManifest(const RackManifest& manifest, const fs::path& path,
                   documents::LinkAtPath link) {
  WriteTextFile(path, ManifestToJson(manifest).dump(kJsonIndent) + "\n", link);
}

RackManifest FoundManifest(const CellJobs& jobs, const RackRun& run, const std::vector<RackRow>& rows) {
  RackManifest found;
  for (std::size_t j = 0; j < jobs.jobs.size(); ++j) {
    const ChildJob& job = jobs.jobs[j];
    // Creates the chassis even if no board follows, so one that was scanned and found empty stays
    // in the manifest.
    if (run.lines[j].failure.empty())
      for (const JobScan& scan : job.scans) ChassisOf(found, job.line, scan.chassis);
    // An ok row must carry chassis, board and model, which are all read here.
    for (const RackRow& row : rows)
      if (row.line == job.line && row.ok)
        ChassisOf(found, row.line, *row.chassis).boards.push_back({*row.board, *row.model, {}});
  }
  return found;
}

}  // namespace qrv500::cli
