#include "modules/filter/filter_form.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include "document/clamp_rules.h"
#include "document/setting_kind.h"
#include "document/setting_words.h"
#include "docview/document_owner.h"
#include "filter/filter_documents.h"
#include "forms/form_number.h"
#include "module_arithmetic/frequency_synthesis.h"
#include "modules/filter/filter_dialog_template.h"
#include "modules/module_table.h"

namespace kelvo {

namespace {

namespace docs = qrv500::documents;
using docs::FilterDocument;

// Sources 8 to 11, and no selection (-1), have no cut-off field.
constexpr int kExternalClockBit = 8;

constexpr std::size_t At(int channel) { return static_cast<std::size_t>(channel); }

// Up (-1) or down (+1) a list, as the arrow and page keys and the wheel step it; 0 for
// any other event.
int StepOf(const QEvent& event) {
  if (event.type() == QEvent::KeyPress) {
    const auto& key = static_cast<const QKeyEvent&>(event);
    if (key.modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return 0;
    switch (key.key()) {
      case Qt::Key_Up:
      case Qt::Key_PageUp:
        return -1;
      case Qt::Key_Down:
      case Qt::Key_PageDown:
        return 1;
      default:
        return 0;
    }
  }
  if (event.type() == QEvent::Wheel) {
    const int delta = static_cast<const QWheelEvent&>(event).angleDelta().y();
    return delta > 0 ? -1 : delta < 0 ? 1 : 0;
  }
  return 0;
}

}  // namespace

FilterForm::FilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : ModuleForm(owner, worker, parent),
      model_(Document().Model()),
      same_ids_(FindModuleRow(model_.identity.model_number)->same) {
  CreateControls(MakeFilterDialogTemplate(model_));
  ConnectControls();
}

FilterDocument& FilterForm::Document() const { return Owner().DocumentAs<FilterDocument>(); }

bool FilterForm::HasFilterTypeLists() const { return model_.fixed_filter_text.empty(); }

QComboBox& FilterForm::FilterTypeList(int channel) const {
  return *ControlAs<QComboBox>(filter_id::kFilterTypeLists[At(channel)]);
}

QComboBox& FilterForm::ClockSourceList(int channel) const {
  return *ControlAs<QComboBox>(filter_id::kClockSourceLists[At(channel)]);
}

QLineEdit& FilterForm::CutoffField(int channel) const {
  return *ControlAs<QLineEdit>(form_id::kCutoffFields[At(channel)]);
}

void FilterForm::ConnectControls() {
  for (int channel = 0; channel < kChannels; ++channel) {
    if (HasFilterTypeLists())
      connect(&FilterTypeList(channel), &QComboBox::activated, this,
              [this, channel] { OnFilterTypeActivated(channel); });
    QComboBox& clock_source = ClockSourceList(channel);
    clock_source.installEventFilter(this);
    connect(&clock_source, &QComboBox::activated, this,
            [this, channel] { OnClockSourceActivated(channel); });
    connect(&CutoffField(channel), &QLineEdit::textChanged, this, &FilterForm::OnFcTextChanged);
  }
  connect(ControlAs<QLineEdit>(filter_id::kPacerClock), &QLineEdit::textChanged, this, [this] {
    if (!ActionsBlocked()) ApplyPacerClockRule();
  });
}

// The fill's one refresh sees every control filled.
void FilterForm::FollowShownValues() {
  if (!HasFilterTypeLists())
    for (int channel = 0; channel < kChannels; ++channel)
      m_nChannelFilterType[At(channel)] = Document().ShownFilterType(channel);
  RefreshFcFields();
  ApplyPacerClockRule();
}

// The fixed-response models keep the document's filter types, but never send one the
// drivers refuse.
void FilterForm::AfterTake() {
  if (!HasFilterTypeLists()) Document().KeepShownFilterTypes();
}

// --- the cut-off fields -------------------------------------------------------------

// A channel on the same clock entry as a lower channel follows it: its field is
// disabled and shows the cut-off that the shared clock gives its own filter type. A
// channel on an external clock has no field.
void FilterForm::RefreshFcFields() {
  const OwnChange own(*this);
  std::array<int, kChannels> source{};
  for (int k = 0; k < kChannels; ++k) {
    source[At(k)] = ClockSourceList(k).currentIndex();
    if (HasFilterTypeLists()) m_nChannelFilterType[At(k)] = FilterTypeList(k).currentIndex();
    CutoffField(k).setHidden((source[At(k)] & kExternalClockBit) != 0);
  }
  for (int k = 1; k < kChannels; ++k) {
    QLineEdit& fc = CutoffField(k);
    fc.setEnabled(true);
    for (int j = k - 1; j >= 0; --j) {
      if (source[At(j)] != source[At(k)]) continue;
      fc.setEnabled(false);
      const double x = ParseLeadingDouble(CutoffField(j).text()) *
                       qrv500::filter::ClockRatio(m_nChannelFilterType[At(j)]) /
                       qrv500::filter::ClockRatio(m_nChannelFilterType[At(k)]);
      if (const QString text = FormatFrequency(x); text != fc.text()) fc.setText(text);
      break;
    }
  }
}

// --- control actions ----------------------------------------------------------------

void FilterForm::OnFilterTypeActivated(int channel) {
  if (ActionsBlocked()) return;
  const auto range = docs::FilterCutoffRange(model_, FilterTypeList(channel).currentIndex());
  ClampFrequencyField(CutoffField(channel), range.min_hz, range.max_hz);
  RefreshFcFields();
}

// An empty entry selects the channel's own, as if it had been picked.
void FilterForm::OnClockSourceActivated(int channel) {
  if (ActionsBlocked()) return;
  QComboBox& list = ClockSourceList(channel);
  if (list.currentText().isEmpty()) {
    const OwnChange own(*this);
    list.setCurrentIndex(channel);
  }
  RefreshFcFields();
}

void FilterForm::OnFcTextChanged() {
  if (ActionsBlocked()) return;
  RefreshFcFields();
}

void FilterForm::ApplyPacerClockRule() {
  QLineEdit& pacer_clock = *ControlAs<QLineEdit>(filter_id::kPacerClock);
  const auto limits = docs::LimitsOf(docs::SettingKind::kPacerClock, Document(), 0);
  const int n = ParseLeadingInteger(pacer_clock.text());
  if (const int held = docs::ClampWhole(n, limits); held != n)
    pacer_clock.setText(FormatInteger(held));
}

// A step with the arrow keys or the wheel passes over the empty entries: landing on
// one would select the channel's own entry again and leave the list stuck there.
void FilterForm::StepClockSource(int channel, int step) {
  QComboBox& list = ClockSourceList(channel);
  int entry = list.currentIndex();
  do entry += step;
  while (entry >= 0 && entry < list.count() && list.itemText(entry).isEmpty());
  if (entry < 0 || entry >= list.count()) return;
  list.setCurrentIndex(entry);
  OnClockSourceActivated(channel);
}

bool FilterForm::eventFilter(QObject* watched, QEvent* event) {
  for (int channel = 0; channel < kChannels; ++channel) {
    if (watched != &ClockSourceList(channel)) continue;
    const int step = StepOf(*event);
    if (step == 0) break;
    if (!ActionsBlocked()) StepClockSource(channel, step);
    return true;
  }
  return ModuleForm::eventFilter(watched, event);
}

// --- the Same commands --------------------------------------------------------------

QList<ModuleForm::SameCommand> FilterForm::SameCommands() {
  QList<SameCommand> commands{Same(tr("Gain"), same_ids_.gain, "gain",
                                   [](docs::Document& document) {
                                     static_cast<FilterDocument&>(document).SetSameGain();
                                   })};
  if (same_ids_.filter_type)
    commands.append(Same(tr("Filter Type"), *same_ids_.filter_type, "filter_type",
                         [](docs::Document& document) {
                           static_cast<docs::CQRV521Doc&>(document).SetSameFilterType();
                         }));
  commands.append(Same(tr("Clock Source"), same_ids_.clock_source.value_or(0), "clock_source",
                       [](docs::Document& document) {
                         static_cast<FilterDocument&>(document).SetSameClockSource();
                       }));
  // F3, F4 and, on the 521, F5, in menu order.
  for (int i = 0; i < commands.size(); ++i) commands[i].shortcut = QKeySequence(Qt::Key_F3 + i);
  return commands;
}

DocumentView* MakeFilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent) {
  return new FilterForm(owner, worker, parent);
}

}  // namespace kelvo
