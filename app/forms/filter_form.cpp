/*
 * Runs the form of a filter module: it builds the controls from the model's template, copies the
 * document's values into them and back, and hands programming and reading to the worker. OK and
 * Apply take the controls into the document, clamp the cut-offs and run ProgramModule. A
 * successful read announces changed contents, which refills the forms on that document through
 * FillForm. RefreshFcFields keeps channels on one clock in step, using the filter types and the
 * m_bUpdating flag it shares with FillForm. While the document is busy, the fill, the take-over
 * and the Same commands return without doing anything.
 */
#include "forms/filter_form.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QWheelEvent>

#include "docview/chassis_worker.h"
#include "docview/document_owner.h"
#include "document/setting_kind.h"
#include "document/setting_words.h"
#include "filter/filter_documents.h"
#include "forms/dialog_control.h"
#include "forms/dialog_units.h"
#include "forms/filter_dialog_template.h"
#include "forms/form_number.h"
#include "forms/status_line.h"
#include "module_arithmetic/frequency_synthesis.h"
#include "status_messages.h"

namespace kelvo {

namespace {

using qrv500::documents::FilterCutoffRange;
using qrv500::documents::FilterDocument;
using qrv500::documents::kFilterChannels;

// Sources 8 to 11, and no selection (-1), have no cut-off field.
constexpr int kExternalClockBit = 8;

bool HasIndex(std::span<const std::string_view> entries, int index) {
  return index >= 0 && index < static_cast<int>(entries.size());
}

// Taken before and after a Same command, so that edited is emitted only when some list really
// changed.
QList<int> Selections(const std::array<QComboBox*, kFilterChannels>& lists) {
  QList<int> selections;
  for (const QComboBox* list : lists) selections.append(list->currentIndex());
  return selections;
}

}  // namespace

FilterForm::FilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent)
    : ModuleForm(owner, worker, parent),
      model_(Document().Model()),
      form_model_(*FindFilterFormModel(model_.identity.model_number)) {
  // The template is a temporary that lives until the end of this statement, so the names and texts
  // its controls point at exist while CreateDialogControls runs.
  controls_ = CreateDialogControls(MakeFilterDialogTemplate(model_).controls, *this);
  ConnectControls();
  FitToTemplate(*this, form_model_.width_units, form_model_.height_units);
  // A read in any window of the document shows in all of them.
  connect(&owner, &DocumentOwner::contentsChanged, this, &FilterForm::FillForm);
}

FilterDocument& FilterForm::Document() const { return Owner().DocumentAs<FilterDocument>(); }

// The template puts in the lists under the same condition, so a row's filter_type may be used only
// where this holds.
bool FilterForm::HasFilterTypeLists() const { return model_.fixed_filter_text.empty(); }

QSize FilterForm::FormSize() const {
  return DialogUnits(font()).Size(form_model_.width_units, form_model_.height_units);
}

// --- controls -------------------------------------------------------------------------

void FilterForm::ConnectControls() {
  chassis_address_ = ControlAs<QLineEdit>(form_id::kChassisAddress);
  board_number_ = ControlAs<QLineEdit>(form_id::kBoardNumber);
  // The signals tied to edited here (textEdited, activated, buttonClicked) answer only to the
  // user. Filling the form from the document therefore does not count as an edit.
  connect(chassis_address_, &QLineEdit::textEdited, this, &ModuleForm::edited);
  connect(board_number_, &QLineEdit::textEdited, this, &ModuleForm::edited);
  connect(ControlAs<QPushButton>(form_id::kOk), &QPushButton::clicked, this, &FilterForm::OnOk);
  connect(ControlAs<QPushButton>(form_id::kApply), &QPushButton::clicked, this,
          &FilterForm::OnApply);
  connect(ControlAs<QPushButton>(form_id::kCancel), &QPushButton::clicked, this,
          &FilterForm::OnCancel);

  for (int channel = 0; channel < kFilterChannels; ++channel) ConnectChannelRow(channel);

  coupling_ = ButtonGroup(form_id::kCoupling);
  reference_a_ = ButtonGroup(filter_id::kReferenceA);
  reference_b_ = ButtonGroup(filter_id::kReferenceB);
  output_mode_ = ButtonGroup(form_id::kOutputModes);

  pacer_clock_ = ControlAs<QLineEdit>(filter_id::kPacerClock);
  // textChanged also fires for setText, so a value filled in from the document meets the limits
  // too, while textEdited reports just the typing.
  connect(pacer_clock_, &QLineEdit::textChanged, this, &FilterForm::OnPacerClockTextChanged);
  connect(pacer_clock_, &QLineEdit::textEdited, this, &ModuleForm::edited);
  output_channel_ = ControlAs<QComboBox>(form_id::kOutputChannel);
  connect(output_channel_, &QComboBox::activated, this, &ModuleForm::edited);
  status_line_ = ControlAs<StatusLine>(form_id::kStatusLine);
}

