// autozero, autozero-reset: the automatic zero procedure of the strain gage form.
#include <CLI/CLI.hpp>

#include <memory>

#include "commands/bounded_option.h"
#include "line/chassis_session.h"
#include "commands/commands.h"
#include "document_io/document_files.h"
#include "status_messages.h"
#include "straingage/strain_gage_document.h"
#include "commands/tool_error.h"

namespace qrv500::cli {
namespace {

struct AutoZeroOptions {
  std::string file;
  std::vector<int> channels;
};

std::unique_ptr<documents::StrainGageDocument> OpenStrainGageFile(const std::string& path,
                                                            ToolContext& context) {
  auto document = OpenDocumentFile(path, Corrections::kRefuse, context.console);
  auto* strain_gage = dynamic_cast<documents::StrainGageDocument*>(document.get());
  if (!strain_gage)
    throw UsageError(path + ": automatic zero needs a strain gage document (531 to 534)");
  document.release();
  ApplyAddressOptions(*strain_gage, context.options);
  return std::unique_ptr<documents::StrainGageDocument>(strain_gage);
}

// Without --channels, the channels the document has chosen ("Calibrate Channel").
std::vector<int> ChannelsToZero(const AutoZeroOptions& options, const documents::StrainGageDocument& document) {
  if (!options.channels.empty()) return options.channels;
  std::vector<int> chosen;
  for (int channel = 0; channel < documents::kStrainGageChannels; ++channel)
    if (document.m_nAutoZero[static_cast<std::size_t>(channel)] != 0) chosen.push_back(channel);
  return chosen;
}

std::string Message(int position) { return std::string(documents::StatusMessages[static_cast<std::size_t>(position)]); }

void RunAutoZero(const AutoZeroOptions& options, ToolContext& context) {
  auto document = OpenStrainGageFile(options.file, context);
  ChassisSession session(context.options, context.console);
  for (int channel : ChannelsToZero(options, *document)) {
    context.console.Progress(Message(documents::kAutoZeroInProgressChannel0 + channel));
    const int status = document->AutoZeroChannel(channel);
    if (status != documents::kStatusOk)
      throw OperationFailed(documents::StatusText(status) + " [Channel " + std::to_string(channel) + "]");
  }
  context.console.Result(Message(documents::kAutoZeroComplete));
}

void RunReset(const AutoZeroOptions& options, ToolContext& context) {
  auto document = OpenStrainGageFile(options.file, context);
  ChassisSession session(context.options, context.console);
  const int status = document->ResetAutoZero();
  if (status != documents::kStatusOk) throw OperationFailed(documents::StatusText(status));
  context.console.Result(Message(documents::kAutoZeroResetComplete));
}

}  // namespace

std::vector<Command> AddAutoZeroCommands(CLI::App& app, ToolContext& context) {
  auto zeroed = std::make_shared<AutoZeroOptions>();
  auto* zero = app.add_subcommand("autozero", "run the automatic zero calibration of channels in order");
  zero->add_option("FILE", zeroed->file, "strain gage document file")->required();
  Bounded(zero->add_option("--channels", zeroed->channels,
                           "channels to calibrate, in order (default: the document's choice)")
              ->delimiter(',')
              ->allow_extra_args(false),  // so that FILE may follow
          0, documents::kStrainGageChannels - 1, "N[,N...]");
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

  return {std::move(zero_command), BindCommand(reset, reset_options, context, RunReset)};
}

}  // namespace qrv500::cli
