/*
 * Shows the state of the three lock keys in the status bar by polling the keyboard LEDs in a
 * folder. A timer calls Update, which reads the LEDs anew through ReadKeyboardLocks and enables or
 * greys the label of each lock.
 */
#include "shell/lock_indicators.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>

namespace kelvo {

namespace {

struct LockPane {
  const char* text;
  const char* led_suffix;  // the LED's name ends so
  const char* whats_this;
};

// The order caps, num, scroll is shared by ReadKeyboardLocks, panes_ and Update, so an entry
// cannot move alone.
constexpr std::array<LockPane, 3> kLockPanes = {{
    {"CAP", "::capslock", "Lit while Caps Lock is on."},
    {"NUM", "::numlock", "Lit while Num Lock is on."},
    {"SCRL", "::scrolllock", "Lit while Scroll Lock is on."},
}};

constexpr int kPollMilliseconds = 300;

// Each keyboard may have an LED of its own, such as "input4::capslock", and one lit is enough.
bool AnyLedLit(const QDir& folder, const char* suffix) {
  const QStringList leds =
      folder.entryList({QStringLiteral("*") + QLatin1String(suffix)}, QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& led : leds) {
    QFile brightness(folder.filePath(led + QStringLiteral("/brightness")));
    // The file holds a number and a line end, as "1\n". An unreadable file or other text counts as
    // unlit.
    if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
      return true;
  }
  return false;
}

}  // namespace

KeyboardLocks ReadKeyboardLocks(const QString& leds_folder) {
  const QDir folder(leds_folder);
  return {AnyLedLit(folder, kLockPanes[0].led_suffix), AnyLedLit(folder, kLockPanes[1].led_suffix),
          AnyLedLit(folder, kLockPanes[2].led_suffix)};
}

// The status bar is the parent of this object and takes over the labels, so all of them end with
// it.
LockIndicators::LockIndicators(QStatusBar& status_bar, QString leds_folder)
    : QObject(&status_bar), leds_folder_(std::move(leds_folder)) {
  for (std::size_t i = 0; i < kLockPanes.size(); ++i) {
    auto* pane = new QLabel(QString::fromLatin1(kLockPanes[i].text));
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setWhatsThis(QString::fromLatin1(kLockPanes[i].whats_this));
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 12);
    status_bar.addPermanentWidget(pane);
    panes_[i] = pane;
  }
  connect(&timer_, &QTimer::timeout, this, &LockIndicators::Update);
  timer_.start(kPollMilliseconds);
  // Labels start enabled, so without this call all three would look lit until the first timeout,
  // 300 ms later.
  Update();
}

void LockIndicators::Update() {
  const KeyboardLocks locks = ReadKeyboardLocks(leds_folder_);
  // An unlit pane shows its text greyed, as a lock that is off.
  panes_[0]->setEnabled(locks.caps);
  panes_[1]->setEnabled(locks.num);
  panes_[2]->setEnabled(locks.scroll);
}

const QLabel& LockIndicators::Pane(KeyboardLock lock) const {
  // The enum's value is the index, so it must follow the order of kLockPanes.
  return *panes_[static_cast<std::size_t>(lock)];
}

}  // namespace kelvo
