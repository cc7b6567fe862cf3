// Steps of a modal script for the file dialogs and message boxes of the document commands.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "modal_script.h"

namespace kelvo::test {

// A file dialog: records its name filters, then chooses path (cancels when path is empty).
ModalScript::Step ChooseFile(const QString& path, QStringList* filters = nullptr,
                             QString* folder = nullptr);

// A message box: records its informative text, then presses button.
ModalScript::Step AnswerBox(QMessageBox::StandardButton button, QString* informative);

}  // namespace kelvo::test
