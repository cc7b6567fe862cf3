/*
 * Builds the main window from the command tables and ties the documents, chassis worker, port,
 * journal and recent files to it. One QAction per table row is shared by menus, toolbar and
 * shortcuts, so enabling it once changes it everywhere. Signals from the documents, the subwindow
 * area and the worker lead to Update methods, which derive menus, command states and title afresh
 * from the current state. A close during an operation is only remembered: closeEvent sets
 * close_pending_, and SetBusy closes again when the worker falls idle.
 */
#include "shell/window/main_window.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QScreen>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QWhatsThis>

#include "chassis/port_devices.h"
#include "document/field_table.h"
#include "document_io/document_json.h"
#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/document_owner.h"
#include "docview/document_template.h"
#include "docview/document_view.h"
#include "shell/instance/hand_over_queue.h"
#include "shell/journal/journal_choice.h"
#include "shell/journal/journal_options_dialog.h"
#include "shell/journal/journal_window.h"
#include "shell/panel/chassis_panel.h"
#include "shell/port/port_controller.h"
#include "shell/printing/settings_printout.h"
#include "shell/status/lock_indicators.h"
#include "shell/window/about_dialog.h"
#include "shell/window/application_identity.h"
#include "shell/window/help_window.h"
#include "shell/window/production_diagnostics_dialog.h"
#include "shell/window/recent_file_list.h"
#include "shell/window/sized_icon_files.h"

namespace kelvo {

namespace {

constexpr char kIdleMessage[] = "For Help, press F1";
const QString kGeometryKey = QStringLiteral("Main Window/Geometry");
const QString kStateKey = QStringLiteral("Main Window/State");
// Large enough for the chassis panel beside one form whole at the usual font sizes,
// where the screen allows.
constexpr QSize kFirstSize{1200, 820};
constexpr QSize kToolbarIconSize{16, 16};
// Each drawn at its size, so that a scale factor of 1.5 or 2 gets sharp pixels.
constexpr int kToolbarImageSizes[] = {16, 24, 32, 48};


// Pairs a command with a handler that takes no arguments, so ConnectCommands can wire most
// commands in one loop; the checked flag that triggered carries is dropped.
struct CommandHandler {
  Command command;
  void (MainWindow::*handler)();
};

// The line edit under the focus, for the Edit commands; nullptr when the focus is not in
// an editable field.
QLineEdit* FocusedLineEdit() {
  // A combo box that is not editable has no line edit and gives nullptr. A spin box keeps its line
  // edit behind a protected accessor, so it is looked up as a child instead.
  QWidget* focus = QApplication::focusWidget();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) return edit;
  if (auto* combo = qobject_cast<QComboBox*>(focus)) return combo->lineEdit();
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) return spin->findChild<QLineEdit*>();
  return nullptr;
}

// A status text for one setting; setting must equal the command's text once its mnemonic mark and
// key are removed.
struct SameCommandPrompt {
  const char* setting;  // the command's text before its key
  const char* prompt;
};

// Settings missing here get the general sentence in SamePrompt, so a row is needed only where
// lower-casing the name or the plain wording would not do.
constexpr SameCommandPrompt kSamePrompts[] = {
    {"Gain", "Copy channel 0's gain to every other channel"},
    {"Filter Type", "Copy channel 0's filter type to every other channel"},
    {"Clock Source", "Copy channel 0's clock source to every other channel, so that all follow its clock"},
};

// Drops everything from the tab on and the mnemonic mark before comparing: "&Gain\tCtrl+G" becomes
// "Gain" and finds its row. A text such as "Input &Range" has no row and gives "Copy channel 0's
// input range to every other channel".
QString SamePrompt(const QString& command_text) {
  const QString setting = command_text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  for (const SameCommandPrompt& row : kSamePrompts)
    if (setting == QLatin1String(row.setting)) return MainWindow::tr(row.prompt);
  return MainWindow::tr("Copy channel 0's %1 to every other channel").arg(setting.toLower());
}

// Gives the paths of local URLs in their order and skips remote ones. Null data, or data without
// URLs, gives an empty list, which the drag and drop handlers take as nothing to accept.
QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

}  // namespace