void FilterForm::ConnectChannelRow(int channel) {
  const FilterChannelIds& ids = kFilterChannelIds[static_cast<std::size_t>(channel)];
  ChannelRow& row = rows_[static_cast<std::size_t>(channel)];
  row.gain = ControlAs<QComboBox>(ids.gain);
  connect(row.gain, &QComboBox::activated, this, &ModuleForm::edited);
  if (HasFilterTypeLists()) {
    row.filter_type = ControlAs<QComboBox>(ids.filter_type);
    // The handler settles the dependent cut-off fields before edited goes out, so a listener that
    // reads the form sees them in step. The clock source below keeps the same order.
    connect(row.filter_type, &QComboBox::activated, this, [this, channel] {
      OnFilterTypeActivated(channel);
      emit edited();
    });
  }
  row.clock_source = ControlAs<QComboBox>(ids.clock_source);
  row.clock_source->installEventFilter(this);
  connect(row.clock_source, &QComboBox::activated, this, [this, channel] {
    OnClockSourceActivated(channel);
    emit edited();
  });
  row.fc = ControlAs<QLineEdit>(ids.fc);
  // This has to be textChanged, not textEdited: FillForm counts on its own setText for channel 7
  // to start the refresh.
  connect(row.fc, &QLineEdit::textChanged, this, &FilterForm::OnFcTextChanged);
  connect(row.fc, &QLineEdit::textEdited, this, &ModuleForm::edited);
}

// Button ids are the setting's indexes.
QButtonGroup* FilterForm::ButtonGroup(std::span<const int> ids) {
  auto* buttons = new QButtonGroup(this);
  int index = 0;
  for (const int id : ids) buttons->addButton(ControlAs<QAbstractButton>(id), index++);
  connect(buttons, &QButtonGroup::buttonClicked, this, &ModuleForm::edited);
  return buttons;
}

// --- the document's values in the controls -----------------------------------------

void FilterForm::OnInitialUpdate() {
  emit captionChanged(QString::fromLatin1(model_.identity.caption));
  FillForm();
}

// Tests only the range, not whether the entry has a text. That is enough for lists without gaps;
// FillForm checks the clock source lists itself.
void FilterForm::SelectEntry(QComboBox& list, int entry, int fallback) {
  list.setCurrentIndex(entry >= 0 && entry < list.count() ? entry : fallback);
}

int FilterForm::DocumentFilterType(int channel) const {
  const int type = Document().m_nFilterType[static_cast<std::size_t>(channel)];
  return HasIndex(qrv500::documents::words::kFilterType, type) ? type : model_.default_filter_type;
}

// Gives the type whose limits apply to the channel: the one selected on the form, or the
// document's where there is no list to select from.
int FilterForm::ClampedFilterType(int channel) const {
  return HasFilterTypeLists() ? rows_[static_cast<std::size_t>(channel)].filter_type->currentIndex()
                              : DocumentFilterType(channel);
}

