// A group of radio buttons is one stop of the Tab cycle, its checked button: Tab into
// the group lands there (not on the first button), and Tab from there leaves the group.
#pragma once

#include <QObject>

class QAbstractButton;
class QButtonGroup;

namespace kelvo {

class RadioGroupTabStop : public QObject {
  Q_OBJECT

 public:
  // Watches the buttons of group, which owns this.
  explicit RadioGroupTabStop(QButtonGroup& group);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Redirect(QAbstractButton* entered, bool forward);

  QButtonGroup& group_;
};

// Makes every button group of form one Tab stop.
void MakeRadioGroupsTabStops(QObject& form);

}  // namespace kelvo