MainWindow::MainWindow(ChassisWorker& worker, std::span<const DocumentTemplate> templates,
                       QWidget* parent)
    : QMainWindow(parent),
      worker_(worker),
      devices_(std::make_unique<PortDevices>(settings_)),
      port_(new PortController(this, worker_, settings_, *devices_, this)),
      area_(new QMdiArea),
      recent_(new RecentFileList(this)),
      documents_(new DocumentManager(templates, *area_, worker_, this)),
      to_open_(new HandOverQueue(
          [this](const QString& path, QString* reason) {
            // The queue learns of success from the returned pointer; on failure the reason is left
            // in the string it passed in.
            return documents_->OpenDocument(path, reason) != nullptr;
          },
          this)) {
  setWindowTitle(QString::fromLatin1(kMainWindowTitle));
  setAcceptDrops(true);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setWhatsThis(tr("The documents' windows: File New or File Open opens one."));
  setCentralWidget(area_);

  // The order of these calls matters. CreateActions fills actions_, which the commands, menus,
  // toolbar and status bar look up; BuildMenus sets same_menu_, which UpdateMenus clears and
  // fills; CreateStatusBar makes message_, which the journal connections below write to.
  CreateActions();
  ConnectCommands();
  main_menus_ = BuildMenus(MainMenus());
  document_menus_ = BuildMenus(DocumentMenus());
  CreateToolbar();
  CreateStatusBar();
  worker_.SetJournal(MakeJournalWriter(LoadJournalChoice(settings_)));
  connect(&worker_, &ChassisWorker::journalFailed, this, &MainWindow::TellJournalFailure);
  connect(&worker_, &ChassisWorker::journalRefused, this,
          [this](QObject*, const QString& message) { message_->setText(message); });
  chassis_ = new ChassisPanel(worker_, *documents_, settings_, [this] { return port_->CurrentPort(); },
                              this);
  addDockWidget(Qt::LeftDockWidgetArea, chassis_);
  chassis_->BindViewAction(Action(Command::kViewChassis));
  // Queued by the panel, so once the window is shown: before, the layout takes the
  // panel's own size hint instead.
  connect(chassis_, &ChassisPanel::contentWidthChanged, this, &MainWindow::FitPanel);
  // Run once by hand for the starting state, as the signals that repeat them are connected only
  // below.
  UpdateRecentFileActions();
  UpdateMenus();
  UpdateCommandStates();

  connect(area_, &QMdiArea::subWindowActivated, this, &MainWindow::UpdateMenus);
  connect(documents_, &DocumentManager::documentsChanged, this, &MainWindow::UpdateMenus);
  connect(recent_, &RecentFileList::changed, this, &MainWindow::UpdateRecentFileActions);
  connect(documents_, &DocumentManager::fileOpened, recent_, &RecentFileList::Add);
  connect(documents_, &DocumentManager::fileSaved, recent_, &RecentFileList::Add);
  connect(documents_, &DocumentManager::fileFailed, recent_, &RecentFileList::Remove);
  connect(documents_, &DocumentManager::windowAdded, this,
          [this](ChildWindow* window) { connect(window, &ChildWindow::roomWanted, this, &MainWindow::MakeRoom); });
  connect(&worker_, &ChassisWorker::busyChanged, this, &MainWindow::SetBusy);
  connect(&worker_, &ChassisWorker::operationStarted, this, &MainWindow::ShowOperation);
  connect(&worker_, &ChassisWorker::ownerBusyChanged, this, &MainWindow::UpdateCommandStates);
  // Last, because restoreState can only place a toolbar and a dock that already exist.
  RestoreWindowState();
}

void MainWindow::RestoreWindowState() {
  // Qt keeps a restored geometry on the screen it finds.
  if (restoreGeometry(settings_.value(kGeometryKey).toByteArray())) {
    // The toolbar and dock layout is restored only on top of a restored geometry. With no stored
    // value the byte array is empty, restoreGeometry fails, and the first-start size below is
    // used.
    restoreState(settings_.value(kStateKey).toByteArray());
    return;
  }
  const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry() : QRect();
  // At most nine tenths of the available screen: 1280 by 720 allows 1152 by 648, which is then the
  // size, while a large screen leaves kFirstSize as it is. Without a known screen kFirstSize is
  // used unchanged.
  resize(kFirstSize.boundedTo(screen.isEmpty() ? kFirstSize : screen.size() * 9 / 10));
}

// As wide as its names, up to a third of the window and never taking the room that a
// window needs to show its form whole.
void MainWindow::FitPanel() {
  // A hidden or floating panel takes no room from the documents, so its width is left alone.
  if (!isVisible() || !chassis_->isVisible() || chassis_->isFloating()) return;
  int limit = width() / 3;
  for (QMdiSubWindow* window : area_->subWindowList()) {
    // The panel and the area share one width, so the limit is their sum less what the form needs.
    // With a panel of 300, a viewport of 880 and a form of 900, the panel may have 280, even if a
    // third of the window would be 400. Hidden and minimised windows, and those not Fitted, set no
    // limit.
    const auto* child = qobject_cast<const ChildWindow*>(window);
    if (child != nullptr && child->isVisible() && !child->isMinimized() && child->Fitted())
      limit = std::min(limit, chassis_->width() + area_->viewport()->width() - child->SizeShowingWholeForm().width());
  }
  // The minimum is applied last and so wins over the limit: the panel never asks for less than its
  // minimum size hint, even where a form then lacks room.
  const int wanted = std::max(chassis_->minimumSizeHint().width(), std::min(chassis_->ContentWidth(), limit));
  if (wanted != chassis_->width()) resizeDocks({chassis_}, {wanted}, Qt::Horizontal);
}

