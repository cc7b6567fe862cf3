/*
 * Drives the chassis's test functions from a column of buttons, where each mode button hands one
 * call to the worker through SendMode(). The worker's busyChanged signal turns the mode buttons
 * off and on, so the dialog keeps no busy state of its own. Closing goes through reject(), which
 * sets closing_ for good and leaves the actual closing to the worker's completion step.
 */
#include "shell/window/production_diagnostics_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

#include "chassis/chassis_worker.h"
#include "qrv540w.h"

namespace kelvo {

namespace {

// The table is built at compile time, so text stays untranslated here; tr() looks it up when the
// button is made.
struct DiagnosticButton {
  const char* text;
  int mode;
};

constexpr int kModeOff = 0;

// Off first: it is the first in tab order and the way out.
constexpr std::array kButtons = {
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "Off"), kModeOff},
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "A/D Zero"), 1},
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "A/D Max"), 2},
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "A/D Off"), 3},
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "Gain 1"), 4},
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "Gain 10"), 5},
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "Oscillator 1kHz"), 6},
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "Oscillator 2kHz"), 7},
    DiagnosticButton{QT_TRANSLATE_NOOP("kelvo::ProductionDiagnosticsDialog", "Oscillator Off"), 8},
};

constexpr const char* kWarning =
    "           WARNING\n If you have entered this dialog in error,\n\n       CLICK Off NOW\n\n"
    " You may cause damage to the QRV-500.  This damage will void the warranty.";

}  // namespace

ProductionDiagnosticsDialog::ProductionDiagnosticsDialog(ChassisWorker& worker, QWidget* parent)
    : QDialog(parent), worker_(worker) {
  setWindowTitle(tr("Production Diagnostics"));
  auto* column = new QVBoxLayout;
  for (const DiagnosticButton& entry : kButtons) {
    auto* button = new QPushButton(tr(entry.text), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then send a
    // mode.
    button->setAutoDefault(false);
    column->addWidget(button);
    if (entry.mode == kModeOff) {
      connect(button, &QPushButton::clicked, this, &ProductionDiagnosticsDialog::reject);
      button->setFocus();
    } else {
      const int mode = entry.mode;
      connect(button, &QPushButton::clicked, this, [this, mode] { SendMode(mode); });
      mode_buttons_ << button;
    }
  }
  column->addStretch();

  auto* warning = new QLabel(QString::fromLatin1(kWarning), this);
  warning->setTextFormat(Qt::PlainText);
  warning->setWordWrap(true);
  warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A word-wrapped label can shrink to a narrow column; this minimum keeps the last sentence pair,
  // over 70 characters, to about two lines.
  warning->setMinimumWidth(warning->fontMetrics().averageCharWidth() * 44);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(column);
  layout->addWidget(warning, 1);

  // A mode waits for the one before it; Off stays enabled, as the way out.
  SetModesEnabled(!worker_.IsBusy());
  connect(&worker_, &ChassisWorker::busyChanged, this,
          [this](bool busy) { SetModesEnabled(!busy); });
}

void ProductionDiagnosticsDialog::SetModesEnabled(bool enabled) {
  // closing_ overrides enabled: the worker going idle must not bring the modes back while the
  // dialog is closing.
  for (QPushButton* button : mode_buttons_) button->setEnabled(enabled && !closing_);
}

void ProductionDiagnosticsDialog::SendMode(int mode) {
  worker_.Run(this, nullptr, tr("Sending diagnostic mode %1").arg(mode),
              [mode] { return Program540DiagnosticMode(mode); }, {});
}

// A second Esc or click returns at the closing_ test, so mode 0 is requested once. The completion
// step ignores the result it receives, so the dialog closes even if the command failed. It must
// call QDialog::reject(), as this override would return at once.
void ProductionDiagnosticsDialog::reject() {
  if (closing_) return;
  closing_ = true;
  SetModesEnabled(false);
  worker_.Run(this, nullptr, tr("Switching the diagnostics off"),
              [] { return Program540DiagnosticMode(kModeOff); },
              [this](int) { QDialog::reject(); });
}

}  // namespace kelvo
