#include "docview/child_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMenu>
#include <QScrollArea>

#include <algorithm>

#include "docview/document_manager.h"
#include "docview/document_owner.h"
#include "docview/document_view.h"

namespace kelvo {

ChildWindow::ChildWindow(DocumentManager& manager, DocumentOwner& owner, DocumentView* form)
    : manager_(manager), owner_(owner), form_(form) {
  auto* scroll = new QScrollArea;
  connect(form_, &DocumentView::captionChanged, this, &ChildWindow::SetCaption);
  form_->OnInitialUpdate();
  form_->setMinimumSize(form_->FormSize());
  scroll->setWidget(form_);
  scroll->setWidgetResizable(true);
  // No stop of its own in the Tab cycle: the window's focus goes to the form's first control.
  scroll->setFocusPolicy(Qt::NoFocus);
  setWidget(scroll);
  setWindowModified(owner_.IsModified());
  connect(&owner_, &DocumentOwner::modifiedChanged, this, &QWidget::setWindowModified);
  QIcon icon;
  for (int size : {16, 32})
    icon.addFile(QStringLiteral(":/icons/kelvo500-document-%1.png").arg(size), QSize(size, size));
  setWindowIcon(icon);
  // The window menu's Close takes Ctrl+W and Ctrl+F4 as File Close does; two actions on
  // one key would leave the key with neither.
  for (QAction* action : systemMenu()->actions()) action->setShortcuts({});
  resize(kInitialSize);
}

void ChildWindow::showEvent(QShowEvent* event) {
  QMdiSubWindow::showEvent(event);
  if (fitted_) return;
  fitted_ = true;
  // The frame and title bar are known once the window has been laid out in its area.
  QMetaObject::invokeMethod(this, &ChildWindow::FitToForm, Qt::QueuedConnection);
}

void ChildWindow::FitToForm() {
  const auto* scroll = static_cast<const QScrollArea*>(widget());
  frame_ = size() - scroll->maximumViewportSize();
  QSize wanted = SizeShowingWholeForm();
  // In an area too small to hold it the form scrolls in its window, not the window in the area.
  if (mdiArea() == nullptr || mdiArea()->viewport()->size().isEmpty()) {
    resize(wanted);
    return;
  }
  const QSize room = mdiArea()->viewport()->size();
  const QSize missing = (wanted - room).expandedTo(QSize(0, 0));
  following_area_ = missing.width() > 0 || missing.height() > 0;
  if (!room_asked_) {
    room_asked_ = true;
    mdiArea()->viewport()->installEventFilter(this);
    if (following_area_) emit roomWanted(missing);
  }
  wanted = wanted.boundedTo(room).expandedTo(kInitialSize);
  // Wholly inside the area where it fits, so that its status line is in view: the area
  // placed it for its first size, not for this one.
  setGeometry(QRect(InsideArea(wanted), wanted));
}

QPoint ChildWindow::InsideArea(QSize size) const {
  const QSize room = mdiArea()->viewport()->size();
  return {std::max(0, std::min(x(), room.width() - size.width())),
          std::max(0, std::min(y(), room.height() - size.height()))};
}

// A window that fits stays wholly inside an area that narrows later (the chassis panel
// widening for the names and marks it shows), as it opened.
void ChildWindow::KeepInsideArea() {
  if (mdiArea() == nullptr || isMinimized() || isMaximized()) return;
  move(InsideArea(size()));
}

bool ChildWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && mdiArea() != nullptr && watched == mdiArea()->viewport())
    QMetaObject::invokeMethod(this, following_area_ ? &ChildWindow::FitToForm : &ChildWindow::KeepInsideArea,
                              Qt::QueuedConnection);
  return QMdiSubWindow::eventFilter(watched, event);
}

QSize ChildWindow::SizeShowingWholeForm() const {
  return (form_->FormSize() + frame_).expandedTo(kInitialSize);
}

void ChildWindow::SetCaption(const QString& caption) {
  setWindowTitle(caption + QStringLiteral("[*]"));
}

void ChildWindow::closeEvent(QCloseEvent* event) {
  if (!manager_.CanCloseWindow(*this)) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) emit closed(this);
}

}  // namespace kelvo