// Finds the missing room in two steps: the main window grows as far as its screen allows, then the
// docked panel gives up width for what is still missing. A maximised or full-screen window skips
// the first step. Height that the screen cannot give stays missing, since the panel at the side
// has none to give.
void MainWindow::MakeRoom(QSize missing) {
  const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry() : QRect();
  if (!screen.isEmpty() && !isMaximized() && !isFullScreen()) {
    const QRect frame = frameGeometry();
    // Each direction is capped by the space between frame and screen size. On a 1280 by 800 screen
    // a frame of 1200 by 780 asked for 150 by 60 grows by 80 by 20, and 70 of width is left for
    // the panel to yield.
    const QSize by = missing.boundedTo(QSize(std::max(0, screen.width() - frame.width()),
                                             std::max(0, screen.height() - frame.height())));
    if (by.width() > 0 || by.height() > 0) {
      resize(size() + by);
      // Still whole on its screen: moved back by what it grew past the screen's edges.
      const QRect grown = frame.adjusted(0, 0, by.width(), by.height());
      // Growth goes right and down, so only those edges can newly pass the screen. A frame 1200
      // wide at x 50, grown by 80, ends at 1329; on a screen that ends at 1279 it moves left by
      // 50, to x 0.
      move(pos() - QPoint(std::max(0, grown.right() - screen.right()), std::max(0, grown.bottom() - screen.bottom())));
      missing -= by;
    }
  }
  if (missing.width() > 0 && chassis_->isVisible() && !chassis_->isFloating()) {
    // The panel keeps at least its minimum width, so the form may still get less than it asked
    // for.
    const int narrower = std::max(chassis_->minimumSizeHint().width(), chassis_->width() - missing.width());
    resizeDocks({chassis_}, {narrower}, Qt::Horizontal);
  }
}

// RestoreWindowState reads both values at the next start. The state identifies the toolbar and
// docks by object name, so renaming one loses its stored place.
void MainWindow::SaveWindowState() {
  settings_.setValue(kGeometryKey, saveGeometry());
  settings_.setValue(kStateKey, saveState());
}

// Lays the windows out in steps down and to the right, each at the size that shows its form whole
// where the area allows. Walking in stacking order and raising each in turn keeps the present
// order, so the topmost window ends in front and is made active.
void MainWindow::CascadeAtOwnSizes() {
  const QList<QMdiSubWindow*> windows = area_->subWindowList(QMdiArea::StackingOrder);
  const QSize room = area_->viewport()->size();
  QStyleOptionTitleBar title;
  title.initFrom(area_);
  // One title bar high, so the title of each window stays visible above the next; 16 is the floor
  // for styles with very low title bars.
  const int step = std::max(16, style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, area_));
  QPoint corner;
  int rounds = 0;
  QList<QPoint> taken;
  for (QMdiSubWindow* window : windows) {
    // Brought back to normal first, as the geometry set below is meant for a window in its normal
    // state.
    if (window->isMinimized() || window->isMaximized()) window->showNormal();
    auto* child = qobject_cast<ChildWindow*>(window);
    // Cut to the viewport, so the remainder in the new-round calculation below is taken by at
    // least 1, never by zero.
    const QSize size = (child != nullptr ? child->SizeShowingWholeForm() : window->size()).boundedTo(room);
    // Where the next step would leave the area, a new round starts at the top, moved
    // right by half a step so that it covers no window of the rounds before.
    if (corner.x() + size.width() > room.width() || corner.y() + size.height() > room.height())
      corner = QPoint((++rounds * step / 2) % std::max(1, room.width() - size.width() + 1), 0);
    // With a step of 24, an area of 800 by 600 and windows of 500 by 400, the corners run from 0,0
    // to 192,192. The next, 216,216, would end at 616, so the second round starts at 12,0. A
    // corner already used is moved right by 6 until it is free.
    QPoint place = corner;
    while (taken.contains(place)) place.rx() += std::max(1, step / 4);
    taken << place;
    window->setGeometry(QRect(place, size));
    window->raise();
    corner = place + QPoint(step, step);
  }
  if (!windows.isEmpty()) area_->setActiveSubWindow(windows.last());
}

