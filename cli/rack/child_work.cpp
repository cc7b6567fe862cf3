/*
 * Works one line's job in order and reports progress and outcomes through the caller's writer.
 * WorkChildJob opens the chassis session and hands it to a ChildWork, whose Run scans, works the
 * listed modules, or scans and then reads what it found. Each module goes through Work, which
 * calls Do, records the attempt in the journal, reports the result and brings the line back in
 * step after a bad status. A ToolError from Do stays with its module, while other standard
 * exceptions end the job as one JobFailed.
 */
#include "rack/child_work.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "chassis/module_scan.h"
#include "document_io/tool_error.h"
#include "document/module_verification.h"
#include "document_io/document_files.h"
#include "document_io/document_json.h"
#include "document_io/model_list.h"
#include "document_operation.h"
#include "journal_writer.h"
#include "kelvo_version.h"
#include "line/chassis_session.h"
#include "line/verification_again.h"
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
        // Scan finishes for all chassis before the first module is read, so a line lost while
        // scanning ends the job with no module read. Boards without a model are skipped, which
        // FoundFile relies on.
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
      // Findings are reported before the failure is looked at, so boards found before the line was
      // lost still reach the report.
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

  // Needs found.model to be set. With the prefix a-, a module at chassis 2, board 5 goes to
  // a-chassis2-board5 in the job's folder, followed by the extension of its model's document type.
  std::string FoundFile(const FoundBoard& found) const {
    const auto& identity = *DocumentTypeOfModel(*found.model).identity;
    return job_.folder + "/" + job_.file_prefix + "chassis" + std::to_string(found.chassis) + "-board" +
           std::to_string(found.board) + std::string(identity.extension);
  }

  void Work(const JobModule& module) {
    // ok starts out false, so a ToolError that cuts Do short leaves a failed row.
    ModuleDone done{module.chassis, module.board, module.model, false, {}, {}, {}};
    report_(JobStep{StepName() + " " + Place(module.chassis, module.board) + " (" +
                     std::to_string(module.model) + ")"});
    // status and entry live outside the try block: when a ToolError comes after the module was
    // asked, entry is still set and the attempt is recorded.
    int status = qrv500::kStatusOk;
    std::optional<journal::Operation> entry;  // set once the module is asked
    try {
      status = Do(module, done, entry);
    } catch (const ToolError& error) {
      done.text = error.what();
    }
    // Record comes before the report because it may add the journal's failure to done.text. The
    // report comes before the resynchronizing because LineLost would otherwise take this module's
    // result with it.
    if (entry) Record(*entry, status, done);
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

  // The module's status; done holds the outcome, entry the journal's record once the
  // module is asked.
  int Do(const JobModule& module, ModuleDone& done, std::optional<journal::Operation>& entry) {
    // The file is opened before entry is set, so a refused document leaves no journal record. The
    // job's address replaces the one in the document.
    if (job_.operation == JobOperation::kProgram) {
      auto document = OpenDocumentFile(module.document, Corrections::kRefuse);
      document->SetModuleAddress(module.chassis, module.board);
      entry = Begun(journal::kProgram, *document);
      const int status = session_.Run([&document] { return document->ProgramModule(); });
      entry->settings = DocumentToJson(*document);
      return Finish(status, done, documents::StatusText(qrv500::kStatusOk));
    }
    if (job_.operation == JobOperation::kVerify) {
      documents::VerifyRequest request{&DocumentTypeOfPath(module.document), module.document, module.chassis,
                                       module.board};
      // Starts the journal entry from the opened file just before the read; if the callback is not
      // reached, entry stays empty and Work records nothing.
      request.before_read = [this, &entry](const documents::Document& file) {
        entry = Begun(journal::kVerify, file);
        return qrv500::kStatusOk;
      };
      auto verification = documents::VerifyModule(request);
      CheckOpened(module.document, verification.opened, Corrections::kRefuse);
      VerifyAgainIfGone(verification, session_);
      const int status = verification.status;
      if (status != qrv500::kStatusOk) return Finish(status, done, {});
      for (const auto& difference : verification.differences)
        done.differences.push_back(documents::DifferenceLine(difference));
      if (entry) {
        entry->settings = DocumentToJson(*verification.module);
        entry->differences = journal::DifferencesJson(verification.differences);
      }
      // Differences fail the module but not the line: status stays kStatusOk, so Work does not
      // resynchronize. Two differences give two lines, ok false and a summary that counts 2.
      done.ok = done.differences.empty();
      done.text = documents::ComparisonSummary(done.differences.size(), module.document);
      return status;
    }
    // Checked before the module is asked, so a file that may not be replaced costs no traffic on
    // the line.
    CheckNewFile(module.document, job_.force);
    auto document = documents::NewDocument(module.model);
    document->SetModuleAddress(module.chassis, module.board);
    entry = Begun(journal::kRead, *document);
    // With an error code, absolute does not throw; on failure the record gets an empty path and
    // the read goes on.
    std::error_code ignored;
    entry->document = std::filesystem::absolute(module.document, ignored).string();
    const int status = session_.Run([&document] { return document->ReadModule(); });
    if (status != qrv500::kStatusOk) return Finish(status, done, {});
    entry->settings = DocumentToJson(*document);
    SaveDocumentFile(*document, module.document, documents::LinkAtPath::kReplaceEntry);
    // Set only after the save, so a reported document is one that was written.
    done.document = module.document;
    return Finish(status, done, std::string(documents::kModuleReadSuccessfully));
  }

  // Call it before the module is asked, since it takes the start time; Record adds the status and
  // text afterwards.
  journal::Operation Begun(const char* operation, const documents::Document& document) const {
    journal::Operation entry = journal::OperationOn(operation, document, "rack");
    entry.start = journal::UtcNow();
    entry.device = session_.Device();
    entry.com_index = session_.Port();
    return entry;
  }

  // A journal that cannot be written is told in the module's own row; the module was
  // worked all the same.
  void Record(journal::Operation& entry, int status, ModuleDone& done) const {
    entry.status = status;
    entry.status_text = done.text;
    if (const std::string failure = journal_.Record(entry); !failure.empty()) done.text += " (" + failure + ")";
  }

  // success_text is used only for kStatusOk, so callers may pass an empty one when the status is
  // known to be bad. The status is handed back for Do to return.
  static int Finish(int status, ModuleDone& done, const std::string& success_text) {
    done.ok = status == qrv500::kStatusOk;
    done.text = done.ok ? success_text : documents::StatusText(status);
    return status;
  }

  // These three are references: the job, the writer and the session must outlive this object.
  const ChildJob& job_;
  const ReportWriter& report_;
  ChassisSession& session_;
  // The journal the rack command handed to its lines through the environment.
  const journal::JournalWriter journal_{journal::ChooseJournal(std::nullopt, "", journal::ProcessEnvironment()),
                                        false, {"qrv500", kelvo::kProjectVersion}};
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
  options.named_by_device = true;
  // The session is opened inside the try block, so a line that cannot be opened is reported as
  // JobFailed, just like one lost midway.
  try {
    ChassisSession session(options, console);
    ChildWork(job, report, session).Run();
  } catch (const std::exception& error) {
    report(JobFailed{error.what()});
  }
}

}  // namespace qrv500::cli
