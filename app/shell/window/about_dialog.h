// Help, About: the icon, the version and OK.
#pragma once

#include <QDialog>

namespace kelvo {

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace kelvo