// A value without an entry (only a file or a module can give one) shows as the field's
// "New" value, so that nothing the form sends back is an index the drivers refuse.
void FilterForm::FillForm() {
  if (DocumentBusy()) return;
  // The cut-off fields follow each other only once every channel is filled.
  m_bUpdating = true;
  FilterDocument& document = Document();
  for (int type = 0; type < 2; ++type) {
    // The slot number is the filter type, and ClampFc picks its limits by it.
    const auto range = FilterCutoffRange(model_, type);
    m_dMinFc[static_cast<std::size_t>(type)] = range.min_hz;
    m_dMaxFc[static_cast<std::size_t>(type)] = range.max_hz;
  }
  chassis_address_->setText(FormatInteger(document.m_nChassisAddress));
  board_number_->setText(FormatInteger(document.m_nBoardNumber));

  for (int channel = 0; channel < kFilterChannels; ++channel) {
    const auto c = static_cast<std::size_t>(channel);
    ChannelRow& row = rows_[c];
    SelectEntry(*row.gain, document.m_nGain[c], 0);
    // Without lists this is the only place that loads m_nChannelFilterType, because
    // RefreshFcFields reads the types from the lists. It has to happen before the refresh further
    // down, which divides by their clock ratios.
    if (HasFilterTypeLists())
      SelectEntry(*row.filter_type, document.m_nFilterType[c], model_.default_filter_type);
    else
      m_nChannelFilterType[c] = DocumentFilterType(channel);
    // An empty entry counts as none: the channel's own clock, as a pick of it would.
    const int source = document.m_nClockSource[c];
    const bool has_entry = source >= 0 && source < row.clock_source->count() &&
                           !row.clock_source->itemText(source).isEmpty();
    // Channel 3 with a source of -1, one past its list or one with an empty text shows entry 3.
    row.clock_source->setCurrentIndex(has_entry ? source : channel);
  }

  for (int channel = 0; channel < kFilterChannels; ++channel) {
    const auto c = static_cast<std::size_t>(channel);
    QLineEdit& fc = *rows_[c].fc;
    const QString text = FormatFrequency(document.m_dFc[c]);
    if (channel + 1 < kFilterChannels) {
      fc.setText(text);
      continue;
    }
    // Channel 7's change runs the one refresh with every control filled; an unchanged
    // text gives no change notification, so refresh by hand then.
    m_bUpdating = false;
    if (fc.text() == text)
      RefreshFcFields();
    else
      fc.setText(text);
  }

  // Any value other than 0 checks the second button, and UpdateDocumentFromForm then stores it as
  // 1.
  coupling_->button(document.m_nCoupling != 0 ? 1 : 0)->setChecked(true);
  reference_a_->button(document.m_nReferenceA != 0 ? 1 : 0)->setChecked(true);
  reference_b_->button(document.m_nReferenceB != 0 ? 1 : 0)->setChecked(true);
  const int mode = document.m_nOutputMode;
  output_mode_->button(mode >= 0 && mode < output_mode_->buttons().size() ? mode : 0)
      ->setChecked(true);
  // m_bUpdating is clear by now, so this setText can run OnPacerClockTextChanged, which replaces a
  // number outside the limits in the field.
  pacer_clock_->setText(FormatInteger(document.m_nPacerClock));
  SelectEntry(*output_channel_, document.m_nOutputChannel, 0);
}

void FilterForm::UpdateDocumentFromForm() {
  if (DocumentBusy()) return;  // the worker has the document
  FilterDocument& document = Document();
  document.m_nChassisAddress = ParseLeadingInteger(chassis_address_->text());
  document.m_nBoardNumber = ParseLeadingInteger(board_number_->text());
  for (int channel = 0; channel < kFilterChannels; ++channel) {
    const auto c = static_cast<std::size_t>(channel);
    const ChannelRow& row = rows_[c];
    document.m_nGain[c] = row.gain->currentIndex();
    // The fixed-response models keep the document's filter types, but never send one
    // the drivers refuse.
    document.m_nFilterType[c] =
        HasFilterTypeLists() ? row.filter_type->currentIndex() : DocumentFilterType(channel);
    document.m_nClockSource[c] = row.clock_source->currentIndex();
    document.m_dFc[c] = ParseLeadingDouble(row.fc->text());
  }
  // No checked button gives -1 and is stored as 1 here and for the references, whereas the output
  // mode below keeps the document's value in that case.
  document.m_nCoupling = coupling_->checkedId() == 0 ? 0 : 1;
  document.m_nReferenceA = reference_a_->checkedId() == 0 ? 0 : 1;
  document.m_nReferenceB = reference_b_->checkedId() == 0 ? 0 : 1;
  if (const int mode = output_mode_->checkedId(); mode >= 0) document.m_nOutputMode = mode;
  document.m_nPacerClock = ParseLeadingInteger(pacer_clock_->text());
  document.m_nOutputChannel = output_channel_->currentIndex();
}