MainWindow::~MainWindow() {
  // Its files would open into the documents that end with this window.
  delete to_open_;
  // The children end after this window's own parts: they must not call back into it.
  disconnect(area_, nullptr, this, nullptr);
  disconnect(&worker_, nullptr, this, nullptr);
}

void MainWindow::StartUp() { port_->StartUp(); }

void MainWindow::OnSelectPort() { port_->SelectPort(); }

void MainWindow::OnProductionDiagnostics() {
  ProductionDiagnosticsDialog dialog(worker_, this);
  dialog.exec();
}

// The queue opens the files through the callback given in the constructor; the result is whatever
// the queue answers to the request.
bool MainWindow::OpenFiles(const QStringList& paths) { return to_open_->Add(paths); }

// Indexed by the command's value without a check, so each command needs its row in the table and
// CreateActions must have run.
QAction& MainWindow::Action(Command command) const {
  return *actions_[static_cast<std::size_t>(command)];
}

// Only the menus now in the bar, so the result changes when the first document opens or the last
// one closes.
QList<QMenu*> MainWindow::Menus() const {
  QList<QMenu*> menus;
  for (QAction* action : menuBar()->actions())
    if (action->menu()) menus << action->menu();
  return menus;
}

QString MainWindow::MessageText() const { return message_->text(); }

// Made at the first request and kept, so later requests bring back the same window; as a child it
// ends with the main window.
HelpWindow& MainWindow::Help() {
  if (!help_) help_ = new HelpWindow(this);
  return *help_;
}

// One printer serves page setup, printing and preview, so what is chosen in one dialog holds for
// the others. It is created at the first use rather than at start-up.
QPrinter& MainWindow::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void MainWindow::CreateActions() {
  for (const CommandRow& row : CommandRows()) {
    auto* action = new QAction(CommandText::tr(row.text), this);
    QList<QKeySequence> keys;
    for (const char* key : row.keys)
      if (key) keys << QKeySequence::fromString(QString::fromLatin1(key), QKeySequence::PortableText);
    action->setShortcuts(keys);
    // The prompt holds the status text, a newline and the tooltip. value() gives an empty string
    // for a missing part, so a prompt without a newline is harmless.
    const QStringList prompt = CommandText::tr(row.prompt).split(QLatin1Char('\n'));
    action->setStatusTip(prompt.value(0));
    action->setToolTip(prompt.value(1));
    action->setWhatsThis(prompt.value(0));
    if (row.icon) action->setIcon(IconOfSizedFiles(QLatin1String(row.icon), kToolbarImageSizes));
    action->setCheckable(row.checkable);
    // Every key works wherever the focus is in this window, with or without a document.
    addAction(action);
    actions_[static_cast<std::size_t>(row.command)] = action;
  }
  // A fixed set of actions, one per place in the list, is made once and later only renamed, shown
  // or hidden. The path is looked up when the action is triggered, so it follows the list as files
  // move within it.
  for (int index = 0; index < RecentFileList::kSize; ++index) {
    auto* action = new QAction(this);
    action->setStatusTip(tr("Open this document"));
    connect(action, &QAction::triggered, this, [this, index] {
      documents_->OpenDocument(recent_->Paths().value(index));
    });
    recent_actions_ << action;
  }
  // A disabled entry that holds the menu's place while there are no recent files.
  no_recent_files_ = new QAction(tr("Recent File"), this);
  no_recent_files_->setEnabled(false);
}

