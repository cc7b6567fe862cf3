// The manifests that rack read and rack init write: of the modules read, or found.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/file_access.h"
#include "rack/job_plan.h"
#include "rows/rack_table.h"
#include "supervisor/rack_supervisor.h"

namespace qrv500::cli {

// "line2-": what rack read's files of the manifest's second line start with.
std::string LinePrefix(std::size_t line);
std::string ReadFileName(std::size_t line, int chassis, int board, int model);

// The manifest of what was read: each module with its document, or its model alone
// when it could not be read.
RackManifest ReadManifest(const std::vector<RackRow>& rows, const CellJobs& jobs, const RackRun& run,
                          const std::filesystem::path& folder);

// What init found: each line whose scan ended with every chassis asked, and the boards
// found on the others before they failed; a line that failed is no empty entry.
RackManifest FoundManifest(const CellJobs& jobs, const RackRun& run, const std::vector<RackRow>& rows);

void WriteManifest(const RackManifest& manifest, const std::filesystem::path& path,
                   documents::LinkAtPath link = documents::LinkAtPath::kSaveThrough);

}  // namespace qrv500::cli
