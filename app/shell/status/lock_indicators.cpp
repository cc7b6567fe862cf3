/*
 * Builds three labels in the status bar and lights them from the keyboard's lock states. The
 * constructor leaves each pane unlit, then creates a DisplayKeyboardLocks child whose changed
 * signal drives Show and, through it, Light. The status bar owns the labels and this object alike,
 * so panes_ only borrows them.
 */
#include "shell/status/lock_indicators.h"

#include <QLabel>
#include <QStatusBar>

#include "shell/status/display_keyboard_locks.h"

namespace kelvo {

namespace {

struct LockPane {
  const char* text;
  const char* accessible_name;
  const char* whats_this;
};

// The order is also that of Show's indices: 0 for caps, 1 for num, 2 for scroll.
constexpr std::array<LockPane, 3> kLockPanes = {{
    {"CAP", "Caps Lock", "Lit while Caps Lock is on."},
    {"NUM", "Num Lock", "Lit while Num Lock is on."},
    {"SCRL", "Scroll Lock", "Lit while Scroll Lock is on."},
}};

}  // namespace

LockIndicators::LockIndicators(QStatusBar& status_bar) : QObject(&status_bar) {
  for (std::size_t i = 0; i < kLockPanes.size(); ++i) {
    auto* pane = new QLabel(QString::fromLatin1(kLockPanes[i].text));
    pane->setAlignment(Qt::AlignCenter);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setAccessibleName(QString::fromLatin1(kLockPanes[i].accessible_name));
    pane->setWhatsThis(tr(kLockPanes[i].whats_this));
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(pane->text()) + 12);
    status_bar.addPermanentWidget(pane);
    panes_[i] = pane;
    Light(*pane, false);
  }
  auto* display = new DisplayKeyboardLocks(this);
  connect(display, &DisplayKeyboardLocks::changed, this, &LockIndicators::Show);
  // The display is first asked from the event loop, so the panes stay unlit until changed brings
  // the first states; a state already known is shown at once.
  if (const auto locks = display->Current()) Show(*locks);
}

void LockIndicators::Show(const KeyboardLocks& locks) {
  Light(*panes_[0], locks.caps);
  Light(*panes_[1], locks.num);
  Light(*panes_[2], locks.scroll);
}

// An unlit pane shows its text greyed, as a lock that is off; a screen reader, which
// gives no weight to greyed text, hears the state said.
void LockIndicators::Light(QLabel& pane, bool on) {
  pane.setEnabled(on);
  pane.setAccessibleDescription(on ? tr("on") : tr("off"));
}

}  // namespace kelvo
