/*
 * Lists the journal records of one module and offers the settings kept in them. ShowModule has the
 * worker read the journal into a list of its own, and the function returned from there puts that
 * list in records_ and calls Fill. Fill adds one row for each record in the same order, so a row
 * number is also an index into records_, which the selection handler and OpenChosen rely on.
 * Settings are offered only while they match their hash.
 */
#include "shell/journal/journal_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <deque>

#include "chassis/chassis_worker.h"
#include "journal_reading.h"
#include "journal_record.h"
#include "sha256.h"

namespace kelvo {
namespace {

namespace qj = qrv500::journal;

// The newest records only, however long the journal has grown.
constexpr std::size_t kMostShown = 2000;

// Gives an empty cell for a missing key and for values other than strings and integers: 12 becomes
// "12", but 1.5 or true becomes nothing.
QString Text(const qj::Json& record, const char* key) {
  const auto found = record.find(key);
  if (found == record.end()) return {};
  if (found->is_string()) return QString::fromStdString(found->get<std::string>());
  if (found->is_number_integer()) return QString::number(found->get<long long>());
  return {};
}

// Checks the type before reading, so a missing key or the string "3" is simply no match for 3 and
// get() does not throw.
bool Is(const qj::Json& record, const char* key, int value) {
  const auto found = record.find(key);
  return found != record.end() && found->is_number_integer() && found->get<long long>() == value;
}

// Settings that still match the hash they were written with.
bool HasSettings(const qj::Json& record) {
  const auto settings = record.find(qj::kSettingsKey);
  // The hash is computed anew from the settings. A record without a hash yields an empty text,
  // which no SHA-256 in hex equals, so it does not pass.
  return settings != record.end() && settings->is_object() &&
         QString::fromStdString(qj::Sha256Hex(qj::CanonicalText(*settings))) == Text(record, qj::kSettingsHashKey);
}

}  // namespace

JournalWindow::JournalWindow(ChassisWorker& worker, QWidget* parent)
    : QDialog(parent),
      worker_(worker),
      heading_(new QLabel(this)),
      list_(new QTreeWidget(this)),
      open_(new QPushButton(tr("&Open Settings"), this)),
      records_(std::make_shared<std::vector<qj::Json>>()) {
  setWindowTitle(tr("Journal"));
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({tr("Record"), tr("Start (UTC)"), tr("User"), tr("Program"), tr("Operation"),
                          tr("Command"), tr("Outcome")});
  list_->setAccessibleName(tr("Records"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->addButton(open_, QDialogButtonBox::ActionRole);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(open_, &QPushButton::clicked, this, &JournalWindow::OpenChosen);
  connect(list_, &QTreeWidget::itemActivated, this, &JournalWindow::OpenChosen);
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
    // The row is -1 when nothing is current, as after the list is cleared.
    const int row = list_->currentIndex().row();
    open_->setEnabled(row >= 0 && static_cast<std::size_t>(row) < records_->size() &&
                      HasSettings((*records_)[static_cast<std::size_t>(row)]));
  });
  open_->setEnabled(false);
  resize(900, 360);
}

void JournalWindow::ShowModule(const qj::JournalPlace& place, const JournalModule& module) {
  heading_->setText(tr("Chassis %1, board %2, model %3: %4")
                        .arg(module.chassis_address)
                        .arg(module.board_number)
                        .arg(module.model_number)
                        .arg(place.off() ? tr("the journal is off") : QString::fromStdString(place.path.string())));
  // With the journal off there is nothing to read, so the rows of the module shown before are
  // cleared without the worker.
  if (place.off()) {
    records_ = std::make_shared<std::vector<qj::Json>>();
    Fill();
    return;
  }
  // Captures copies of the path and the module, because the references may be gone by the time the
  // worker runs this. The reading part touches no widget; that is left to the function it returns.
  worker_.RunAside(this, [path = place.path, module]() -> std::function<void(JournalWindow&)> {
    std::deque<qj::Json> newest;
    const std::string error = qj::ForEachRecord(path, {}, [&](const qj::Json& record) {
      if (Is(record, qj::kChassisKey, module.chassis_address) && Is(record, qj::kBoardKey, module.board_number) &&
          Is(record, qj::kModelKey, module.model_number)) {
        // Pushing to the front turns the file's order round, so the last record read comes first.
        // With 2001 matches the first one read drops off the back, and memory stays bounded
        // however many match.
        newest.push_front(record);
        if (newest.size() > kMostShown) newest.pop_back();
      }
      return true;
    });
    auto records = std::make_shared<std::vector<qj::Json>>(newest.begin(), newest.end());
    return [records, error = QString::fromStdString(error)](JournalWindow& window) {
      window.records_ = records;
      // An error is added to the heading set above, and the records read before it are still
      // shown.
      if (!error.isEmpty()) window.heading_->setText(window.heading_->text() + QLatin1String(" (") + error + QLatin1Char(')'));
      window.Fill();
    };
  });
}

void JournalWindow::Fill() {
  // records_ has to be replaced before this call, as the rows are built from it alone.
  list_->clear();
  for (const qj::Json& record : *records_) {
    // The seven texts must keep the order of the header labels set in the constructor.
    list_->addTopLevelItem(new QTreeWidgetItem(
        {Text(record, qj::kRecordKey), Text(record, qj::kStartKey), Text(record, qj::kUserKey), Text(record, "program"),
         Text(record, qj::kOperationKey), Text(record, "command"), Text(record, qj::kStatusTextKey)}));
  }
  list_->header()->resizeSections(QHeaderView::ResizeToContents);
}

void JournalWindow::OpenChosen() {
  const int row = list_->currentIndex().row();
  if (row < 0 || static_cast<std::size_t>(row) >= records_->size()) return;
  const qj::Json& record = (*records_)[static_cast<std::size_t>(row)];
  // Activating a row gets here even while the button is disabled, so the settings are checked
  // again. The check also ensures that the key exists, which operator[] on a const record
  // requires.
  if (HasSettings(record)) emit settingsChosen(record[qj::kSettingsKey]);
}

}  // namespace kelvo
