// The program's options, with the journal as its page: the default journal, a file of
// the user's or none, and whether it is required.
#pragma once

#include <QDialog>

#include "shell/journal/journal_choice.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace kelvo {

class JournalOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  JournalOptionsDialog(const JournalChoice& choice, QWidget* parent = nullptr);

  JournalChoice Choice() const;

 private:
  void Browse();
  void FollowMode();

  QButtonGroup* modes_;
  QLineEdit* path_;
  QCheckBox* required_;
};

}  // namespace kelvo
