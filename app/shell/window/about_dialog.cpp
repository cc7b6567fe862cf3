/*
 * Builds the whole box in its constructor as a grid of two rows: the icon at the left, the version
 * over the purpose in the middle, and at the right OK, which closes the dialog as accepted.
 */
#include "shell/window/about_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "shell/window/application_identity.h"

namespace kelvo {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("About Kelvora500"));
  auto* icon = new QLabel;
  icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
  auto* version = new QLabel(tr("Kelvora500 Version %1").arg(QLatin1String(kAboutVersion)));
  auto* purpose = new QLabel(tr("Configures the modules of the QRV-500 chassis"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(version, 0, 1);
  layout->addWidget(purpose, 1, 1);
  layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
  // Ties the dialog to the layout's size hint: the user cannot resize it, yet a longer translated
  // text still widens it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kelvo