// --- the cut-off fields -------------------------------------------------------------

double FilterForm::ClampFc(int channel, int filter_type) {
  // Only type 1 uses the second pair of limits; 0 and the -1 of an empty selection both use the
  // first.
  const auto t = static_cast<std::size_t>(filter_type == 1 ? 1 : 0);
  return ClampFrequencyField(*rows_[static_cast<std::size_t>(channel)].fc, m_dMinFc[t],
                             m_dMaxFc[t]);
}

// A channel on the same clock entry as a lower channel follows it: its field is
// disabled and shows the cut-off that the shared clock gives its own filter type. A
// channel on an external clock has no field.
void FilterForm::RefreshFcFields() {
  // The setText calls below send textChanged back to OnFcTextChanged; the flag marks them as the
  // form's own changes, so that they do not start another refresh inside this one.
  m_bUpdating = true;
  std::array<int, kFilterChannels> source{};
  for (int k = 0; k < kFilterChannels; ++k) {
    const auto c = static_cast<std::size_t>(k);
    source[c] = rows_[c].clock_source->currentIndex();
    if (HasFilterTypeLists()) m_nChannelFilterType[c] = rows_[c].filter_type->currentIndex();
    rows_[c].fc->setHidden((source[c] & kExternalClockBit) != 0);
  }
  // Channel 0 has no lower channel to follow, so it is left out and its field is never disabled.
  for (int k = 1; k < kFilterChannels; ++k) {
    const auto c = static_cast<std::size_t>(k);
    QLineEdit& fc = *rows_[c].fc;
    fc.setEnabled(true);
    // The search stops at the nearest lower channel on the same source. Channels are handled in
    // rising order, so that field is already up to date: with channels 0, 2 and 5 on one source, 2
    // takes its value from 0 and 5 from 2.
    for (int j = k - 1; j >= 0; --j) {
      const auto m = static_cast<std::size_t>(j);
      if (source[m] != source[c]) continue;
      fc.setEnabled(false);
      // Cut-off times ratio is the shared clock, and dividing by this channel's ratio gives its
      // own cut-off. With ratios of 100 for channel m and 50 for channel c, 1000 Hz in m's field
      // shows as 2000 Hz in c's.
      const double x = ParseLeadingDouble(rows_[m].fc->text()) *
                       qrv500::filter::ClockRatio(m_nChannelFilterType[m]) /
                       qrv500::filter::ClockRatio(m_nChannelFilterType[c]);
      // Comparing the formatted texts skips a setText that would change nothing but the cursor
      // position.
      if (const QString text = FormatFrequency(x); text != fc.text()) fc.setText(text);
      break;
    }
  }
  // The flag is cleared, not put back to what it was, so a caller that still needs it set must not
  // call this. FillForm clears it before its refresh.
  m_bUpdating = false;
}

// --- control actions ----------------------------------------------------------------

void FilterForm::OnOk() {
  if (ActionsBlocked()) return;
  UpdateDocumentFromForm();
  // The close request is handed on as the follow-up of the run, because the worker still needs the
  // document until then.
  ProgramFromForm([this] { emit closeDocumentRequested(); });
}

void FilterForm::OnApply() {
  if (ActionsBlocked()) return;
  UpdateDocumentFromForm();
  ProgramFromForm({});
}

void FilterForm::OnCancel() {
  if (ActionsBlocked()) return;
  UpdateDocumentFromForm();
  // Queued, so the request goes out from the event loop after the button's click handling has
  // returned, not from inside it.
  QMetaObject::invokeMethod(this, [this] { emit closeDocumentRequested(); }, Qt::QueuedConnection);
}

void FilterForm::OnFilterTypeActivated(int channel) {
  if (ActionsBlocked()) return;
  // The clamp comes first because the followers' values are computed from this field. The refresh
  // is called as well because a field that was already in range sends no textChanged, yet the new
  // type changes the ratios.
  ClampFc(channel, rows_[static_cast<std::size_t>(channel)].filter_type->currentIndex());
  RefreshFcFields();
}

