// Answers the modal dialogs that a command under test shows, as the user would, once
// they are up: the test arms the answer, then runs the command.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace kelvo::test {

// Runs act on the next modal dialog that is shown.
void AnswerNextModal(std::function<void(QWidget* dialog)> act);

// Forgets the answers armed but not used; returns how many there were.
int DropUnusedAnswers();

// The next message box: records its text and informative text, presses button.
struct MessageBoxSeen {
  QString text;
  QString informative;
  int count = 0;
};
void AnswerMessageBox(QMessageBox::StandardButton button, MessageBoxSeen* seen = nullptr);

// The next file dialog: records its name filters, then chooses path (cancels when empty).
void AnswerFileDialog(const QString& path, QStringList* filters = nullptr);

}  // namespace kelvo::test
