#include "shell/window/help_window.h"

#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace kelvo {

namespace {

constexpr char kGuide[] = "qrc:/help/guide.html";
constexpr QSize kPreferredSize(560, 520);
constexpr QMargins kUnknownFrame(8, 32, 8, 8);

// wanted moved, and shrunk where it must be, to lie wholly inside available.
QRect FitInside(QRect wanted, const QRect& available) {
  wanted.setSize(wanted.size().boundedTo(available.size()));
  wanted.moveLeft(std::clamp(wanted.left(), available.left(), available.right() - wanted.width() + 1));
  wanted.moveTop(std::clamp(wanted.top(), available.top(), available.bottom() - wanted.height() + 1));
  return wanted;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser) {
  setWindowTitle(tr("Kelvora QRV-500 Help"));
  // The guide's only links out are to the man pages (man:qrv500(1)), for the desktop.
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(kPreferredSize);
}

void HelpWindow::PlaceOverParent() {
  const QWidget* anchor = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QScreen* screen = anchor != nullptr ? anchor->screen() : this->screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  // Before the window is framed its frame is unknown: leave room for a usual one.
  QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                 frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
  if (frame.isNull()) frame = kUnknownFrame;
  QRect wanted(QPoint(), kPreferredSize.grownBy(frame));
  wanted.moveCenter(anchor != nullptr ? anchor->frameGeometry().center() : available.center());
  setGeometry(FitInside(wanted, available).marginsRemoved(frame));
}

void HelpWindow::ShowContents() {
  browser_->setSource(QUrl(QString::fromLatin1(kGuide)));
  const bool opening = !isVisible();
  if (opening) PlaceOverParent();
  show();
  // Where showing framed it at once, the real frame is known now.
  if (opening) PlaceOverParent();
  raise();
  activateWindow();
}

}  // namespace kelvo
