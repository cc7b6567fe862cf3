/*
 * Builds one row per COM index, a radio button beside an editable box naming its device, and hands
 * the outcome back through PortIndex and devices_. The port controller preselects with
 * SetPortIndex, runs the dialog and reads PortIndex, whatever exec returned. Only accept takes the
 * checked button and writes the boxes' texts to devices_. A port whose device the environment sets
 * is shown but can't be edited, and accept leaves its mapping alone.
 */
#include "shell/port/select_com_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "forms/screen_reader_labels.h"

namespace kelvo {

namespace {

// Wide enough for a /dev/serial/by-id/... name, however long its adapter's serial number.
constexpr int kDeviceCharacters = 64;
// A path longer still is elided in the middle, keeping its start and its port.
constexpr double kLargestShareOfScreen = 0.6;

}  // namespace

SelectComDialog::SelectComDialog(PortDevices& devices, QWidget* parent)
    : QDialog(parent), devices_(devices) {
  setWindowTitle(tr("Select COM"));
  const QStringList found = PortDevices::FoundSerialDevices();

  auto* rows = new QGridLayout;
  for (int index = 0; index < kComPortCount; ++index) {
    auto* button = new QRadioButton(PortDevices::ComName(index), this);
    // The id is the COM index, so checkedId gives the port directly, and QButtonGroup's -1 for no
    // checked button is the dialog's own value for none.
    buttons_.addButton(button, index);
    rows->addWidget(button, index, 0);
    device_boxes_[index] = MakeDeviceBox(index, found);
    rows->addWidget(device_boxes_[index], index, 1);
  }
  rows->setColumnStretch(1, 1);

  auto* hint = new QLabel(HintText(), this);
  hint->setWordWrap(true);

  auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(ok, &QDialogButtonBox::accepted, this, &SelectComDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addWidget(hint);
  layout->addWidget(ok);
  LabelListsForScreenReaders(*this);
}

QString SelectComDialog::HintText() const {
  for (int index = 0; index < kComPortCount; ++index)
    if (!devices_.IsSetByEnvironment(index))
      return tr("Beside each port, the device it opens: pick another serial device, or type "
                "one such as <nobr>tcp://host:port</nobr>.");
  // --simulate, or a user who set every QRV500_COM<n>: nothing here to pick.
  return tr("Beside each port, the device it opens, as the environment sets it.");
}

QComboBox* SelectComDialog::MakeDeviceBox(int index, const QStringList& found) {
  auto* box = new QComboBox(this);
  box->setObjectName(QStringLiteral("device%1").arg(index + 1));
  box->setAccessibleName(tr("Device of %1").arg(PortDevices::ComName(index)));
  box->setEditable(true);
  // The field the user types in is what a screen reader meets first.
  box->lineEdit()->setAccessibleName(box->accessibleName());
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumContentsLength(kDeviceCharacters);
  // The width follows the character count above and not the entries, so one long device path
  // doesn't widen the dialog.
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->view()->setTextElideMode(Qt::ElideMiddle);
  connect(box, &QComboBox::currentTextChanged, box, &QWidget::setToolTip);
  box->setWhatsThis(tr("The device that %1 opens: a serial device found on this machine, or one "
                       "typed in, such as /dev/ttyUSB0 or tcp://host:port. Kept in the settings; "
                       "the environment variable %2, when set, wins.")
                        .arg(PortDevices::ComName(index), PortDevices::VariableName(index)));
  if (devices_.IsSetByEnvironment(index)) {
    box->addItem(devices_.DeviceFor(index));
    box->setEnabled(false);
    // Comes after addItem, whose change of text has already put the device's name in the tooltip
    // through the connection above.
    box->setToolTip(tr("Set by the environment variable %1").arg(PortDevices::VariableName(index)));
    return box;
  }
  box->addItem(PortDevices::DefaultDevice(index));
  box->addItems(found);
  for (int item = 0; item < box->count(); ++item) box->setItemData(item, box->itemText(item), Qt::ToolTipRole);
  // The box is editable, so this shows the port's device even when it is not among the entries,
  // such as a typed address or an adapter that is unplugged now.
  box->setCurrentText(devices_.DeviceFor(index));
  box->setToolTip(box->currentText());
  return box;
}

void SelectComDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  const QWidget* anchor = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  // A hidden parent can't serve as an anchor, so the dialog then goes by its own screen and is
  // centred there.
  QScreen* shown_on = anchor != nullptr && anchor->isVisible() ? anchor->screen() : screen();
  if (shown_on == nullptr) return;
  const QRect available = shown_on->availableGeometry();
  const int widest = static_cast<int>(available.width() * kLargestShareOfScreen);
  // Narrowed before the frame is read below, since the centring depends on the final width.
  if (width() > widest) resize(widest, height());
  QRect placed = frameGeometry();
  placed.moveCenter(anchor != nullptr && anchor->isVisible() ? anchor->frameGeometry().center()
                                                             : available.center());
  // Keeps the frame on the screen: with left() 0, right() 1919 and a frame 500 wide, a left edge
  // of 1650 becomes 1419. For a frame wider than the screen the upper bound would fall below the
  // lower one, which std::clamp doesn't allow; the max then pins the frame to the left edge.
  placed.moveLeft(std::clamp(placed.left(), available.left(), std::max(available.left(), available.right() - placed.width())));
  placed.moveTop(std::clamp(placed.top(), available.top(), std::max(available.top(), available.bottom() - placed.height())));
  move(placed.topLeft());
}

void SelectComDialog::SetPortIndex(int index) {
  // An exclusive group keeps one button checked; only a non-exclusive one lets go of it.
  buttons_.setExclusive(false);
  for (QAbstractButton* button : buttons_.buttons()) button->setChecked(buttons_.id(button) == index);
  buttons_.setExclusive(true);
  // Kept apart from the buttons, so that after Esc PortIndex still gives this value and not a
  // button clicked meanwhile.
  port_index_ = index;
}

void SelectComDialog::accept() {
  port_index_ = buttons_.checkedId();
  // Ports set by the environment are passed over, so a variable's device is not written into the
  // user's own mapping.
  for (int index = 0; index < kComPortCount; ++index)
    if (!devices_.IsSetByEnvironment(index)) devices_.SetMapped(index, device_boxes_[index]->currentText());
  QDialog::accept();
}

}  // namespace kelvo