void MainWindow::ConnectCommands() {
  using enum Command;
  // Holds the commands that one MainWindow method without arguments carries out. The toolbar and
  // status bar toggles are connected where their widgets are made, and the chassis toggle is
  // handed to the panel.
  static constexpr auto kHandlers = std::to_array<CommandHandler>({
      {kFileNew, &MainWindow::OnFileNew},
      {kFileOpen, &MainWindow::OnFileOpen},
      {kFileClose, &MainWindow::OnFileClose},
      {kFileSave, &MainWindow::OnFileSave},
      {kFileSaveAs, &MainWindow::OnFileSaveAs},
      {kFilePrintSetup, &MainWindow::OnFilePrintSetup},
      {kFilePrint, &MainWindow::OnFilePrint},
      {kFilePrintPreview, &MainWindow::OnFilePrintPreview},
      {kEditUndo, &MainWindow::OnEditUndo},
      {kEditCut, &MainWindow::OnEditCut},
      {kEditCopy, &MainWindow::OnEditCopy},
      {kEditPaste, &MainWindow::OnEditPaste},
      {kGetParameters, &MainWindow::OnGetParameters},
      {kSelectPort, &MainWindow::OnSelectPort},
      {kViewJournal, &MainWindow::OnViewJournal},
      {kViewOptions, &MainWindow::OnViewOptions},
      {kWindowNew, &MainWindow::OnWindowNew},
      {kWindowArrange, &MainWindow::OnWindowArrange},
      {kHelpTopics, &MainWindow::OnHelp},
      {kAppAbout, &MainWindow::OnAbout},
      {kHelp, &MainWindow::OnHelp},
      {kContextHelp, &MainWindow::OnContextHelp},
      {kNextPane, &MainWindow::OnNextPane},
      {kPreviousPane, &MainWindow::OnPreviousPane},
      {kProductionDiagnostics, &MainWindow::OnProductionDiagnostics},
  });
  for (const CommandHandler& entry : kHandlers)
    connect(&Action(entry.command), &QAction::triggered, this, entry.handler);
  connect(&Action(kAppExit), &QAction::triggered, this, &QWidget::close);
  connect(&Action(kWindowCascade), &QAction::triggered, this, &MainWindow::CascadeAtOwnSizes);
  connect(&Action(kWindowTile), &QAction::triggered, area_, &QMdiArea::tileSubWindows);
}

// Used for both menu sets. The menus are children of the window rather than of the menu bar, so
// UpdateMenus can swap sets without losing them, and the same actions appear in both.
QList<QMenu*> MainWindow::BuildMenus(std::span<const MenuRow> rows) {
  QList<QMenu*> menus;
  for (const MenuRow& row : rows) {
    auto* menu = new QMenu(CommandText::tr(row.title), this);
    for (const MenuItem& item : row.items) {
      switch (item.slot) {
        case MenuSlot::kCommand:
          menu->addAction(&Action(item.command));
          break;
        case MenuSlot::kSeparator:
          menu->addSeparator();
          break;
        case MenuSlot::kRecentFiles:
          menu->addAction(no_recent_files_);
          menu->addActions(recent_actions_);
          break;
        case MenuSlot::kSameCommands:
          // Only the menu is remembered here, since its entries depend on the active form;
          // UpdateSameMenu fills it.
          same_menu_ = menu;
          break;
        case MenuSlot::kWindowList:
          // Filled each time the menu is about to open, so opening, closing or renaming a window
          // needs no update of its own.
          connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateWindowList(menu); });
          break;
      }
    }
    menus << menu;
  }
  return menus;
}

void MainWindow::CreateToolbar() {
  toolbar_ = addToolBar(tr("Toolbar"));
  // saveState and restoreState recognise the toolbar by this name.
  toolbar_->setObjectName(QStringLiteral("toolbar"));
  toolbar_->setIconSize(kToolbarIconSize);
  for (const MenuItem& item : ToolbarItems()) {
    if (item.slot == MenuSlot::kSeparator)
      toolbar_->addSeparator();
    else
      toolbar_->addAction(&Action(item.command));
  }
  QAction& toggle = Action(Command::kViewToolbar);
  toggle.setChecked(true);
  // Connected in both directions, so the check mark is also right when the toolbar is hidden by
  // other means than this command. It cannot loop, because toggled is emitted only when the
  // checked state really changes.
  connect(&toggle, &QAction::toggled, toolbar_, &QWidget::setVisible);
  connect(toolbar_, &QToolBar::visibilityChanged, &toggle, &QAction::setChecked);
}

void MainWindow::CreateStatusBar() {
  message_ = new QLabel(QString::fromLatin1(kIdleMessage));
  message_->setWhatsThis(tr("What a command does, and what the program is doing with the chassis."));
  statusBar()->addWidget(message_, 1);
  keep_open_ = new QPushButton(tr("&Keep Open"));
  keep_open_->setObjectName(QStringLiteral("keepOpen"));
  keep_open_->setToolTip(tr("Do not close when the operation ends"));
  keep_open_->hide();
  statusBar()->addWidget(keep_open_);
  // Withdraws the close that closeEvent remembered; the operation itself goes on, and SetBusy then
  // finds nothing pending.
  connect(keep_open_, &QPushButton::clicked, this, [this] {
    close_pending_ = false;
    keep_open_->hide();
    message_->setText(tr("Kelvo500 stays open."));
  });
  locks_ = new LockIndicators(*statusBar());
  QAction& toggle = Action(Command::kViewStatusBar);
  toggle.setChecked(true);
  connect(&toggle, &QAction::toggled, statusBar(), &QWidget::setVisible);
}

