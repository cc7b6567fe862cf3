// View > Journal: the journal's records of one module, newest first, each record's
// settings one button away from a document of their own. The journal is read on the
// chassis worker's thread, as every library call.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

#include "journal_lines.h"
#include "journal_place.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kelvo {

class ChassisWorker;

struct JournalModule {
  int chassis_address = 0;
  int board_number = 0;
  int model_number = 0;
};

class JournalWindow : public QDialog {
  Q_OBJECT

 public:
  JournalWindow(ChassisWorker& worker, QWidget* parent = nullptr);

  // Shows the records of module in the journal at place (read anew).
  void ShowModule(const qrv500::journal::JournalPlace& place, const JournalModule& module);

  // The records shown, newest first.
  const std::vector<qrv500::journal::Json>& Records() const { return *records_; }

 signals:
  // Open Settings: the settings that the chosen record programmed or read.
  void settingsChosen(const qrv500::journal::Json& settings);

 private:
  void Fill();
  void OpenChosen();

  ChassisWorker& worker_;
  QLabel* heading_;
  QTreeWidget* list_;
  QPushButton* open_;
  std::shared_ptr<const std::vector<qrv500::journal::Json>> records_;
};

}  // namespace kelvo
