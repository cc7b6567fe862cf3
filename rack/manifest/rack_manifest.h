// The manifest of a test cell: for each line to chassis (a device path or a network
// line), its chassis addresses and, for each board, the model it should hold and,
// optionally, the document file it should be programmed with. A JSON file:
//
//   {"version": 1, "lines": [{"line": "/dev/ttyUSB0", "chassis": [{"address": 0,
//     "boards": [{"board": 0, "model": 521, "document": "cell/a.521"}]}]}]}
//
// Document paths are relative to the manifest's folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "document_io/document_json.h"

namespace qrv500::cli {

inline constexpr int kManifestVersion = 1;
// Each line runs in a process of its own; more lines than this are no test cell.
inline constexpr std::size_t kMaxManifestLines = 64;

struct BoardEntry {
  int board = 0;
  int model = 0;
  std::filesystem::path document;  // empty: the model only; else as the manifest names it
};

struct ChassisEntry {
  int address = 0;
  std::vector<BoardEntry> boards;
};

struct LineEntry {
  std::string line;
  std::vector<ChassisEntry> chassis;
};

struct RackManifest {
  std::vector<LineEntry> lines;
};

// Throws ToolError (file error) naming the place of the first fault:
// "lines[1].chassis[0].boards[2].model: 522 is not a model, ...". Refuses unknown and
// repeated keys, a version other than kManifestVersion, a line, chassis address or board
// named twice, and a document whose extension names another model than its entry.
RackManifest ParseRackManifest(const std::string& text);

Json ManifestToJson(const RackManifest& manifest);

// The place of a board in the manifest's JSON, for messages.
std::string BoardPlace(std::size_t line, std::size_t chassis, std::size_t board);

// The simulator's rack of a line's modules: "0:0=521,0:1=524".
std::string SimulatedRack(const LineEntry& line);

}  // namespace qrv500::cli