// Runs for each change of active window or documents. The bar is rebuilt only when it is empty, as
// on the first call, or when a document has become active or none is left. UpdateSameMenu must
// come before UpdateCommandStates, so that freshly made copy actions get their enabled state too.
void MainWindow::UpdateMenus() {
  const bool document = documents_->ActiveWindow() != nullptr;
  if (menuBar()->actions().isEmpty() || document != showing_document_menus_) {
    showing_document_menus_ = document;
    menuBar()->clear();
    for (QMenu* menu : document ? document_menus_ : main_menus_) menuBar()->addMenu(menu);
  }
  UpdateSameMenu();
  UpdateCommandStates();
  UpdateTitle();
}

// Rebuilds the copy commands when the active window changes, since they come from its form. With
// no window the old actions are still removed, so that their shortcuts stop working.
void MainWindow::UpdateSameMenu() {
  ChildWindow* window = documents_->ActiveWindow();
  // A Same command may change the document, which comes back here: its action must live.
  if (window == same_menu_window_ && (window || same_actions_.isEmpty())) return;
  same_menu_window_ = window;
  same_menu_->clear();
  for (QAction* action : same_actions_) {
    removeAction(action);
    // Deleted later rather than now, as one of these actions may be the one whose triggered signal
    // led here.
    action->deleteLater();
  }
  same_actions_.clear();
  if (!window) return;
  for (const DocumentView::SameCommand& command : window->Form().SameCommands()) {
    auto* action = new QAction(command.text, this);
    action->setShortcut(command.shortcut);
    action->setStatusTip(SamePrompt(command.text));
    // The callable is copied into the connection, so the action does not depend on the command
    // object of this loop.
    connect(action, &QAction::triggered, this, [run = command.run] { run(); });
    same_menu_->addAction(action);
    // Added to the window as well as the menu, so its shortcut works even while the menu is not in
    // the bar.
    addAction(action);
    same_actions_ << action;
  }
}

void MainWindow::UpdateCommandStates() {
  DocumentOwner* document = documents_->ActiveDocument();
  const bool chassis_idle = !worker_.IsBusy();
  // Without a document this is false, so commands that need an idle document are disabled then
  // too. An operation on one document leaves another's editing commands enabled, while those that
  // talk to the chassis wait for any operation to end.
  const bool document_idle = document && !worker_.IsBusyWith(document);
  for (const CommandRow& row : CommandRows()) {
    bool enabled = true;
    switch (row.needs) {
      case Needs::kNothing:
        break;
      case Needs::kDocument:
        enabled = document != nullptr;
        break;
      case Needs::kIdleDocument:
        enabled = document_idle;
        break;
      case Needs::kIdleChassis:
        enabled = chassis_idle;
        break;
      case Needs::kIdleDocumentAndChassis:
        enabled = document_idle && chassis_idle;
        break;
    }
    Action(row.command).setEnabled(enabled);
  }
  for (QAction* action : same_actions_) action->setEnabled(document_idle);
}

void MainWindow::UpdateRecentFileActions() {
  const QStringList& paths = recent_->Paths();
  for (int index = 0; index < recent_actions_.size(); ++index) {
    QAction* action = recent_actions_[index];
    // All the actions stay in the menus; those past the end of the list are hidden. With 2 paths,
    // places 0 and 1 show and the rest do not.
    action->setVisible(index < paths.size());
    if (index < paths.size()) action->setText(recent_->MenuText(index));
  }
  no_recent_files_->setVisible(paths.isEmpty());
}

// Replaces the entries of the last opening. The actions are children of the group, so deleting the
// group deletes them as well.
void MainWindow::UpdateWindowList(QMenu* menu) {
  if (window_list_) {
    for (QAction* action : window_list_->actions()) menu->removeAction(action);
    delete window_list_;
  }
  window_list_ = new QActionGroup(this);
  const QList<QMdiSubWindow*> windows = area_->subWindowList();
  for (int index = 0; index < windows.size(); ++index) {
    QMdiSubWindow* window = windows[index];
    // "[*]" is Qt's marker for a modified window's title and would show as plain text in a menu.
    QString caption = window->windowTitle().remove(QStringLiteral("[*]"));
    if (auto* child = qobject_cast<ChildWindow*>(window))
      caption = QStringLiteral("%1 - %2").arg(documents_->WindowName(*child), caption);
    // A single & would be taken as a mnemonic and vanish: "R&D" must be "R&&D" to show as written.
    // The caption is inserted last below, so a % sign in it is not mistaken for a place marker.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* action = new QAction(QStringLiteral("&%1 %2").arg(index + 1).arg(caption), window_list_);
    action->setCheckable(true);
    action->setChecked(window == area_->currentSubWindow());
    action->setStatusTip(tr("Activate this window"));
    // Held through a QPointer, so an entry whose window has ended does nothing instead of reaching
    // a deleted window.
    connect(action, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(window)] {
      if (!window) return;
      if (window->isMinimized()) window->showNormal();
      area_->setActiveSubWindow(window);
    });
    menu->addAction(action);
  }
}

