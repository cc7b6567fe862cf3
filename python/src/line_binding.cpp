#include "line_binding.h"

#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include "chassis/line_loss.h"
#include "chassis/line_resync.h"
#include "chassis/module_scan.h"
#include "chassis_failure.h"
#include "commands/common_options.h"
#include "document/module_comparison.h"
#include "document/module_verification.h"
#include "document_binding.h"
#include "document_io/document_json.h"
#include "document_operation.h"
#include "document_types.h"
#include "journal_writer.h"
#include "kelvo_version.h"
#include "line/line_choice.h"
#include "port/window_settings.h"
#include "line_worker.h"
#include "port/open_report.h"
#include "port/port_messages.h"
#include "python_errors.h"
#include "qrv500wcom.h"
#include "status_messages.h"
#include "straingage/strain_gage_document.h"

namespace py = pybind11;

namespace qrv500::python {
namespace {

using documents::Document;
using documents::StatusText;

std::string Where(const Document& document) {
  return std::to_string(document.Identity().model_number) + " at chassis " +
         std::to_string(document.ChassisAddress()) + ", board " +
         std::to_string(document.BoardNumber());
}

std::string Message(int position) {
  return std::string(documents::StatusMessages[static_cast<std::size_t>(position)]);
}

// The line that is open in this process: the link's state is process-wide.
std::optional<std::string>& OpenLine() {
  static std::optional<std::string> open;
  return open;
}

// Automatic zero is never started over: a calibration may still run on the module.
enum class IfGone { kRunAgain, kTell };

class Line {
 public:
  Line(std::optional<int> port, std::optional<std::string> device, std::optional<std::string> journal,
       bool journal_required)
      : journal_(journal::ChooseJournal(journal, "journal=", journal::ProcessEnvironment()), journal_required,
                 {"python3-kelvo500", kelvo::kProjectVersion}) {
    cli::CommonOptions options;
    options.port = port.value_or(0);
    options.port_given = port.has_value();
    options.device = device.value_or("");
    const cli::LineChoice choice = cli::ChooseLine(options, documents::ReadWindowSettings());
    port_ = choice.port;
    device_ = choice.device;
    source_ = choice.source;
    RefuseWithoutJournal();
    if (OpenLine())
      RaiseError("LineInUseError",
                 "a line is open already: " + *OpenLine() + "; close it before opening another");
    // Taken before the GIL is let go, so that no other thread opens one meanwhile.
    OpenLine() = Name();
    worker_ = std::make_unique<LineWorker>();
    try {
      worker_->Run([this](const LineWorker::Post&) { Open(); });
    } catch (...) {
      // Ctrl-C during an open that went on to succeed leaves nothing open either.
      worker_->RunQuietly([] { TerminateQRV500Communication(); });
      worker_.reset();
      OpenLine().reset();
      throw;
    }
  }

  ~Line() { Close(); }

  void Close() {
    if (!worker_) return;
    worker_->RunQuietly([] { TerminateQRV500Communication(); });
    worker_.reset();
    OpenLine().reset();
  }

  bool Closed() const { return !worker_; }
  int Port() const { return port_; }
  const std::string& Device() const { return device_; }
  const std::string& Source() const { return source_; }
  std::string Name() const { return cli::PortName(port_) + ": " + device_; }
  std::optional<std::string> Journal() const {
    if (journal_.off()) return std::nullopt;
    return journal_.place().path.string();
  }

  void Program(const Document& document) {
    auto module = CloneDocument(document);
    Recorded(journal::kProgram, *module, [&](journal::Operation& entry) {
      const int status = module->ProgramModule();
      entry.settings = cli::DocumentToJson(*module);
      return status;
    });
  }

  // Fills document, a fresh one of the model and address to read.
  void Read(Document& document) {
    Recorded(journal::kRead, document, [&](journal::Operation& entry) {
      const int status = document.ReadModule();
      if (status == kStatusOk) {
        entry.settings = cli::DocumentToJson(document);
        entry.status_text = documents::kModuleReadSuccessfully;
      }
      return status;
    });
  }

