// The one child window of every model: the form in a scroll area, captioned by the form
// rather than by the document's title. It opens at the size that shows the whole form in
// the current font, never smaller than 560 x 450; the form scrolls only in a window
// made smaller than that.
#pragma once

#include <QMdiSubWindow>

namespace kelvo {

class DocumentManager;
class DocumentOwner;
class DocumentView;

class ChildWindow : public QMdiSubWindow {
  Q_OBJECT

 public:
  static constexpr QSize kInitialSize{560, 450};

  // Takes form, shows it and runs its initial update.
  ChildWindow(DocumentManager& manager, DocumentOwner& owner, DocumentView* form);

  DocumentOwner& Owner() const { return owner_; }
  DocumentView& Form() const { return *form_; }
  // The window's size that shows its form whole, frame and title bar included.
  QSize SizeShowingWholeForm() const;
  // Laid out in its area once: SizeShowingWholeForm counts the frame.
  bool Fitted() const { return frame_.isValid(); }

 signals:
  // The window accepted its close; it is deleted later.
  void closed(kelvo::ChildWindow* window);
  // The area is short of showing the whole form by missing: the shell may make room
  // (grow the main window, narrow its panels). The window refits as the area grows.
  void roomWanted(QSize missing);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The first show opens the window at the size that shows its whole form.
  void showEvent(QShowEvent* event) override;

 private:
  void SetCaption(const QString& caption);

  DocumentManager& manager_;
  DocumentOwner& owner_;
  DocumentView* form_;
  void FitToForm();
  void KeepInsideArea();
  // Where the window, at size, lies wholly inside its area where it fits: moved no more than it must.
  QPoint InsideArea(QSize size) const;

  QSize frame_;  // around the form: the scroll area's frame, the window's frame and title
  bool fitted_ = false;
  // The area is watched from the first fit (when room is asked for, once): the window
  // follows its growth until its form shows whole, or stays inside it once it does.
  bool room_asked_ = false;
  bool following_area_ = false;
};

}  // namespace kelvo
