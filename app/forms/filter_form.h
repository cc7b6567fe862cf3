// The form of the eight-channel filter modules (521, 523 to 529): one implementation,
// told apart by the model tables. Its characteristic work is keeping the cut-off fields
// consistent with the clocks the channels share and with their filter types' ranges.
#pragma once

#include <QHash>
#include <QWidget>

#include <array>
#include <functional>
#include <span>

#include "docview/module_form.h"
#include "filter/filter_document.h"
#include "forms/filter_form_model.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace kelvo {

class StatusLine;

class FilterForm : public ModuleForm {
  Q_OBJECT

 public:
  FilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  void UpdateDocumentFromForm() override;
  void FillForm() override;
  QList<Command> SameCommands() override;
  void OnGetParameters() override;
  QSize FormSize() const override;
  QSize sizeHint() const override { return FormSize(); }

  // The control of a dialog template id (1010), nullptr for none on this model's form.
  QWidget* Control(int id) const { return controls_.value(id); }

  void OnSameGain();
  void OnSameFilterType();
  void OnSameClockSource();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ChannelRow {
    QComboBox* gain = nullptr;
    QComboBox* filter_type = nullptr;  // the 521 only
    QComboBox* clock_source = nullptr;
    QLineEdit* fc = nullptr;
  };

  qrv500::documents::FilterDocument& Document() const;
  // One list of every channel row: &ChannelRow::gain, ...
  std::array<QComboBox*, 8> Lists(QComboBox* ChannelRow::*column) const;
  bool HasFilterTypeLists() const;

  template <class W>
  W* ControlAs(int id) const { return qobject_cast<W*>(Control(id)); }
  void ConnectControls();
  void ConnectChannelRow(int channel);
  QButtonGroup* ButtonGroup(std::span<const int> ids);

  // Control actions; they do nothing while the form updates itself or its document is
  // busy with an operation.
  bool ActionsBlocked() const { return m_bUpdating || DocumentBusy(); }
  void OnOk();
  void OnApply();
  void OnCancel();
  void OnFilterTypeActivated(int channel);
  void OnClockSourceActivated(int channel);
  void OnFcTextChanged();
  void OnPacerClockTextChanged();
  void StepClockSource(QComboBox& list, int channel, int step);

  // Bounds the cut-off fields and sends the document; then `after`, whatever the outcome.
  void ProgramFromForm(std::function<void()> after);
  double ClampFc(int channel, int filter_type);
  void RefreshFcFields();

  // The filter type index whose range OK and Apply hold channel c's cut-off in: its
  // list's entry on the 521, the document's on the other models.
  int ClampedFilterType(int channel) const;
  // The document's filter type index of channel c, an index without an entry taken as
  // the model's "New" one.
  int DocumentFilterType(int channel) const;
  void SetStatus(const QString& text);
  void SelectEntry(QComboBox& list, int entry, int fallback);

  const qrv500::documents::FilterModel& model_;
  const FilterFormModel& form_model_;

  bool m_bUpdating = false;
  std::array<int, 8> m_nChannelFilterType{};
  // By filter type index 0 and 1.
  std::array<double, 2> m_dMaxFc{};
  std::array<double, 2> m_dMinFc{};

  QHash<int, QWidget*> controls_;
  std::array<ChannelRow, 8> rows_;
  QButtonGroup* coupling_ = nullptr;
  QButtonGroup* reference_a_ = nullptr;
  QButtonGroup* reference_b_ = nullptr;
  QButtonGroup* output_mode_ = nullptr;
  QLineEdit* chassis_address_ = nullptr;
  QLineEdit* board_number_ = nullptr;
  QLineEdit* pacer_clock_ = nullptr;
  QComboBox* output_channel_ = nullptr;
  StatusLine* status_line_ = nullptr;
};

ModuleForm* MakeFilterForm(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent);

}  // namespace kelvo