  // (field path, file's word, module's word) for every field that differs.
  std::vector<std::tuple<std::string, std::string, std::string>> Verify(const Document& document) {
    auto file = CloneDocument(document);
    std::vector<std::tuple<std::string, std::string, std::string>> list;
    Recorded(journal::kVerify, *file, [&](journal::Operation& entry) {
      // The one verify sequence of every program.
      const documents::Verification verification = documents::ReadAndCompare(*file);
      if (verification.status != kStatusOk) return verification.status;
      const auto& differences = verification.differences;
      for (const auto& difference : differences)
        list.emplace_back(difference.path, difference.file_text, difference.module_text);
      entry.settings = cli::DocumentToJson(*verification.module);
      entry.differences = journal::DifferencesJson(differences);
      entry.status_text = documents::ComparisonSummary(differences.size(), "the document");
      return verification.status;
    });
    return list;
  }

  // (channel, status, text) per channel zeroed; progress(channel, status or None, text)
  // before and after each.
  std::vector<std::tuple<int, int, std::string>> AutoZero(const Document& document,
                                                           std::optional<std::vector<int>> channels,
                                                           std::optional<py::function> progress) {
    auto module = StrainGage(document);
    const std::vector<int> order = ChannelsToZero(*module, channels);
    std::vector<std::tuple<int, int, std::string>> results;
    std::optional<ChassisFailure> failed;  // raised once the journal has the record
    const auto report = [&progress](const LineWorker::Post& post, int channel, std::optional<int> status,
                                    std::string text) {
      if (!progress) return;
      post([&progress, channel, status, text] {
        (*progress)(channel, status ? py::cast(*status) : py::none(), text);
      });
    };
    Recorded(journal::kAutoZero, *module, [&](journal::Operation& entry, const LineWorker::Post& post) {
      entry.changed = journal::Json{{"auto_zero", journal::Json::array()}};
      for (const int channel : order) {
        report(post, channel, std::nullopt, Message(documents::kAutoZeroInProgressChannel0 + channel));
        const int status = module->AutoZeroChannel(channel);
        if (status == kStoppedByCaller) return status;
        (*entry.changed)["auto_zero"].push_back({{"channel", channel}, {"status", status}});
        entry.status_text = status == kStatusOk ? Message(documents::kAutoZeroComplete)
                                                : StatusText(status) + " [Channel " + std::to_string(channel) + "]";
        const std::string text =
            status == kStatusOk ? Message(documents::kAutoZeroComplete) : StatusText(status);
        report(post, channel, status, text);
        if (status != kStatusOk) {
          NoteLostAnswer(status);
          failed = Told(status, ChassisFailure(status, text,
                                               text + " [Channel " + std::to_string(channel) + "] (" +
                                                   Where(*module) + ")",
                                               channel));
          return status;
        }
        results.emplace_back(channel, status, text);
      }
      return kStatusOk;
    }, IfGone::kTell, &failed);
    return results;
  }

  std::string AutoZeroReset(const Document& document) {
    auto module = StrainGage(document);
    Recorded(journal::kAutoZeroReset, *module, [&](journal::Operation& entry) {
      const int status = module->ResetAutoZero();
      journal::Json all = journal::Json::array();
      for (int channel = 0; channel < documents::kStrainGageChannels; ++channel) all.push_back(channel);
      entry.changed = journal::Json{{"auto_zero_reset", all}};
      if (status == kStatusOk) entry.status_text = Message(documents::kAutoZeroResetComplete);
      return status;
    });
    return Message(documents::kAutoZeroResetComplete);
  }

  // (chassis, board, model or None, model name or None, status, status text) per board.
  py::list Scan(int chassis, int first_board, int last_board) {
    documents::ChassisScan scan;
    Work([&] {
      documents::ScanWatch watch;
      watch.cancelled = [] { return documents::CallGateStatus() != 0; };
      scan = documents::ScanChassis(
          chassis, first_board, last_board,
          [](const documents::ModuleIdentity& model, int at_chassis, int board) {
            if (const int stopped = documents::CallGateStatus(); stopped != 0) return stopped;
            return documents::ReadOutputRegister(model, at_chassis, board);
          },
          [this] { return Reopened(documents::ResynchronizeLink(port_)); }, watch);
      if (scan.failure == kStoppedByCaller || scan.cancelled) return;
      if (scan.failure != kStatusOk)
        throw ChassisFailure(scan.failure, StatusText(scan.failure),
                             "board " + std::to_string(scan.failed_board) + ": " +
                                 StatusText(scan.failure));
    });
    py::list boards;
    for (const auto& finding : scan.findings) {
      const std::string text = finding.status == kStatusOk
                                   ? std::string(documents::kModuleReadSuccessfully)
                                   : StatusText(finding.status);
      boards.append(py::make_tuple(
          finding.chassis_address, finding.board_number,
          finding.model ? py::cast(finding.model->model_number) : py::none(),
          finding.model ? py::cast(std::string(finding.model->caption)) : py::none(), finding.status,
          text));
    }
    return boards;
  }