void MainWindow::UpdateTitle() {
  DocumentOwner* document = documents_->ActiveDocument();
  if (!document) {
    setWindowTitle(QString::fromLatin1(kMainWindowTitle));
    setWindowModified(false);
    return;
  }
  // Qt shows its modified mark in place of "[*]", so the title is set before the flag that needs
  // the marker.
  setWindowTitle(QStringLiteral("%1 - %2[*]")
                     .arg(QLatin1String(kMainWindowTitle), documents_->WindowName(*documents_->ActiveWindow())));
  setWindowModified(document->IsModified());
}

void MainWindow::ShowOperation(const QString& what) {
  message_->setText(what.isEmpty() ? QString::fromLatin1(kIdleMessage) : what);
}

// Override cursors form a stack, so each true must be followed by exactly one false, or the busy
// cursor stays or another one is lost. Keep Open has a purpose only while an operation delays a
// close, so it goes at the end of each.
void MainWindow::SetBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::BusyCursor);
  else
    QApplication::restoreOverrideCursor();
  UpdateCommandStates();
  if (!busy) keep_open_->hide();
  if (!busy && close_pending_) {
    close_pending_ = false;
    // After the operation's own handler, which may still change a document.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // What an operation does decides what there is to save: the close waits for its end,
  // and a second close meanwhile is the same close.
  if (worker_.IsBusy()) {
    close_pending_ = true;
    // Said at once, or the close looks ignored for as long as the operation lasts.
    message_->setText(tr("Kelvo500 will close when the operation ends."));
    keep_open_->show();
    event->ignore();
    return;
  }
  // When CloseAll returns false, the window stays open and nothing is stored; the window state is
  // written only once the close is certain.
  if (!documents_->CloseAll()) {
    event->ignore();
    return;
  }
  SaveWindowState();
  event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  // Opened after the drop has returned: the drag's source waits for it.
  OpenFiles(paths);
}

void MainWindow::OnFileNew() { documents_->OnFileNew(); }

void MainWindow::OnFileOpen() { documents_->OnFileOpen(); }

void MainWindow::OnFileClose() {
  if (DocumentOwner* document = documents_->ActiveDocument()) documents_->CloseDocument(*document);
}

void MainWindow::OnFileSave() {
  if (DocumentOwner* document = documents_->ActiveDocument()) documents_->Save(*document);
}

void MainWindow::OnFileSaveAs() {
  if (DocumentOwner* document = documents_->ActiveDocument()) documents_->SaveAs(*document);
}

void MainWindow::OnFilePrintSetup() {
  QPageSetupDialog dialog(&Printer(), this);
  dialog.exec();
}

void MainWindow::OnFilePrint() {
  DocumentOwner* document = documents_->ActiveDocument();
  if (!document) return;
  // Done before the dialog opens and the document is read, so that the printout follows the form's
  // own edits.
  documents_->ActiveWindow()->Form().TakeOwnEdits();
  QPrintDialog dialog(&Printer(), this);
  if (dialog.exec() == QDialog::Accepted) PrintDocument(*document, Printer());
}

void MainWindow::OnFilePrintPreview() {
  DocumentOwner* document = documents_->ActiveDocument();
  if (!document) return;
  documents_->ActiveWindow()->Form().TakeOwnEdits();
  QPrintPreviewDialog dialog(&Printer(), this);
  // The preview may ask for its pages more than once, for instance after a change of paper, so
  // each request prints the document anew. The captured pointer is used only while exec runs.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
          [document](QPrinter* printer) { PrintDocument(*document, *printer); });
  dialog.exec();
}

void MainWindow::OnEditUndo() {
  if (QLineEdit* edit = FocusedLineEdit()) edit->undo();
}

void MainWindow::OnEditCut() {
  if (QLineEdit* edit = FocusedLineEdit()) edit->cut();
}

void MainWindow::OnEditCopy() {
  if (QLineEdit* edit = FocusedLineEdit()) edit->copy();
}

void MainWindow::OnEditPaste() {
  if (QLineEdit* edit = FocusedLineEdit()) edit->paste();
}

void MainWindow::OnGetParameters() {
  if (ChildWindow* window = documents_->ActiveWindow()) window->Form().OnGetParameters();
}

void MainWindow::OnWindowNew() {
  if (DocumentOwner* document = documents_->ActiveDocument()) documents_->NewWindow(*document);
}

