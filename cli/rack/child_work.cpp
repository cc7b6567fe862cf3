#include "rack/child_work.h"

#include <ostream>

#include "chassis/module_scan.h"
#include "document_io/tool_error.h"
#include "document/module_verification.h"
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

class ChildWork {
 public:
  ChildWork(const ChildJob& job, const ReportWriter& report, ChassisSession& session)
      : job_(job), report_(report), session_(session) {}

  void Run() {
    switch (job_.operation) {
      case JobOperation::kScan:
        Scan();
        return;
      case JobOperation::kReadFound:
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
      watch.asking = [this](int chassis, int board) { report_(JobStep{"asking " + Place(chassis, board)}); };
      const auto result = documents::ScanChassis(scan.chassis, scan.first_board, scan.last_board,
                                                 documents::ReadOutputRegister,
                                                 [this] { return session_.Resynchronize(); }, watch);
      for (const auto& finding : result.findings) {
        FoundBoard found{finding.chassis_address, finding.board_number, std::nullopt, finding.status};
        if (finding.model) found.model = finding.model->model_number;
        report_(found);
        all.push_back(found);
      }
      if (result.failure != qrv500::kStatusOk)
        throw LineLost(session_.OpenFailure().empty()
                           ? Place(scan.chassis, result.failed_board) + ": " + documents::StatusText(result.failure)
                           : session_.OpenFailure());
    }
    return all;
  }

  std::string FoundFile(const FoundBoard& found) const {
    const auto& identity = *DocumentTypeOfModel(*found.model).identity;
    return job_.folder + "/" + job_.file_prefix + "chassis" + std::to_string(found.chassis) + "-board" +
           std::to_string(found.board) + std::string(identity.extension);
  }

  void Work(const JobModule& module) {
    ModuleDone done{module.chassis, module.board, module.model, false, {}, {}, {}};
    report_(JobStep{StepName() + " " + Place(module.chassis, module.board) + " (" +
                     std::to_string(module.model) + ")"});
    int status = qrv500::kStatusOk;
    try {
      status = Do(module, done);
    } catch (const ToolError& error) {
      done.text = error.what();
    }
    report_(done);
    // A late answer still on its way would be taken for the next module's.
    if (status != qrv500::kStatusOk && session_.Resynchronize() != 0) throw LineLost(session_.OpenFailure());
  }

  std::string StepName() const {
    switch (job_.operation) {
      case JobOperation::kProgram: return "programming";
      case JobOperation::kVerify: return "verifying";
      default: return "reading";
    }
  }

  // The module's status; done holds the outcome.
  int Do(const JobModule& module, ModuleDone& done) {
    if (job_.operation == JobOperation::kProgram) {
      auto document = OpenDocumentFile(module.document, Corrections::kRefuse);
      document->SetModuleAddress(module.chassis, module.board);
      return Finish(document->ProgramModule(), done, documents::StatusText(qrv500::kStatusOk));
    }
    if (job_.operation == JobOperation::kVerify) {
      const auto verification = documents::VerifyModule(
          {&DocumentTypeOfPath(module.document), module.document, module.chassis, module.board});
      CheckOpened(module.document, verification.opened, Corrections::kRefuse);
      const int status = verification.status;
      if (status != qrv500::kStatusOk) return Finish(status, done, {});
      for (const auto& difference : verification.differences)
        done.differences.push_back(documents::DifferenceLine(difference));
      done.ok = done.differences.empty();
      done.text = documents::ComparisonSummary(done.differences.size(), module.document);
      return status;
    }
    CheckNewFile(module.document, job_.force);
    auto document = documents::NewDocument(module.model);
    document->SetModuleAddress(module.chassis, module.board);
    const int status = document->ReadModule();
    if (status != qrv500::kStatusOk) return Finish(status, done, {});
    SaveDocumentFile(*document, module.document);
    done.document = module.document;
    return Finish(status, done, std::string(documents::kModuleReadSuccessfully));
  }

  static int Finish(int status, ModuleDone& done, const std::string& success_text) {
    done.ok = status == qrv500::kStatusOk;
    done.text = done.ok ? success_text : documents::StatusText(status);
    return status;
  }

  const ChildJob& job_;
  const ReportWriter& report_;
  ChassisSession& session_;
};

}  // namespace

void WorkChildJob(const ChildJob& job, const ReportWriter& report) {
  // The session's own messages (the simulator's pty) are no part of the report.
  std::ostream nowhere(nullptr);
  Console console(nowhere, nowhere);
  CommonOptions options;
  options.device = job.simulate ? std::string() : job.line;
  options.simulate = job.simulate;
  options.rack = job.rack;
  options.simulator_options = job.simulator_options;
  try {
    ChassisSession session(options, console);
    ChildWork(job, report, session).Run();
  } catch (const std::exception& error) {
    report(JobFailed{error.what()});
  }
}

}  // namespace qrv500::cli