 private:
  // Runs run(entry[, post]) on the worker as one operation on document's module, which
  // the journal records before the outcome is raised or returned. A journal that cannot
  // be written is a RuntimeWarning; the operation has run.
  // An operation that finds the line gone (a device pulled or swapped) runs once more on
  // the line opened again, unless starting it over could do harm.
  // raised: what to raise for a failure instead of the sequence's failure.
  template <class Run>
  void Recorded(const char* operation, const Document& document, Run&& run, IfGone if_gone = IfGone::kRunAgain,
                const std::optional<ChassisFailure>* raised = nullptr) {
    RefuseWithoutJournal();
    std::string failure;
    try {
      Work([&](const LineWorker::Post& post) {
        journal::Operation entry = journal::OperationOn(operation, document);
        entry.start = journal::UtcNow();
        entry.device = device_;
        entry.com_index = port_;
        const auto once = [&] {
          if constexpr (std::is_invocable_v<Run, journal::Operation&, const LineWorker::Post&>)
            return run(entry, post);
          else
            return run(entry);
        };
        int status = once();
        if (if_gone == IfGone::kRunAgain && documents::LineHasGone(status) && OpenedAgain()) status = once();
        if (status == kStoppedByCaller) return;
        entry.status = status;
        if (entry.status_text.empty()) entry.status_text = StatusText(status);
        failure = journal_.Record(entry);
        if (raised && *raised) throw **raised;
        Check(status, Where(document));
      });
    } catch (...) {
      WarnOf(failure);
      throw;
    }
    WarnOf(failure);
  }

  // A required journal that cannot be written stops the operation before the module
  // is touched; the tool refuses the same way.
  void RefuseWithoutJournal() const {
    if (const std::string refusal = journal_.Refusal(); !refusal.empty()) RaiseError("JournalError", refusal);
  }

  static void WarnOf(const std::string& failure) {
    if (failure.empty()) return;
    if (PyErr_WarnEx(PyExc_RuntimeWarning, failure.c_str(), 1) != 0) throw py::error_already_set();
  }

  void Open() {
    SetQRV500PortDevice(port_, device_.c_str());  // never fails: port_ is 0 to 3
    errno = 0;
    const int status = InitializeQRV500Communication(port_);
    if (status == 0) return;
    const int reason = errno;
    std::string report = documents::OpenReport();
    TerminateQRV500Communication();
    throw PortFailure(status, reason, std::move(report));
  }

  // far_end_report: what a network line's far end set, read straight after the open.
  ChassisFailure PortFailure(int status, int reason, std::string far_end_report) const {
    return ChassisFailure(status, StatusText(status),
                          documents::DescribePortFailure({port_, device_, status, reason, std::move(far_end_report)},
                                                         documents::ExamineDevice(device_)));
  }

  // On the worker, after the line was found gone. A failed open leaves the loss to be
  // told as it was found, and the next operation tries the open again.
  bool OpenedAgain() {
    TerminateQRV500Communication();
    errno = 0;
    if (InitializeQRV500Communication(port_) == 0) return true;
    out_of_step_ = true;
    return false;
  }

  // A reopen's status; its failure is raised, with the port's reason.
  int Reopened(int status) {
    if (status != 0) {
      const int reason = errno;
      throw PortFailure(status, reason, documents::OpenReport());
    }
    return status;
  }

  void NoteLostAnswer(int status) {
    if (status == QRV500_STATUS_NO_ANSWER || status == QRV500_STATUS_IMPROPER_ANSWER) out_of_step_ = true;
  }

