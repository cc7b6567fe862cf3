/*
 * Works the job of one line over a single chassis session and reports what happens as events.
 * WorkLine opens the session and runs a LineWork on it, which scans, works the listed modules, or
 * reads each module that its scan found. Work keeps a ToolError from Do within the module's own
 * result; a LineLost or another standard exception leaves the loop and is reported once as
 * LineFailed.
 */
#include "rack/line_worker.h"

#include <ostream>

#include "chassis/module_scan.h"
#include "commands/tool_error.h"
#include "document/module_comparison.h"
#include "document_io/document_files.h"
#include "document_io/model_list.h"
#include "line/chassis_session.h"
#include "status_messages.h"

namespace qrv500::cli {
namespace {

std::string Place(int chassis, int board) {
  return "chassis " + std::to_string(chassis) + ", board " + std::to_string(board);
}

// A line that cannot be brought back in step ends the job.
class LineLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LineWork {
 public:
  LineWork(const LineJob& job, const ReportWriter& report, ChassisSession& session, Console& console)
      : job_(job), report_(report), session_(session), console_(console) {}

  void Run() {
    switch (job_.operation) {
      case LineOperation::kScan:
        Scan();
        return;
      case LineOperation::kReadFound:
        // All chassis are scanned before any module is read. The model check must stay, because
        // both FoundFile and the job module dereference the model.
        for (const FoundBoard& found : Scan())
          if (found.model) Work(JobModule{found.chassis, found.board, *found.model, FoundFile(found)});
        return;
      default:
        for (const JobModule& module : job_.modules) Work(module);
    }
  }

 private:
  std::vector<FoundBoard> Scan() {
    std::vector<FoundBoard> all;
    for (const JobScan& scan : job_.scans) {
      documents::ScanWatch watch;
      watch.asking = [this](int chassis, int board) { report_(LineStep{"asking " + Place(chassis, board)}); };
      const auto result = documents::ScanChassis(scan.chassis, scan.first_board, scan.last_board,
                                                 documents::ReadOutputRegister,
                                                 [this] { return session_.Resynchronize(); }, watch);
      // Sent out before the failure test below, so a scan that breaks off still delivers what it
      // found.
      for (const auto& finding : result.findings) {
        FoundBoard found{finding.chassis_address, finding.board_number, std::nullopt, finding.status};
        if (finding.model) found.model = finding.model->model_number;
        report_(found);
        all.push_back(found);
      }
      // OpenFailure gives the text if it has one; otherwise the message names the board where the
      // scan stopped, as in "chassis 1, board 4: " and the status text.
      if (result.failure != qrv500::kStatusOk)
        throw LineLost(session_.OpenFailure().empty()
                           ? Place(scan.chassis, result.failed_board) + ": " + documents::StatusText(result.failure)
                           : session_.OpenFailure());
    }
    return all;
  }

  // Chassis 0, board 3 gives chassis0-board3 after the job's prefix, with the extension that
  // belongs to the found model's document type.
  std::string FoundFile(const FoundBoard& found) const {
    const auto& identity = *DocumentTypeOfModel(*found.model).identity;
    return job_.folder + "/" + job_.file_prefix + "chassis" + std::to_string(found.chassis) + "-board" +
           std::to_string(found.board) + std::string(identity.extension);
  }

  void Work(const JobModule& module) {
    ModuleDone done{module.chassis, module.board, module.model, false, {}, {}, {}};
    report_(LineStep{StepName() + " " + Place(module.chassis, module.board) + " (" +
                     std::to_string(module.model) + ")"});
    // Stays kStatusOk when a file cannot be opened or already exists, so no resynchronizing
    // follows for a module that was not asked.
    int status = qrv500::kStatusOk;
    try {
      status = Do(module, done);
    } catch (const ToolError& error) {
      done.text = error.what();
    }
    // Reported before the line is resynchronized, since a LineLost thrown there ends the job and
    // this result would be missing.
    report_(done);
    // A late answer still on its way would be taken for the next module's.
    if (status != qrv500::kStatusOk && session_.Resynchronize() != 0) throw LineLost(session_.OpenFailure());
  }

  // The default covers both read operations; a plain scan does not come through Work.
  std::string StepName() const {
    switch (job_.operation) {
      case LineOperation::kProgram: return "programming";
      case LineOperation::kVerify: return "verifying";
      default: return "reading";
    }
  }

  // The module's status; done holds the outcome.
  int Do(const JobModule& module, ModuleDone& done) {
    // The document takes the address of the job's module before it is sent, whatever address its
    // file holds.
    if (job_.operation == LineOperation::kProgram) {
      auto document = OpenDocumentFile(module.document, Corrections::kRefuse, console_);
      document->SetModuleAddress(module.chassis, module.board);
      return Finish(document->ProgramModule(), done, documents::StatusText(qrv500::kStatusOk));
    }
    if (job_.operation == LineOperation::kVerify) {
      // Two documents are needed: the file's, and an empty one of the same model that is filled
      // from the module. The model comes from the file, not from the job.
      auto file = OpenDocumentFile(module.document, Corrections::kRefuse, console_);
      auto read = documents::NewDocument(file->Identity().model_number);
      read->SetModuleAddress(module.chassis, module.board);
      const int status = read->ReadModule();
      if (status != qrv500::kStatusOk) return Finish(status, done, {});
      for (const auto& difference : documents::CompareWithModule(*file, *read))
        done.differences.push_back(documents::DifferenceLine(difference));
      // A module that differs has ok false but status kStatusOk, because the read itself succeeded
      // and the line is still in step.
      done.ok = done.differences.empty();
      done.text = documents::ComparisonSummary(done.differences.size(), module.document);
      return status;
    }
    // Refuses an existing file, unless force is set, before any time is spent on the module.
    CheckNewFile(module.document, job_.force);
    auto document = documents::NewDocument(module.model);
    document->SetModuleAddress(module.chassis, module.board);
    const int status = document->ReadModule();
    if (status != qrv500::kStatusOk) return Finish(status, done, {});
    SaveDocumentFile(*document, module.document);
    // Follows the save, so that the result names a document only once it has been written.
    done.document = module.document;
    return Finish(status, done, std::string(documents::kModuleReadSuccessfully));
  }

  // Fills ok and text from the status and returns it unchanged, so Do can end in one statement.
  // The success text is ignored for a bad status.
  static int Finish(int status, ModuleDone& done, const std::string& success_text) {
    done.ok = status == qrv500::kStatusOk;
    done.text = done.ok ? success_text : documents::StatusText(status);
    return status;
  }

  // Held by reference, so everything passed to the constructor has to live as long as this object.
  const LineJob& job_;
  const ReportWriter& report_;
  ChassisSession& session_;
  Console& console_;
};

}  // namespace

void WorkLine(const LineJob& job, const ReportWriter& report) {
  // The session's own messages (the simulator's pty) are no part of the report.
  std::ostream nowhere(nullptr);
  Console console(nowhere, nowhere);
  CommonOptions options;
  options.device = job.simulate ? std::string() : job.line;
  options.simulate = job.simulate;
  options.rack = job.rack;
  options.simulator_options = job.simulator_options;
  // Opening the session belongs in the try block: its failure then becomes a LineFailed rather
  // than leaving this function.
  try {
    ChassisSession session(options, console);
    LineWork(job, report, session, console).Run();
  } catch (const std::exception& error) {
    report(LineFailed{error.what()});
  }
}

}  // namespace qrv500::cli
