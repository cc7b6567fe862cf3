// journal, journal verify, journal settings: reading the journal that every program
// writes. Its lines are other processes' text, so everything shown is escaped and every
// field is checked for its type before it is used.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "commands/shown_text.h"
#include "document_io/tool_error.h"
#include "commands/tool_journal.h"
#include "document_io/document_files.h"
#include "document_io/document_json.h"
#include "journal_reading.h"
#include "journal_record.h"
#include "sha256.h"

namespace qrv500::cli {
namespace {

// Text fields left empty and common options left unset filter nothing. The chassis and board
// filters are not here, because they come from the CommonOptions that the commands share.
struct ListOptions {
  std::string since;
  std::string until;
  std::string line;
  std::string operation;
  std::string user;
  bool json = false;
};

struct VerifyOptions {
  std::string path;
};

struct SettingsOptions {
  std::int64_t record = 0;
  std::string output;
  bool force = false;
};

// A missing key and a value of another type both give an empty string, so one odd record cannot
// end a listing with a type exception.
std::string Text(const Json& record, const char* key) {
  const auto found = record.find(key);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Only JSON integers count: 3 is taken, while 3.0 and "3" give nullopt. Callers can therefore tell
// a missing number from a real 0.
std::optional<std::int64_t> Number(const Json& record, const char* key) {
  const auto found = record.find(key);
  if (found == record.end() || !found->is_number_integer()) return std::nullopt;
  return found->get<std::int64_t>();
}

// The result refers either into the record or to a static empty object, so it must not be kept
// longer than the record. The empty object lets callers look up keys without checking first that
// the record has a line.
const Json& LineOf(const Json& record) {
  static const Json kNone = Json::object();
  const auto found = record.find(journal::kLineKey);
  return found != record.end() && found->is_object() ? *found : kNone;
}

// The stored index counts from 0 and the name shown from 1, so index 2 is shown as (COM3).
// LineMatches adds the same 1 and has to stay in step with this.
std::string LineText(const Json& record) {
  const Json& line = LineOf(record);
  std::string text = Text(line, journal::kDeviceKey);
  if (const auto com = Number(line, journal::kComIndexKey)) text += " (COM" + std::to_string(*com + 1) + ")";
  return text;
}

// The journal the options name, which must be on.
std::filesystem::path JournalPath(const CommonOptions& options) {
  const journal::JournalPlace place = ToolJournalPlace(options);
  if (place.off()) throw UsageError("the journal is off (" + place.source + "): name one with --journal PATH");
  return place.path;
}

// A time as --since and --until take it: UTC, as precise as the user likes, from
// "2026-12-19" to "2026-12-19T05:14:03". The records' times start with the same text,
// so comparing the first characters of the same length compares the times.
std::string TimeBound(std::string text, const char* option) {
  // The Z is optional for the user but must go, since the shape below has no place for it and the
  // bound is compared as a bare prefix.
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.pop_back();
  if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
  // A d stands for one digit; every other character must appear as it is.
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  // The lengths end after the day, hour, minute or second, so a bound cannot stop halfway through
  // a field. They also keep i inside kShape, which is 19 characters long.
  bool fits = text.size() == 10 || text.size() == 13 || text.size() == 16 || text.size() == 19;
  for (std::size_t i = 0; fits && i < text.size(); ++i)
    fits = kShape[i] == 'd' ? text[i] >= '0' && text[i] <= '9' : text[i] == kShape[i];
  if (!fits)
    throw UsageError(std::string(option) + " takes a UTC time such as 2026-12-19 or 2026-12-19T05:14:03, not " +
                     ShownText(text));
  return text;
}

// The wanted text is the exact device name, or COM and a number wholly in upper or lower case:
// COM2 and com2 both match index 1. A record without an index can match by device only.
bool LineMatches(const Json& record, const std::string& wanted) {
  const Json& line = LineOf(record);
  if (Text(line, journal::kDeviceKey) == wanted) return true;
  const auto com = Number(line, journal::kComIndexKey);
  return com && (wanted == "COM" + std::to_string(*com + 1) || wanted == "com" + std::to_string(*com + 1));
}

// A record passes when it meets every condition that is set. The two strings are the bounds as
// TimeBound returned them, not the raw text still in options. The other two members are
// references, so a Filter must not outlive the options it was built from.
struct Filter {
  std::string since;
  std::string until;
  const ListOptions& options;
  const CommonOptions& common;

  bool operator()(const Json& record) const {
    // A record without a start time gives an empty string, which sorts before any bound: --since
    // drops it and --until alone keeps it.
    const std::string start = Text(record, journal::kStartKey);
    if (!since.empty() && start.compare(0, since.size(), since) < 0) return false;
    // Only as many characters as the bound has are compared, so --until 2026-12-19 keeps a record
    // from 2026-12-19T23:59:59: its first ten characters are equal, not greater.
    if (!until.empty() && start.compare(0, until.size(), until) > 0) return false;
    if (!options.line.empty() && !LineMatches(record, options.line)) return false;
    // Number returns an optional, and an empty one differs from any value. A record without a
    // chassis number is therefore dropped once a chassis is asked for; the board test works the
    // same way.
    if (common.chassis && Number(record, journal::kChassisKey) != *common.chassis) return false;
    if (common.board && Number(record, journal::kBoardKey) != *common.board) return false;
    if (!options.operation.empty() && Text(record, journal::kOperationKey) != options.operation) return false;
    // The name and the uid are alternatives, so the record is dropped only when neither matches.
    // The uid is compared as decimal text.
    if (!options.user.empty() && Text(record, journal::kUserKey) != options.user &&
        (!Number(record, "uid") || std::to_string(*Number(record, "uid")) != options.user))
      return false;
    return true;
  }
};

// Escaping comes before measuring because it can lengthen the text, and the width must count what
// is printed. Longer text is not cut but pushes the rest of its row to the right; the two spaces
// keep columns apart even then.
std::string Padded(std::string text, std::size_t width) {
  text = ShownText(text);
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text + "  ";
}

std::string NumberText(const Json& record, const char* key) {
  const auto number = Number(record, key);
  return number ? std::to_string(*number) : "?";
}

// The value is a plain function pointer, so a lambda used for it cannot capture anything.
struct Column {
  const char* heading;
  std::size_t width;
  std::string (*value)(const Json& record);
};

// The heading and the rows both walk this table, so a column added here appears in both, in this
// order. Each width is at least the length of its heading.
constexpr Column kColumns[] = {
    {"record", 6, [](const Json& r) { return NumberText(r, journal::kRecordKey); }},
    {"start (UTC)", 24, [](const Json& r) { return Text(r, journal::kStartKey); }},
    {"user", 10, [](const Json& r) { return Text(r, journal::kUserKey); }},
    {"program", 8, [](const Json& r) { return Text(r, "program"); }},
    {"operation", 14, [](const Json& r) { return Text(r, journal::kOperationKey); }},
    {"line", 18, LineText},
    {"chassis", 7, [](const Json& r) { return NumberText(r, journal::kChassisKey); }},
    {"board", 5, [](const Json& r) { return NumberText(r, journal::kBoardKey); }},
    {"model", 5, [](const Json& r) { return NumberText(r, journal::kModelKey); }},
};

// The outcome is left out of kColumns because it comes last: it needs no padding and may be of any
// length.
std::string TableRow(const Json& record) {
  std::string row;
  for (const Column& column : kColumns) row += Padded(column.value(record), column.width);
  return row + ShownText(Text(record, journal::kStatusTextKey));
}

std::string TableHeading() {
  std::string row;
  for (const Column& column : kColumns) row += Padded(column.heading, column.width);
  return row + "outcome";
}

// The time bounds are checked before the journal is looked up or anything is printed, so a
// mistyped time gives only the usage error. Records are printed as they are read, not collected
// first.
void RunList(const ListOptions& options, ToolContext& context) {
  const Filter filter{options.since.empty() ? "" : TimeBound(options.since, "--since"),
                      options.until.empty() ? "" : TimeBound(options.until, "--until"), options, context.options};
  const std::filesystem::path path = JournalPath(context.options);
  if (!options.json) context.console.Result(TableHeading());
  // Returning true moves on to the next record, also after one the filter dropped.
  const std::string error = journal::ForEachRecord(path, {}, [&](const Json& record) {
    if (!filter(record)) return true;
    // The indent of -1 keeps each record on one line, as JSON Lines needs. The replace handler
    // puts a substitute character for invalid UTF-8, where the default handler would throw in the
    // middle of the listing.
    context.console.Result(options.json ? record.dump(-1, ' ', false, Json::error_handler_t::replace)
                                        : TableRow(record));
    return true;
  });
  // Rows printed before the error stay on screen; the exception then makes the command fail.
  if (!error.empty()) throw FileError(error);
}

// A PATH given here is used without calling JournalPath, so a journal file can be checked even
// while journalling is off. A journal that cannot be checked is a FileError, while a broken chain
// is a failed operation, which keeps the two apart for scripts.
void RunVerify(const VerifyOptions& options, ToolContext& context) {
  const std::filesystem::path path = options.path.empty() ? JournalPath(context.options) : std::filesystem::path(options.path);
  const journal::ChainReport report = journal::VerifyChain(path);
  if (!report.error.empty()) throw FileError(report.error);
  if (report.fault != journal::ChainFault::kNone) throw OperationFailed(ShownText(report.text));
  context.console.Result("the journal " + path.string() + " is intact: " + std::to_string(report.records) +
                         " records, the last line's hash " + report.last_hash);
}

// The record's settings, refused when they no longer match the hash they were written with.
Json RecordSettings(const Json& record, std::int64_t number) {
  const auto settings = record.find(journal::kSettingsKey);
  if (settings == record.end() || !settings->is_object())
    throw UsageError("record " + std::to_string(number) + " holds no settings (a " +
                     ShownText(Text(record, journal::kOperationKey)) + ")");
  // A record without a hash text yields an empty string, which no SHA-256 digest equals, so it is
  // refused like a changed one.
  if (journal::Sha256Hex(journal::CanonicalText(*settings)) != Text(record, journal::kSettingsHashKey))
    throw OperationFailed("record " + std::to_string(number) +
                          "'s settings do not match their hash: the record was changed");
  return *settings;
}

void RunSettings(const SettingsOptions& options, ToolContext& context) {
  const std::filesystem::path path = JournalPath(context.options);
  std::optional<Json> found;
  const std::string error = journal::ForEachRecord(path, {}, [&](const Json& record) {
    // The record is copied because it is used after the walk has ended. The callback then returns
    // false to stop there, so the first record with this number is the one taken.
    if (Number(record, journal::kRecordKey) == options.record) found = record;
    return !found;
  });
  // Tested before found, so that a journal that could not be read is not reported as lacking the
  // record.
  if (!error.empty()) throw FileError(error);
  if (!found) throw UsageError(path.string() + " has no record " + std::to_string(options.record));
  std::unique_ptr<documents::Document> document;
  try {
    document = DocumentFromJson(RecordSettings(*found, options.record));
  } catch (const ToolError& fault) {
    // A hash mismatch keeps its own exit status. Other tool errors become a FileError that names
    // the record, since the fault lies in what the journal holds.
    if (fault.Status() == ExitStatus::kOperationFailed) throw;
    throw FileError("record " + std::to_string(options.record) + ": " + fault.what());
  }
  // The path is checked against the document's identity, so this has to wait until the document is
  // built. Both checks precede the save, and a refusal leaves the output unwritten.
  CheckDocumentPath(document->Identity(), options.output, options.force);
  CheckNewFile(options.output, options.force);
  SaveDocumentFile(*document, options.output);
  context.console.Progress("the settings of record " + std::to_string(options.record) + " in " + options.output);
}

}  // namespace

std::vector<Command> AddJournalCommands(CLI::App& app, ToolContext& context) {
  // The parser writes into these fields after this function has returned, so each options object
  // is shared with its command to stay alive until it runs.
  auto listed = std::make_shared<ListOptions>();
  auto* list = app.add_subcommand("journal", "list the journal's records of operations on modules");
  list->add_option("--since", listed->since, "records that began at this UTC time or later")->option_text("TIME");
  list->add_option("--until", listed->until, "records that began at this UTC time or earlier")->option_text("TIME");
  list->add_option("--line", listed->line, "records of this line: its device, or COM1 to COM4")->option_text("LINE");
  list->add_option("--operation", listed->operation,
                   "records of this operation: program, read, verify, autozero, autozero-reset or same")
      ->check(CLI::IsMember({journal::kProgram, journal::kRead, journal::kVerify, journal::kAutoZero,
                             journal::kAutoZeroReset, journal::kSame}))
      ->option_text("OP");
  list->add_option("--user", listed->user, "records of this user name or uid")->option_text("USER");
  list->add_flag("--json", listed->json, "print the records as JSON Lines, as the journal holds them");
  list->footer("--chassis and --board choose records of that module. Times are UTC: 2026-12-19, "
               "2026-12-19T05:14 or 2026-12-19T05:14:03.");

  auto verified = std::make_shared<VerifyOptions>();
  auto* verify = list->add_subcommand("verify", "check the journal's hash chain: exit 0 when intact, 1 naming "
                                                "the first record changed, removed or inserted");
  verify->add_option("PATH", verified->path, "the journal file (default: the one the options choose)");

  auto chosen = std::make_shared<SettingsOptions>();
  auto* settings = list->add_subcommand("settings", "write the document that record N programmed or read");
  settings->add_option("N", chosen->record, "the record's number")->required();
  settings->add_option("-o,--output", chosen->output, "the document file to write")->required();
  settings->add_flag("--force", chosen->force, kForceNewFile);

  // The listing runs only when neither of its own subcommands was chosen.
  Command listing = BindCommand(list, listed, context, RunList);
  // Replaces the run that BindCommand set. For "journal verify", get_subcommands() holds the
  // chosen verify and nothing is listed. The lambda shares ownership of listed but only refers to
  // context, which must outlive the command.
  listing.run = [list, listed, &context] {
    if (list->get_subcommands().empty()) RunList(*listed, context);
  };
  return {std::move(listing), BindCommand(verify, verified, context, RunVerify),
          BindCommand(settings, chosen, context, RunSettings)};
}

}  // namespace qrv500::cli
