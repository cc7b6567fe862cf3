// autozero, autozero-reset: the automatic zero procedure of the strain gage form.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "commands/bounded_option.h"
#include "line/chassis_session.h"
#include "commands/commands.h"
#include "document_io/document_json.h"
#include "document_io/document_files.h"
#include "status_messages.h"
#include "straingage/strain_gage_document.h"
#include "commands/tool_journal.h"
#include "document_io/tool_error.h"
#include "journal_record.h"

namespace qrv500::cli {
namespace {

// Both commands use this type, each with an instance of its own. autozero-reset has no --channels,
// so there the list stays empty.
struct AutoZeroOptions {
  std::string file;
  std::vector<int> channels;
  bool json = false;
};

std::unique_ptr<documents::StrainGageDocument> OpenStrainGageFile(const std::string& path,
                                                            ToolContext& context) {
  auto document = OpenDocumentFile(path, Corrections::kRefuse, CorrectionsTold(context));
  auto* strain_gage = dynamic_cast<documents::StrainGageDocument*>(document.get());
  // The cast only borrows the pointer: document still owns the object here, so a document of
  // another type is freed when this throws.
  if (!strain_gage)
    throw UsageError(path + ": automatic zero needs a strain gage document (531 to 534)");
  document.release();
  // Applied on opening, so --chassis and --board decide both which module is addressed and which
  // address the results and the journal are given.
  ApplyAddressOptions(*strain_gage, context.options);
  return std::unique_ptr<documents::StrainGageDocument>(strain_gage);
}

// Without --channels, the channels the document has chosen ("Calibrate Channel"); none
// at all is a usage error, not a calibration that did nothing.
std::vector<int> ChannelsToZero(const AutoZeroOptions& options, const documents::StrainGageDocument& document) {
  // An explicit list is taken as it stands, with its order and its duplicates: --channels 2,0,2
  // calibrates channel 2 twice. The document's own choice is then ignored altogether.
  if (!options.channels.empty()) return options.channels;
  std::vector<int> chosen;
  // Nonzero entries are the chosen ones, collected in ascending order: entries set at 2 and 0 give
  // 0, 2.
  for (int channel = 0; channel < documents::kStrainGageChannels; ++channel)
    if (document.m_nAutoZero[static_cast<std::size_t>(channel)] != 0) chosen.push_back(channel);
  if (chosen.empty())
    throw UsageError(options.file + ": no channel to calibrate: the document checks no \"Calibrate Channel\" "
                     "box (choose channels with --channels, such as --channels 0,2)");
  return chosen;
}

std::string Message(int position) { return std::string(documents::StatusMessages[static_cast<std::size_t>(position)]); }

// Without a channel the "channel" key is left out rather than set to null, which is how the result
// of a reset, which concerns the whole module, differs from that of a calibration.
Json ResultJson(const documents::StrainGageDocument& document, std::optional<int> channel, int status,
                const std::string& text) {
  Json json;
  json["chassis"] = document.ChassisAddress();
  json["board"] = document.BoardNumber();
  if (channel) json["channel"] = *channel;
  json["status"] = status;
  json["status_text"] = text;
  return json;
}

// With --json, the list of results on standard output, also when one failed.
void PrintResults(const AutoZeroOptions& options, const Json& results, ToolContext& context) {
  // Prints nothing without --json; the callers then write their own closing text.
  if (options.json) context.console.Result(results.dump(kJsonIndent));
}

// The channels whose zero the operation changed, each with its own outcome.
Json ChangedChannels(const Json& results) {
  Json channels = Json::array();
  for (const Json& result : results)
    channels.push_back({{"channel", result.value("channel", -1)}, {"status", result["status"]}});
  return Json{{"auto_zero", channels}};
}

// Calibrates one channel after another and stops at the first that fails. Either way there is one
// journal record for the whole run, and the JSON list is printed before the command ends or
// throws.
void RunAutoZero(const AutoZeroOptions& options, ToolContext& context) {
  auto document = OpenStrainGageFile(options.file, context);
  // Settled before the journal and the session are set up, so a document without chosen channels
  // is refused before the line is opened.
  const std::vector<int> channels = ChannelsToZero(options, *document);
  const ToolJournal journal(context);
  // Must precede the session: if this throws, the line has not been opened and no module has been
  // addressed.
  journal.CheckBeforeModule();
  ChassisSession session(context.options, context.console);
  journal::Operation zero = journal.Begin(journal::kAutoZero, *document, session);
  Json results = Json::array();
  for (int channel : channels) {
    // The progress messages of the channels follow one another in the table, so channel 2 uses the
    // position of channel 0 plus 2.
    context.console.Progress(Message(documents::kAutoZeroInProgressChannel0 + channel));
    // Not repeated on a line found gone: the calibration may still run on the module,
    // and a start from the first channel would start another on top of it.
    const int status = document->AutoZeroChannel(channel);
    const std::string text = status == qrv500::kStatusOk ? Message(documents::kAutoZeroComplete)
                                                            : documents::StatusText(status);
    results.push_back(ResultJson(*document, channel, status, text));
    if (status != qrv500::kStatusOk) {
      // Lists the channels done so far and the failed one with its status. With --channels 0,2,3
      // and a failure on 2, the record holds 0 and 2; channel 3 is not started and appears
      // nowhere.
      zero.changed = ChangedChannels(results);
      journal.Record(zero, status, text + " [Channel " + std::to_string(channel) + "]");
      PrintResults(options, results, context);
      // Thrown last, because the journal record and the JSON list would be lost if it came
      // earlier.
      throw OperationFailed(session.FailureText(status) + " [Channel " + std::to_string(channel) + "]");
    }
  }
  zero.changed = ChangedChannels(results);
  journal.Record(zero, qrv500::kStatusOk, Message(documents::kAutoZeroComplete));
  PrintResults(options, results, context);
  if (!options.json) context.console.Result(Message(documents::kAutoZeroComplete));
}

// Resets the whole module with one call, so there is one status and no loop over channels. It
// follows the same order as RunAutoZero: document, journal check, session, record, output, and
// only then the exception.
void RunReset(const AutoZeroOptions& options, ToolContext& context) {
  auto document = OpenStrainGageFile(options.file, context);
  const ToolJournal journal(context);
  journal.CheckBeforeModule();
  ChassisSession session(context.options, context.console);
  journal::Operation reset = journal.Begin(journal::kAutoZeroReset, *document, session);
  // A reset leaves the same state however often it comes.
  const int status = session.Run([&document] { return document->ResetAutoZero(); });
  const std::string text = status == qrv500::kStatusOk ? Message(documents::kAutoZeroResetComplete)
                                                          : documents::StatusText(status);
  Json all = Json::array();
  // Names every channel whatever the status was: this is the scope of the reset, and the status in
  // the record tells whether it succeeded.
  for (int channel = 0; channel < documents::kStrainGageChannels; ++channel) all.push_back(channel);
  reset.changed = Json{{"auto_zero_reset", all}};
  journal.Record(reset, status, text);
  // A list of one, so that a reader of --json output gets an array from both commands, and gets it
  // before a failure is thrown.
  PrintResults(options, Json::array({ResultJson(*document, std::nullopt, status, text)}), context);
  if (status != qrv500::kStatusOk) throw OperationFailed(session.FailureText(status));
  if (!options.json) context.console.Result(text);
}

}  // namespace

std::vector<Command> AddAutoZeroCommands(CLI::App& app, ToolContext& context) {
  // The parser keeps references to these fields and fills them later, after this function has
  // returned. The shared pointer captured by BindCommand keeps them alive until the command runs.
  auto zeroed = std::make_shared<AutoZeroOptions>();
  auto* zero = app.add_subcommand("autozero", "run the automatic zero calibration of channels in order");
  zero->add_option("FILE", zeroed->file, "strain gage document file")->required();
  Bounded(zero->add_option("--channels", zeroed->channels,
                           "channels to calibrate, in order (default: the document's choice)")
              ->delimiter(',')
              ->allow_extra_args(false),  // so that FILE may follow
          0, documents::kStrainGageChannels - 1, "N[,N...]");
  zero->add_flag("--json", zeroed->json,
                 "print a JSON list with one result per channel: chassis, board, channel, status, status_text");
  Command zero_command = BindCommand(zero, zeroed, context, RunAutoZero);
  // An argument left over after --channels is most likely a list written with spaces.
  zero_command.extras_hint = [zero] {
    return zero->count("--channels") == 0
               ? std::string()
               : "--channels takes the channels, 0 to " +
                     std::to_string(documents::kStrainGageChannels - 1) +
                     ", separated by commas, such as --channels 0,2";
  };

  auto reset_options = std::make_shared<AutoZeroOptions>();
  auto* reset = app.add_subcommand("autozero-reset", "reset the automatic zero of all channels");
  reset->add_option("FILE", reset_options->file, "strain gage document file")->required();
  reset->add_flag("--json", reset_options->json,
                  "print the result as a JSON list of one: chassis, board, status, status_text");

  return {std::move(zero_command), BindCommand(reset, reset_options, context, RunReset)};
}

}  // namespace qrv500::cli
