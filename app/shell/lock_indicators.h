// The CAP, NUM and SCRL panes of the status bar, lit while the lock is on. Qt does not
// tell the lock states; the kernel shows them as keyboard LEDs under /sys/class/leds.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>

class QLabel;
class QStatusBar;

namespace kelvo {

enum class KeyboardLock { kCaps, kNum, kScroll };

struct KeyboardLocks {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

// A lock is on when any keyboard's LED of it (<leds_folder>/input3::capslock) is lit.
KeyboardLocks ReadKeyboardLocks(const QString& leds_folder);

class LockIndicators : public QObject {
  Q_OBJECT

 public:
  static constexpr char kLedsFolder[] = "/sys/class/leds";

  // Adds the three panes to the right end of status_bar.
  explicit LockIndicators(QStatusBar& status_bar, QString leds_folder = kLedsFolder);

  // Reads the states again; also runs on a short timer.
  void Update();
  const QLabel& Pane(KeyboardLock lock) const;

 private:
  QString leds_folder_;
  std::array<QLabel*, 3> panes_{};
  QTimer timer_;
};

}  // namespace kelvo
