// The user guide shipped in the program's resources, in a window of its own.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace kelvo {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Shows the guide from its start, raised above the main window, wholly on screen.
  void ShowContents();

  QTextBrowser& Browser() { return *browser_; }

 private:
  // Centred on the main window, and wholly on its screen however the main window lies.
  void PlaceOverParent();

  QTextBrowser* browser_;
};

}  // namespace kelvo
