// The program's main window: the document area, menus that follow the active document,
// the toolbar, the status bar and every command of the common key table.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSettings>

#include <array>
#include <memory>
#include <span>

#include "chassis/chassis_worker.h"
#include "journal_lines.h"
#include "shell/window/command_table.h"

class QActionGroup;
class QLabel;
class QPushButton;
class QMdiArea;
class QMenu;
class QPrinter;

namespace kelvo {

class ChassisPanel;
class ChildWindow;
class DocumentManager;
class HandOverQueue;
class HelpWindow;
class JournalWindow;
class LockIndicators;
class PortController;
class PortDevices;
class RecentFileList;
struct DocumentTemplate;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // worker: the chassis worker, which outlives the window.
  // templates: the document types, in File New's order, alive as long as the window.
  MainWindow(ChassisWorker& worker, std::span<const DocumentTemplate> templates,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs once the window is shown: opens the port.
  void StartUp();
  PortController& Port() { return *port_; }
  PortDevices& Devices() { return *devices_; }
  // Opens each file as File Open would (the desktop's and a later start's request), from
  // the event loop once no modal box is up; what fails is told in one box. false (and
  // nothing to open) when too many files wait already.
  bool OpenFiles(const QStringList& paths);

  ChassisWorker& Worker() { return worker_; }
  DocumentManager& Documents() { return *documents_; }
  ChassisPanel& Chassis() { return *chassis_; }
  RecentFileList& RecentFiles() { return *recent_; }
  QMdiArea& MdiArea() { return *area_; }
  QAction& Action(Command command) const;
  // The recent-file entries of the File menu, shown ones first.
  const QList<QAction*>& RecentFileActions() const { return recent_actions_; }
  // The menu bar's menus as shown now.
  QList<QMenu*> Menus() const;
  QMenu& SameMenu() const { return *same_menu_; }
  // The status bar's message pane.
  QString MessageText() const;
  HelpWindow& Help();
  // View > Journal's window, once it has been shown.
  JournalWindow* Journal() const;
  QPrinter& Printer();

 public slots:
  void OnSelectPort();
  void OnProductionDiagnostics();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void ConnectCommands();
  QList<QMenu*> BuildMenus(std::span<const MenuRow> rows);
  void CreateToolbar();
  void CreateStatusBar();
  void UpdateMenus();
  void UpdateSameMenu();
  void UpdateCommandStates();
  void UpdateRecentFileActions();
  void UpdateWindowList(QMenu* menu);
  // Window Cascade: each window at the size that shows its form, stepped by a title bar.
  void CascadeAtOwnSizes();
  // The geometry and the bars' state of the last run, kept in the settings.
  void RestoreWindowState();
  // A new window cannot show its whole form: grow within the screen, then narrow the
  // chassis panel, before the form scrolls.
  void MakeRoom(QSize missing);
  void FitPanel();
  void SaveWindowState();
  void UpdateTitle();
  void ShowOperation(const QString& what);
  void SetBusy(bool busy);

  void OnFileNew();
  void OnFileOpen();
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();
  void OnFilePrintSetup();
  void OnFilePrint();
  void OnFilePrintPreview();
  void OnEditUndo();
  void OnEditCut();
  void OnEditCopy();
  void OnEditPaste();
  void OnGetParameters();
  void OnWindowNew();
  void OnWindowArrange();
  void OnNextPane();
  void OnPreviousPane();
  void OnHelp();
  void OnContextHelp();
  void OnAbout();
  void OnViewJournal();
  void OnViewOptions();
  // The journal could not be written: the status bar says so each time, a box the first.
  void TellJournalFailure(const QString& message);
  // A record's settings as a new document.
  void OpenRecordSettings(const nlohmann::ordered_json& settings);

  ChassisWorker& worker_;
  QSettings settings_;
  std::unique_ptr<PortDevices> devices_;
  PortController* port_;
  QMdiArea* area_;
  RecentFileList* recent_;
  DocumentManager* documents_;
  // A close came while an operation ran: it is carried out once the worker is idle.
  bool close_pending_ = false;
  ChassisPanel* chassis_ = nullptr;
  HandOverQueue* to_open_;
  std::array<QAction*, kCommandCount> actions_{};
  QList<QAction*> recent_actions_;
  QAction* no_recent_files_ = nullptr;
  QList<QMenu*> main_menus_;
  QList<QMenu*> document_menus_;
  QMenu* same_menu_ = nullptr;
  QList<QAction*> same_actions_;
  QPointer<ChildWindow> same_menu_window_;  // the window whose form same_actions_ call
  QActionGroup* window_list_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QLabel* message_ = nullptr;
  // Shown while a close waits for the operation: takes the close back.
  QPushButton* keep_open_ = nullptr;
  LockIndicators* locks_ = nullptr;
  QPointer<HelpWindow> help_;
  QPointer<JournalWindow> journal_window_;
  bool journal_failure_told_ = false;
  std::unique_ptr<QPrinter> printer_;
  bool showing_document_menus_ = false;
};

}  // namespace kelvo
