// What the framework and the shell ask of a document's view: its commands, its size and
// its edits. The forms implement it; nothing here knows how a form is built.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

namespace kelvo {

class DocumentView : public QWidget {
  Q_OBJECT

 public:
  // A command of the "&Same" menu: its text ("Gain"), its key (F3), what it does and
  // its command id (32775).
  struct SameCommand {
    QString text;
    QKeySequence shortcut;
    std::function<void()> run;
    int id = 0;
  };

  using QWidget::QWidget;

  // Sets the caption (captionChanged) and shows the document's values.
  virtual void OnInitialUpdate() = 0;
  // Save and Print: the view's own edits go into the document, and the document's other
  // views show them. A view without edits leaves the document as another view made it.
  virtual void TakeOwnEdits() = 0;
  // The "&Same" menu of this view, in menu order.
  virtual QList<SameCommand> SameCommands() = 0;
  // Get Parameters (F2).
  virtual void OnGetParameters() = 0;
  // The size that shows the whole view at the current font.
  virtual QSize FormSize() const = 0;

 signals:
  void captionChanged(const QString& caption);
  // The user changed a control's value (not the view's own changes, nor a pick of what
  // was chosen already).
  void edited();
  // OK and Cancel: the document is to be closed (the shell does so once the handler
  // has returned).
  void closeDocumentRequested();
};

}  // namespace kelvo
