// The reference of window_start_bench: the smallest Qt 6 MDI program with a menu, a tool
// bar and a status bar, linked to the Qt modules the window program links.
#include <QApplication>
#include <QLocalServer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrintDialog>
#include <QScreen>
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
  // The window program's first size: the window's backing store grows with it, and the
  // size is not what the comparison is about.
  const QRect screen = window.screen()->availableGeometry();
  window.resize(QSize(1200, 820).boundedTo(screen.size() * 9 / 10));
  window.show();
  return QApplication::exec();
}
