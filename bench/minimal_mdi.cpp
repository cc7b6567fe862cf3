// The reference of window_start_bench: the smallest Qt 6 MDI program with a menu, a tool
// bar and a status bar, linked to the Qt modules the window program links.
#include <QApplication>
#include <QLocalServer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrintDialog>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Loads the other two modules as the window program does, without running them: the
  // linker keeps only the libraries whose code a program calls.
  if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--never")) {
    QLocalServer server;
    QPrintDialog dialog;
  }
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Minimal MDI"));
  window.setCentralWidget(new QMdiArea);
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  QAction* quit = file->addAction(QStringLiteral("E&xit"), &window, &QWidget::close);
  window.addToolBar(QStringLiteral("Standard"))->addAction(quit);
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.show();
  return QApplication::exec();
}