  void Check(int status, const std::string& where) {
    if (status == kStatusOk || status == kStoppedByCaller) return;
    NoteLostAnswer(status);
    throw Told(status, SequenceFailure(status, where));
  }

  // On the worker: failure, led by the news that the line itself has gone when it has,
  // as the tool tells it. The next operation then opens the line first.
  ChassisFailure Told(int status, const ChassisFailure& failure) {
    if (!documents::LineHasGone(status)) return failure;
    out_of_step_ = true;
    return ChassisFailure(failure.Status(), failure.StatusText(),
                          documents::DescribeLostLine(device_) + " " + failure.what(), failure.Channel());
  }

  // Runs an operation on the worker, after bringing the line back in step if the last
  // one lost an answer (a late one would be taken for the next question's).
  template <class Operation>
  void Work(Operation&& operation) {
    if (!worker_) throw py::value_error("the line is closed");
    worker_->Run([this, &operation](const LineWorker::Post& post) {
      if (out_of_step_) {
        Reopened(documents::ResynchronizeLink(port_));
        out_of_step_ = false;
      }
      if constexpr (std::is_invocable_v<Operation, const LineWorker::Post&>)
        operation(post);
      else
        operation();
    });
  }

  static std::unique_ptr<documents::StrainGageDocument> StrainGage(const Document& document) {
    auto clone = CloneDocument(document);
    auto* strain_gage = dynamic_cast<documents::StrainGageDocument*>(clone.get());
    if (!strain_gage)
      throw py::value_error("automatic zero needs a strain gage document (531 to 534), not a " +
                            std::to_string(document.Identity().model_number));
    clone.release();
    return std::unique_ptr<documents::StrainGageDocument>(strain_gage);
  }

  // Without a list, the channels the document has chosen ("Calibrate Channel").
  static std::vector<int> ChannelsToZero(const documents::StrainGageDocument& document,
                                         const std::optional<std::vector<int>>& channels) {
    std::vector<int> order;
    if (channels) {
      for (const int channel : *channels)
        if (channel < 0 || channel >= documents::kStrainGageChannels)
          throw py::value_error("channels: " + std::to_string(channel) + " is not a channel, allowed 0 to " +
                                std::to_string(documents::kStrainGageChannels - 1));
      order = *channels;
    } else {
      for (int channel = 0; channel < documents::kStrainGageChannels; ++channel)
        if (document.m_nAutoZero[static_cast<std::size_t>(channel)] != 0) order.push_back(channel);
    }
    if (order.empty())
      throw py::value_error("channels: none to calibrate (the document checks no \"Calibrate Channel\" box)");
    return order;
  }

  int port_ = 0;
  std::string device_;
  std::string source_;
  bool out_of_step_ = false;  // the worker's
  std::unique_ptr<LineWorker> worker_;
  // The one the caller named, else the one the environment names, as the tool's.
  journal::JournalWriter journal_;
};

}  // namespace

void BindLine(py::module_& module) {
  py::class_<Line>(module, "_Line")
      .def(py::init<std::optional<int>, std::optional<std::string>, std::optional<std::string>, bool>(),
           py::arg("port"), py::arg("device"), py::arg("journal"), py::arg("journal_required"))
      .def("close", &Line::Close)
      .def_property_readonly("closed", &Line::Closed)
      .def_property_readonly("port", &Line::Port)
      .def_property_readonly("device", &Line::Device)
      .def_property_readonly("source", &Line::Source)
      .def_property_readonly("name", &Line::Name)
      .def_property_readonly("journal", &Line::Journal)
      .def("program", &Line::Program, py::arg("document"))
      .def("read", &Line::Read, py::arg("document"))
      .def("verify", &Line::Verify, py::arg("document"))
      .def("auto_zero", &Line::AutoZero, py::arg("document"), py::arg("channels"), py::arg("progress"))
      .def("auto_zero_reset", &Line::AutoZeroReset, py::arg("document"))
      .def("scan", &Line::Scan, py::arg("chassis"), py::arg("first_board"), py::arg("last_board"));
  module.def("open_line", [] { return OpenLine(); });
}

}  // namespace qrv500::python