void FilterForm::OnClockSourceActivated(int channel) {
  if (ActionsBlocked()) return;
  QComboBox& list = *rows_[static_cast<std::size_t>(channel)].clock_source;
  // The entry with the channel's own number is its own clock. Setting it from code does not emit
  // activated, so this handler is not entered again.
  if (list.currentText().isEmpty()) list.setCurrentIndex(channel);
  RefreshFcFields();
}

void FilterForm::OnFcTextChanged() {
  if (ActionsBlocked()) return;
  RefreshFcFields();
}

void FilterForm::OnPacerClockTextChanged() {
  if (ActionsBlocked()) return;
  const auto limits = qrv500::documents::LimitsOf(qrv500::documents::SettingKind::kPacerClock,
                                                  Document(), 0);
  const int n = ParseLeadingInteger(pacer_clock_->text());
  // setText sends textChanged and so enters this slot again, now with the limit as the text. A
  // whole-number limit passes both tests, which ends it there.
  if (n < limits.min)
    pacer_clock_->setText(FormatInteger(static_cast<int>(limits.min)));
  else if (n > limits.max)
    pacer_clock_->setText(FormatInteger(static_cast<int>(limits.max)));
}

// A step with the arrow keys or the wheel passes over the empty entries: landing on
// one would select the channel's own entry again and leave the list stuck there.
void FilterForm::StepClockSource(QComboBox& list, int channel, int step) {
  int entry = list.currentIndex();
  // Moves at least once and then on over empty texts, until it meets an entry with a text or
  // leaves the list. With entries 4 and 5 empty, a step down from 3 lands on 6.
  do entry += step;
  while (entry >= 0 && entry < list.count() && list.itemText(entry).isEmpty());
  // With no usable entry left in that direction the selection stays as it is; the list does not
  // wrap around.
  if (entry < 0 || entry >= list.count()) return;
  list.setCurrentIndex(entry);
  // setCurrentIndex does not emit activated, so the work of a user's pick, the refresh and then
  // edited, is done by hand.
  OnClockSourceActivated(channel);
  emit edited();
}

bool FilterForm::eventFilter(QObject* watched, QEvent* event) {
  for (int channel = 0; channel < kFilterChannels; ++channel) {
    QComboBox& list = *rows_[static_cast<std::size_t>(channel)].clock_source;
    if (watched != &list) continue;
    int step = 0;
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Combinations with Alt or Ctrl stay with the list itself, such as Alt+Down, which opens it.
      if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) break;
      switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_PageUp:
          step = -1;
          break;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
          step = 1;
          break;
        default:
          break;
      }
    } else if (event->type() == QEvent::Wheel) {
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      // Turning the wheel up goes to the entry above, like the Up key. A purely sideways turn has
      // a y of 0 and goes on to the base class.
      step = delta > 0 ? -1 : delta < 0 ? 1 : 0;
    }
    if (step == 0) break;
    StepClockSource(list, channel, step);
    // The event is used up even when StepClockSource found nowhere to go; otherwise the combo box
    // would make its own step, which may land on an empty entry.
    return true;
  }
  return ModuleForm::eventFilter(watched, event);
}

// --- operations ---------------------------------------------------------------------

void FilterForm::SetStatus(const QString& text) { status_line_->Show(text); }

// The callers check ActionsBlocked() and take the form into the document first. The cut-offs
// stored there are then replaced by the clamped ones, channel by channel, before the worker
// starts.
void FilterForm::ProgramFromForm(std::function<void()> after) {
  FilterDocument& document = Document();
  for (int channel = 0; channel < kFilterChannels; ++channel)
    document.m_dFc[static_cast<std::size_t>(channel)] =
        ClampFc(channel, ClampedFilterType(channel));
  const QString what = tr("Programming the module...");
  SetStatus(what);
  // The work holds the document by reference, so the document has to stay alive until the run is
  // over.
  Worker().Run(this, &Owner(), what, [&document] { return document.ProgramModule(); },
               [this, after = std::move(after)](int status) {
                 status_line_->ShowStatus(status);
                 Owner().PublishChange();
                 // Runs whatever the status was, so OK asks for the close in each case; Apply
                 // passes an empty function, which is skipped.
                 if (after) after();
               });
}

