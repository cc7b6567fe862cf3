// The CAP, NUM and SCRL panes of the status bar, lit while the lock is on. Qt does not
// tell the lock states; the display's keyboard does (see DisplayKeyboardLocks), and
// where it cannot the panes stay grey.
#pragma once

#include <QObject>

#include <array>

class QLabel;
class QStatusBar;

namespace kelvo {

struct KeyboardLocks;

class LockIndicators : public QObject {
  Q_OBJECT

 public:
  // Adds the three panes to the right end of status_bar.
  explicit LockIndicators(QStatusBar& status_bar);

 private:
  void Show(const KeyboardLocks& locks);
  static void Light(QLabel& pane, bool on);

  std::array<QLabel*, 3> panes_{};
};

}  // namespace kelvo
