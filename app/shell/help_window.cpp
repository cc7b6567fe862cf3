/*
 * Shows the built-in guide in a top-level window, even when it has a parent, and returns to the
 * guide's first page on each call of ShowContents.
 */
#include "shell/help_window.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace kelvo {

namespace {

constexpr char kGuide[] = "qrc:/help/guide.html";

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser) {
  setWindowTitle(tr("Kelvora QRV-500 Help"));
  browser_->setOpenExternalLinks(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(560, 520);
}

void HelpWindow::ShowContents() {
  browser_->setSource(QUrl(QString::fromLatin1(kGuide)));
  // show alone does not bring forward a window that is already open behind others.
  show();
  raise();
  activateWindow();
}

}  // namespace kelvo