// The form's values are not taken into the document first, as the read replaces them. After a
// failed read the controls are not refilled and only the status line tells of it.
void FilterForm::OnGetParameters() {
  if (DocumentBusy()) return;
  FilterDocument& document = Document();
  const QString what = tr("Reading the module...");
  SetStatus(what);
  Worker().Run(this, &Owner(), what, [&document] { return document.ReadModule(); },
               [this](int status) {
                 if (status != qrv500::documents::kStatusOk) {
                   status_line_->ShowStatus(status);
                 } else {
                   SetStatus(QString::fromLatin1(qrv500::documents::kModuleReadSuccessfully));
                   // FillForm returns at once while the document is busy, so the refill depends on
                   // the worker having released the document before it calls back.
                   Owner().PublishContentsChange();  // fills this form and the others
                 }
                 Owner().PublishChange();
               });
}

// --- the Same commands --------------------------------------------------------------

std::array<QComboBox*, 8> FilterForm::Lists(QComboBox* ChannelRow::*column) const {
  // The member pointer chooses the column, so one function serves all three lists. For filter_type
  // the pointers are set only where HasFilterTypeLists() holds, which OnSameFilterType tests
  // first.
  std::array<QComboBox*, 8> lists{};
  for (std::size_t c = 0; c < lists.size(); ++c) lists[c] = rows_[c].*column;
  return lists;
}

QList<ModuleForm::Command> FilterForm::SameCommands() {
  QList<Command> commands{{tr("Gain"), {}, [this] { OnSameGain(); }, form_model_.same_gain_command}};
  // The command number is optional, and without it the model gets no Filter Type command; Clock
  // Source then moves up to F4.
  if (form_model_.same_filter_type_command)
    commands.append({tr("Filter Type"), {}, [this] { OnSameFilterType(); },
                     *form_model_.same_filter_type_command});
  commands.append({tr("Clock Source"), {}, [this] { OnSameClockSource(); },
                   form_model_.same_clock_source_command});
  // F3, F4 and, on the 521, F5, in menu order.
  for (int i = 0; i < commands.size(); ++i)
    commands[i].shortcut = QKeySequence(Qt::Key_F3 + i);
  return commands;
}

void FilterForm::OnSameGain() {
  if (DocumentBusy()) return;
  const auto lists = Lists(&ChannelRow::gain);
  const QList<int> before = Selections(lists);
  FilterDocument& document = Document();
  // Channel 0's shown entry goes into the document before SetSameGain() runs, and the lists then
  // show what the document holds. The document is changed at once, without waiting for Apply.
  document.m_nGain[0] = lists[0]->currentIndex();
  document.SetSameGain();
  for (std::size_t c = 0; c < lists.size(); ++c) lists[c]->setCurrentIndex(document.m_nGain[c]);
  if (Selections(lists) != before) emit edited();
}

void FilterForm::OnSameFilterType() {
  // SetSameFilterType is called through the 521's document class, so the cast gives null for other
  // documents and the command does nothing.
  auto* document = dynamic_cast<qrv500::documents::CQRV521Doc*>(&Document());
  if (DocumentBusy() || !document || !HasFilterTypeLists()) return;
  const auto lists = Lists(&ChannelRow::filter_type);
  const QList<int> before = Selections(lists);
  document->m_nFilterType[0] = lists[0]->currentIndex();
  document->SetSameFilterType();
  for (std::size_t c = 1; c < lists.size(); ++c)
    lists[c]->setCurrentIndex(document->m_nFilterType[c]);
  // The lists were set from code, which emits no activated, so the followers' cut-offs are worked
  // out again here with the new ratios.
  RefreshFcFields();
  if (Selections(lists) != before) emit edited();
}

void FilterForm::OnSameClockSource() {
  if (DocumentBusy()) return;
  const auto lists = Lists(&ChannelRow::clock_source);
  const QList<int> before = Selections(lists);
  FilterDocument& document = Document();
  document.m_nClockSource[0] = lists[0]->currentIndex();
  document.SetSameClockSource();
  for (std::size_t c = 1; c < lists.size(); ++c)
    lists[c]->setCurrentIndex(document.m_nClockSource[c]);
  // The channels may now share a clock or have left one, so which fields are hidden, disabled or
  // following has to be worked out again.
  RefreshFcFields();
  if (Selections(lists) != before) emit edited();
}

ModuleForm* MakeFilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent) {
  return new FilterForm(owner, worker, parent);
}

}  // namespace kelvo
