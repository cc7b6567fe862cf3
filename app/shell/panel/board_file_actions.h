// Program From File... and Verify Against File... of the Chassis panel: a document file
// of the board's model sent to that board, or compared field by field with what the
// board reports, as the command-line tool's program and verify do.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace kelvo {

class ChassisWorker;
struct DocumentTemplate;

class BoardFileActions : public QObject {
  Q_OBJECT

 public:
  // dialog_parent: the window that the file dialog and the report belong to.
  BoardFileActions(ChassisWorker& worker, QWidget* dialog_parent, QObject* parent = nullptr);

  // Ask for a file of the model's type (a window-modal dialog that does not block),
  // then go on as below.
  void ChooseAndProgram(int chassis_address, int board_number, const DocumentTemplate& model);
  void ChooseAndVerify(int chassis_address, int board_number, const DocumentTemplate& model);

  // The file's settings programmed to the board; outcome tells the status.
  void ProgramFile(int chassis_address, int board_number, const DocumentTemplate& model,
                   const QString& path);
  // The board read back and compared with the file; the differences are shown in a
  // dialog (verifyReported), a failed read in outcome.
  void VerifyFile(int chassis_address, int board_number, const DocumentTemplate& model,
                  const QString& path);

 signals:
  // A line for the panel: "Board 3: MODULE PROGRAMMED SUCCESSFULLY".
  void outcome(const QString& text);
  // The verify's report dialog is shown; lines as the tool prints them, summary last.
  void verifyReported(QWidget* dialog, const QStringList& lines);

 private:
  using FileAction = void (BoardFileActions::*)(int, int, const DocumentTemplate&, const QString&);
  void Choose(const QString& title, int chassis_address, int board_number,
              const DocumentTemplate& model, FileAction action);
  void Tell(int board_number, const QString& text);
  void ShowProblem(const QString& text);

  ChassisWorker& worker_;
  QPointer<QWidget> dialog_parent_;
};

}  // namespace kelvo