void MainWindow::OnWindowArrange() {
  // Minimised windows in a row along the bottom edge, left to right.
  int x = 0;
  for (QMdiSubWindow* window : area_->subWindowList()) {
    // Windows that are not minimised keep their places. Each minimised one starts where the
    // previous ended: widths of 160 and 200 put the third at x 360.
    if (!window->isMinimized()) continue;
    const QSize size = window->size();
    window->move(x, area_->viewport()->height() - size.height());
    x += size.width();
  }
}

void MainWindow::OnNextPane() { area_->activateNextSubWindow(); }

void MainWindow::OnPreviousPane() { area_->activatePreviousSubWindow(); }

void MainWindow::OnHelp() { Help().ShowContents(); }

void MainWindow::OnContextHelp() { QWhatsThis::enterWhatsThisMode(); }

void MainWindow::OnAbout() {
  AboutDialog dialog(this);
  dialog.exec();
}

// --- the journal ----------------------------------------------------------------------

JournalWindow* MainWindow::Journal() const { return journal_window_; }

// Each failure replaces the status text, but the box appears only for the first until a new
// journal choice resets the flag. open() returns at once, so the signal that brought the failure
// is not held up by the box.
void MainWindow::TellJournalFailure(const QString& message) {
  message_->setText(message);
  if (std::exchange(journal_failure_told_, true)) return;
  auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationName(), message, QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void MainWindow::OnViewOptions() {
  auto* dialog = new JournalOptionsDialog(LoadJournalChoice(settings_), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The choice is stored before the writer is made from it, so the running journal and the next
  // start agree. A cancelled dialog changes neither.
  connect(dialog, &QDialog::accepted, this, [this, dialog] {
    SaveJournalChoice(settings_, dialog->Choice());
    worker_.SetJournal(MakeJournalWriter(dialog->Choice()));
    journal_failure_told_ = false;  // a new journal's failure is news
  });
  dialog->open();
}

void MainWindow::OnViewJournal() {
  JournalModule module;
  const auto board = chassis_->ChosenBoard();
  const bool panel_focused = chassis_->isAncestorOf(QApplication::focusWidget());
  // The active document's module is shown unless the focus is within the panel and a board is
  // chosen there; then the board wins. Without a document a chosen board is enough, wherever the
  // focus is.
  if (DocumentOwner* owner = documents_->ActiveDocument(); owner && !(panel_focused && board)) {
    const auto& document = owner->Document();
    module = {document.ChassisAddress(), document.BoardNumber(), document.Identity().model_number};
  } else if (board) {
    module = {board->chassis_address, board->board_number, board->model_number};
  } else {
    message_->setText(tr("Open a document, or choose a board in the chassis panel, to see its journal."));
    return;
  }
  if (!journal_window_) {
    journal_window_ = new JournalWindow(worker_, this);
    connect(journal_window_, &JournalWindow::settingsChosen, this, &MainWindow::OpenRecordSettings);
  }
  // The place is read from the settings at each request, so a change made in the options is
  // followed even when the window already exists.
  journal_window_->ShowModule(ChosenPlace(LoadJournalChoice(settings_)), module);
  journal_window_->show();
  journal_window_->raise();
  journal_window_->activateWindow();
}

// Opens a journal record's settings as a new, unsaved document. The record is parsed first, so one
// that cannot be read leaves no empty document behind; the same holds for a model number without a
// template.
void MainWindow::OpenRecordSettings(const nlohmann::ordered_json& settings) {
  std::unique_ptr<qrv500::documents::Document> recorded;
  try {
    recorded = qrv500::cli::DocumentFromJson(settings);
  } catch (const std::exception& error) {
    TellJournalFailure(tr("The record's settings are not a document: %1").arg(QString::fromUtf8(error.what())));
    return;
  }
  const DocumentTemplate* model = FindTemplate(documents_->Templates(), recorded->Identity().model_number);
  if (!model) return;
  DocumentOwner* owner = documents_->NewDocument(*model);
  if (!owner) return;
  // The new document already has its owner and window, so the values are copied into it one by
  // one, for each field and channel in the recorded document's table, rather than replacing the
  // object.
  qrv500::documents::ForEachValue(recorded->FieldTable(), [&](const qrv500::documents::FieldEntry& field, int channel) {
    field.set(owner->Document(), channel, field.get(*recorded, channel));
  });
  owner->Document().SetModifiedFlag(true);  // not saved anywhere yet
  // Published after all values and the modified flag are set, so that no listener sees a
  // half-copied document.
  owner->PublishContentsChange(nullptr);
  owner->PublishChange();
}

}  // namespace kelvo
