// Plays the user's part in modal dialogs: each dialog that shows gets the next step of
// the script, run from inside the dialog's own event loop. A dialog beyond the script is
// rejected, so that a test fails instead of hanging.
#pragma once

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <functional>

namespace kelvo::test {

class ModalScript : public QObject {
  Q_OBJECT

 public:
  using Step = std::function<void(QDialog& dialog)>;

  explicit ModalScript(QList<Step> steps = {});
  ~ModalScript() override;
  void Append(QList<Step> steps) { steps_ << steps; }

  // One entry per dialog shown: "Select COM: COM3" (the button selected when it showed,
  // "none" for none), "Error Initializing COM port", or "unexpected: <title>".
  const QStringList& Transcript() const { return transcript_; }
  bool Done() const { return steps_.isEmpty(); }

  // Steps a user takes.
  static Step Choose(int port_index);  // Select COM: click the button (-1: none), then OK
  static Step Escape();
  static Step CloseBox();
  static Step Answer(QMessageBox::StandardButton button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Play(QDialog* dialog);

  QList<Step> steps_;
  QStringList transcript_;
};

}  // namespace kelvo::test
