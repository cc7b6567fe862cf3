/*
 * Programs a board from a document file, or reads the board back and compares it with the file.
 * Both commands take the same path: a file dialog that does not block gives the path, the file is
 * loaded and checked at once, the document gets the chosen board's address, and the module work is
 * handed to the ChassisWorker as a recorded operation. The job and the callback after it share
 * what they need through shared pointers. What came of it goes to the panel through the outcome
 * signal, one line at a time.
 */
#include "shell/panel/board_file_actions.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

#include "chassis/chassis_worker.h"
#include "document/field_correction.h"
#include "document/module_verification.h"
#include "docview/document_template.h"
#include "docview/path_bytes.h"
#include "document_io/document_json.h"
#include "document_operation.h"
#include "status_messages.h"

namespace kelvo {

namespace {

namespace qd = qrv500::documents;

// The file as a document, or the reason it will not do: a file whose values the load
// had to replace is refused, as the tool refuses it, since it is not what it says; bytes
// after the record are not.
struct LoadedFile {
  // Null when the file is refused. The callers test this pointer and not the text, which then
  // holds the reason to show.
  std::shared_ptr<qd::Document> document;
  QString problem;
};

// Corrections that replace no value are let through without a word. With three corrections of
// which one replaces a value, the problem is the heading and one line below it.
LoadedFile Load(const DocumentTemplate& model, const QString& path) {
  std::shared_ptr<qd::Document> document = model.Type().make();
  const auto result = document->OnOpenDocument(PathString(path));
  if (!result.ok()) return {nullptr, TextNamingFiles(result.error)};
  QStringList replaced;
  for (const auto& correction : result.corrections)
    if (qd::ReplacesAValue(correction)) replaced << QString::fromStdString(qd::DescribeCorrection(correction));
  if (!replaced.isEmpty()) {
    // The heading is added only once the list is known to hold something, and has no line break of
    // its own: ShowProblem passes just this first line on to the panel.
    replaced.prepend(QObject::tr("%1 holds values that the module cannot take; open it, "
                                 "check the values and save it first:")
                         .arg(QDir::toNativeSeparators(path)));
    return {nullptr, replaced.join(QLatin1Char('\n'))};
  }
  return {document, QString()};
}

// Builds the dialog without showing it, so that the caller can open it and pass the pointer on. It
// deletes itself when closed, so the pointer must not be kept beyond that.
QDialog* ReportDialog(QWidget* parent, const QString& title, const QStringList& lines) {
  auto* dialog = new QDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(title);
  auto* layout = new QVBoxLayout(dialog);
  auto* text = new QPlainTextEdit(lines.join(QLatin1Char('\n')), dialog);
  text->setReadOnly(true);
  text->setAccessibleName(QObject::tr("Differences"));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button has the reject role, so a click on it arrives as rejected and not as
  // accepted.
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(560, 300);
  return dialog;
}

}  // namespace

BoardFileActions::BoardFileActions(ChassisWorker& worker, QWidget* dialog_parent, QObject* parent)
    : QObject(parent), worker_(worker), dialog_parent_(dialog_parent) {
  // The worker's signal reaches every listener. This object passes itself to RunRecorded, so
  // refusals that carry another context are ignored here.
  connect(&worker, &ChassisWorker::journalRefused, this, [this](QObject* context, const QString& message) {
    if (context == this) emit outcome(message);
  });
}

void BoardFileActions::ChooseAndProgram(int chassis_address, int board_number,
                                        const DocumentTemplate& model) {
  Choose(tr("Program From File"), chassis_address, board_number, model,
         &BoardFileActions::ProgramFile);
}

void BoardFileActions::ChooseAndVerify(int chassis_address, int board_number,
                                       const DocumentTemplate& model) {
  Choose(tr("Verify Against File"), chassis_address, board_number, model,
         &BoardFileActions::VerifyFile);
}

// The two commands differ only in the title and in the member function called with the path.
// Cancelling the dialog emits no fileSelected, so then nothing is loaded.
void BoardFileActions::Choose(const QString& title, int chassis_address, int board_number,
                              const DocumentTemplate& model, FileAction action) {
  auto* dialog = new QFileDialog(dialog_parent_, title, QString(), model.FilterName());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  // open() returns at once and the lambda runs later, so it keeps the template's address: the
  // template must live at least as long as the dialog.
  const DocumentTemplate* chosen_model = &model;
  connect(dialog, &QFileDialog::fileSelected, this,
          [this, chassis_address, board_number, chosen_model, action](const QString& path) {
            (this->*action)(chassis_address, board_number, *chosen_model, path);
          });
  dialog->open();
}

void BoardFileActions::ProgramFile(int chassis_address, int board_number,
                                   const DocumentTemplate& model, const QString& path) {
  LoadedFile file = Load(model, path);
  if (!file.document) return ShowProblem(file.problem);
  // The chosen board's address replaces the one from the file, and does so before OperationOn is
  // given the document to describe.
  file.document->SetModuleAddress(chassis_address, board_number);
  worker_.RunRecorded(
      this, nullptr, tr("Programming the module..."),
      qrv500::journal::OperationOn(qrv500::journal::kProgram, *file.document, tr("Program From File").toStdString()),
      [document = file.document](const ChassisWorker::Report&, qrv500::journal::Operation& entry) {
        const int status = document->ProgramModule();
        // Taken after programming and whatever the status is, so a failed attempt is recorded with
        // its settings too.
        entry.settings = qrv500::cli::DocumentToJson(*document);
        return status;
      },
      {}, [this, board_number](int status) { Tell(board_number, worker_.OutcomeText(status)); });
}

void BoardFileActions::VerifyFile(int chassis_address, int board_number,
                                  const DocumentTemplate& model, const QString& path) {
  LoadedFile file = Load(model, path);
  if (!file.document) return ShowProblem(file.problem);
  file.document->SetModuleAddress(chassis_address, board_number);
  // Shared by both callbacks below: the job fills it, and the last one reads it for the report.
  auto verification = std::make_shared<qd::Verification>();
  worker_.RunRecorded(
      this, nullptr, tr("Reading the module..."),
      qrv500::journal::OperationOn(qrv500::journal::kVerify, *file.document, tr("Verify Against File").toStdString()),
      [verification, file = file.document, path](const ChassisWorker::Report&, qrv500::journal::Operation& entry) {
        *verification = qd::ReadAndCompare(*file);
        // A failed read leaves here, before the module pointer is used, and the entry gets neither
        // settings nor differences.
        if (verification->status != qrv500::kStatusOk) return verification->status;
        // What the module held, and where it differed from the file.
        entry.settings = qrv500::cli::DocumentToJson(*verification->module);
        entry.differences = qrv500::journal::DifferencesJson(verification->differences);
        entry.status_text = qd::ComparisonSummary(verification->differences.size(),
                                                  QDir::toNativeSeparators(path).toStdString());
        return verification->status;
      },
      {},
      [this, board_number, path, verification](int status) {
        // Differences are not a failure: with a good status the report opens even when there are
        // none, and then holds the summary alone.
        if (status != qrv500::kStatusOk) return Tell(board_number, worker_.OutcomeText(status));
        const auto& differences = verification->differences;
        QStringList lines;
        for (const auto& difference : differences)
          lines << QString::fromStdString(qd::DifferenceLine(difference));
        const QString summary = QString::fromStdString(qd::ComparisonSummary(
            differences.size(), QDir::toNativeSeparators(path).toStdString()));
        lines << summary;
        Tell(board_number, summary);
        QDialog* dialog = ReportDialog(dialog_parent_, tr("Verify Against File"), lines);
        dialog->open();
        emit verifyReported(dialog, lines);
      });
}

// The text is put in last, so a percent sign and digit inside it are not taken for a place marker.
void BoardFileActions::Tell(int board_number, const QString& text) {
  emit outcome(tr("Board %1: %2").arg(board_number).arg(text));
}

void BoardFileActions::ShowProblem(const QString& text) {
  auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), text,
                              QMessageBox::Ok, dialog_parent_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  // The box shows the whole text, the panel its first line; a text without a line break goes out
  // whole.
  emit outcome(text.section(QLatin1Char('\n'), 0, 0));
}

}  // namespace kelvo
