/*
 * Shows the listed chassis as a tree with a row for each board: what the last scan found there,
 * and which open documents address it. Refresh empties the findings and starts the scan job; each
 * finding that comes back is stored and shown in its row, and the end of the scan updates marks
 * and commands. Findings and document addresses together decide the marks, the enabled commands
 * and what opening a board does. A chassis row's position is the index of its address in the
 * sorted list, so adding or removing an address rebuilds the tree. Commands that need the module
 * wait for the shared worker to be idle.
 */
#include "shell/panel/chassis_panel.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "chassis/chassis_scan_job.h"
#include "chassis/chassis_worker.h"
#include "docview/child_window.h"
#include "docview/document_manager.h"
#include "docview/document_owner.h"
#include "docview/new_document_dialog.h"
#include "docview/document_template.h"
#include "docview/document_view.h"
#include "shell/panel/board_file_actions.h"
#include "shell/panel/column_share.h"
#include "shell/panel/flow_layout.h"
#include "status_messages.h"

namespace kelvo {

namespace {

namespace qd = qrv500::documents;
using PanelAction = ChassisPanel::PanelAction;

// The settings keep the list and the panel's visibility under these names. With a name changed,
// the panel would start from the defaults: chassis 0 alone, and shown.
const QString kAddressesKey = QStringLiteral("Chassis/Addresses");
const QString kVisibleKey = QStringLiteral("Chassis/Visible");
constexpr int kHighestAddress = 255;
constexpr int kBoardColumn = 0;
constexpr int kDocumentColumn = 1;
// Each row carries its chassis address and board number as data on the board column, so commands
// read the place from there and not from the translated text.
constexpr int kChassisRole = Qt::UserRole;
constexpr int kBoardRole = Qt::UserRole + 1;  // -1 on a chassis item

struct PanelActionRow {
  // CreateActions files the action under this value and not under the row's position. Each value
  // needs its row, since Action() dereferences the slot unchecked.
  PanelAction action;
  const char* text;
  // Up to two shortcuts. With one given, the second stays null and CreateActions skips it.
  std::array<const char*, 2> keys;
  const char* tip;
};

// The texts are in the context of the panel's tr().
constexpr std::array<PanelActionRow, ChassisPanel::kPanelActionCount> kActionRows = {{
    {PanelAction::kRefresh, QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "&Refresh"), {"Ctrl+R"},
     QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "Scan the listed chassis board by board")},
    {PanelAction::kCancel, QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "&Cancel Scan"), {"Esc"},
     QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "Stop the scan before its next board")},
    {PanelAction::kOpen, QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "&Open Module"),
     {"Return", "Enter"},
     QT_TRANSLATE_NOOP("kelvo::ChassisPanel",
                       "Open the board as a new document read from the module")},
    {PanelAction::kProgram, QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "&Program From File..."),
     {"Ctrl+Shift+P"},
     QT_TRANSLATE_NOOP("kelvo::ChassisPanel",
                       "Program the board from a document file of its model")},
    {PanelAction::kVerify, QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "&Verify Against File..."),
     {"Ctrl+Shift+V"},
     QT_TRANSLATE_NOOP("kelvo::ChassisPanel",
                       "Compare the board field by field with a document file of its model")},
    {PanelAction::kAddChassis, QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "&Add Chassis"), {"Ins"},
     QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "List the chassis address chosen beside")},
    {PanelAction::kRemoveChassis, QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "Re&move Chassis"),
     {"Del"}, QT_TRANSLATE_NOOP("kelvo::ChassisPanel", "Take the chosen chassis off the list")},
}};

QString TextOf(int status) { return QString::fromStdString(qd::StatusText(status)); }

QString ChassisText(int chassis_address) { return QObject::tr("Chassis %1").arg(chassis_address); }

// Built from pointer and length, so the caption need not end in a zero byte.
QString Caption(const qd::ModuleIdentity& model) {
  return QString::fromUtf8(model.caption.data(), static_cast<qsizetype>(model.caption.size()));
}

// The order matters: a finding with a model shows the caption whatever its status, and only
// without one does the status tell an empty slot from another result.
QString FindingText(const std::optional<qd::BoardFinding>& finding) {
  if (!finding) return QObject::tr("not scanned");
  if (finding->model) return Caption(*finding->model);
  if (finding->status == qd::kNoBoardInSlot) return QObject::tr("empty");
  return TextOf(finding->status);
}

// The header's sections measured in the header's own font. Qt measures a section in bold
// where it has no size of its own, which loads a second face of the font before the first
// window shows; this header, highlighting no section, never draws bold.
void SizeSectionsInHeaderFont(QTreeWidget& tree) {
  const QHeaderView& header = *tree.header();
  QTreeWidgetItem& labels = *tree.headerItem();
  for (int column = 0; column < tree.columnCount(); ++column) {
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.section = column;
    option.text = labels.text(column);
    // The hint is a fixed size that does not follow the font, so eventFilter calls this again when
    // the header's font or style changes.
    labels.setSizeHint(column, header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header));
  }
}

// Takes from the settings only what the list may hold: whole numbers from 0 to 255, each once, in
// rising order. For example 7, "x", 300, 7, 2 becomes 2, 7.
QList<int> ValidAddresses(const QVariantList& stored) {
  QList<int> addresses;
  for (const QVariant& value : stored) {
    bool ok = false;
    const int address = value.toInt(&ok);
    if (ok && address >= 0 && address <= kHighestAddress && !addresses.contains(address))
      addresses << address;
  }
  std::sort(addresses.begin(), addresses.end());
  return addresses;
}

}  // namespace

// The worker, the documents and the settings are held by reference and must outlive the panel. The
// scan job and the file actions are its children; the tree, the spin box and the label get their
// parent when the layouts are put into the body.
ChassisPanel::ChassisPanel(ChassisWorker& worker, DocumentManager& documents, QSettings& settings,
                           std::function<int()> port, QWidget* parent)
    : QDockWidget(tr("Chassis"), parent),
      worker_(worker),
      documents_(documents),
      settings_(settings),
      port_(std::move(port)),
      scan_(new ChassisScanJob(worker, this)),
      file_actions_(new BoardFileActions(worker, parent, this)),
      tree_(new QTreeWidget),
      address_entry_(new QSpinBox),
      status_(new QLabel) {
  // QMainWindow's saveState and restoreState know a dock widget by its object name, so a placement
  // saved under another name would not be found.
  setObjectName(QStringLiteral("chassisPanel"));
  // Shown and hidden by the View menu only, so that its state in the settings is the
  // user's choice and not the window's closing.
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

  tree_->setColumnCount(2);
  tree_->setHeaderLabels({tr("Board"), tr("Document")});
  SizeSectionsInHeaderFont(*tree_);
  tree_->header()->installEventFilter(this);
  // The columns share the tree's width by their contents (ShareColumns): a panel narrower
  // than its names cuts them short, and their tooltips give them whole.
  tree_->header()->setStretchLastSection(false);
  // ShareColumns sets the widths with resizeSection; in the stretching or content-sized modes the
  // header would choose them itself.
  tree_->header()->setSectionResizeMode(QHeaderView::Interactive);
  tree_->header()->setMinimumSectionSize(0);  // an empty column gives all its room
  tree_->setTextElideMode(Qt::ElideRight);
  tree_->viewport()->installEventFilter(this);
  tree_->setAccessibleName(tr("Chassis"));
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  address_entry_->setRange(0, kHighestAddress);
  address_entry_->setAccessibleName(tr("Chassis address to add"));
  status_->setWordWrap(true);

  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(tree_, 1);
  // Has to come before the buttons, which take their default actions from it, and before
  // RebuildTree, whose UpdateActions call uses every action.
  CreateActions();
  // The buttons wrap, so that the panel can narrow to its widest and leave the room to the
  // forms; the address to add stays just before the command that adds it.
  auto* buttons = new FlowLayout;
  // The widgets in the order they appear. The one list gives both the button row, which leaves out
  // the tree at the front, and the tab order.
  QList<QWidget*> shown{tree_};
  for (PanelAction action : {PanelAction::kRefresh, PanelAction::kCancel, PanelAction::kRemoveChassis,
                             PanelAction::kAddChassis}) {
    if (action == PanelAction::kAddChassis) shown << address_entry_;
    auto* button = new QToolButton;
    button->setDefaultAction(&Action(action));
    shown << button;
  }
  for (QWidget* widget : shown.mid(1)) buttons->addWidget(widget);
  layout->addLayout(buttons);
  // Done after both layouts belong to the body, since setTabOrder works only between widgets of
  // the same window.
  for (qsizetype i = 1; i < shown.size(); ++i) setTabOrder(shown[i - 1], shown[i]);  // as shown
  layout->addWidget(status_);
  setWidget(body);
  // A shortcut limited to a widget and its children works only where its action has been added to
  // that widget, so the body gets them all, also those without a button.
  for (QAction* action : actions_) body->addAction(action);

  addresses_ = ValidAddresses(settings_.value(kAddressesKey, QVariantList{0}).toList());
  RebuildTree();

  connect(tree_, &QTreeWidget::itemDoubleClicked, this, &ChassisPanel::OpenCurrent);
  connect(tree_, &QTreeWidget::currentItemChanged, this, &ChassisPanel::UpdateActions);
  connect(tree_, &QWidget::customContextMenuRequested, this, &ChassisPanel::ShowContextMenu);
  connect(scan_, &ChassisScanJob::found, this, &ChassisPanel::ShowFinding);
  connect(scan_, &ChassisScanJob::asking, this, &ChassisPanel::ShowProgress);
  connect(scan_, &ChassisScanJob::finished, this, &ChassisPanel::ScanEnded);
  connect(file_actions_, &BoardFileActions::outcome, this, &ChassisPanel::ShowStatus);
  connect(&worker_, &ChassisWorker::busyChanged, this, &ChassisPanel::UpdateActions);
  connect(&documents_, &DocumentManager::documentsChanged, this, &ChassisPanel::FollowDocuments);
  if (parent) parent->installEventFilter(this);
  UpdateActions();
}

// The widest cell of each column in pixels, or 0 where no cell has text. Each text is measured in
// its cell's own font, because UpdateMarks sets marked boards in bold and bold runs wider.
QList<int> ChassisPanel::ColumnWidths() const {
  constexpr int kCellPadding = 12;
  QList<int> widest(tree_->columnCount(), 0);
  const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree_);
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    int depth = 0;
    for (const QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent()) ++depth;
    for (const int column : {kBoardColumn, kDocumentColumn}) {
      if ((*it)->text(column).isEmpty()) continue;
      int width = QFontMetrics((*it)->font(column)).horizontalAdvance((*it)->text(column)) + kCellPadding;
      // A row is indented once for each level above it and once for its own branch sign. A board
      // has depth 1, so with an indentation of 20 it adds 40.
      if (column == kBoardColumn) width += (depth + 1) * tree_->indentation();
      if (!(*it)->icon(column).isNull()) width += icon + kCellPadding / 2;
      widest[column] = std::max(widest[column], width);
    }
  }
  // A heading over nothing asks for no room of its own: it shows whole where room is left.
  for (const int column : {kBoardColumn, kDocumentColumn})
    if (widest[column] > 0) widest[column] = std::max(widest[column], HeadingWidth(column));
  return widest;
}

int ChassisPanel::HeadingWidth(int column) const {
  constexpr int kHeadingPadding = 24;
  return tree_->header()->fontMetrics().horizontalAdvance(tree_->headerItem()->text(column)) + kHeadingPadding;
}

// The panel width at which nothing is cut short. Unlike ColumnWidths it gives a heading its room
// even over an empty column, and it is never less than the body's own minimum.
int ChassisPanel::ContentWidth() const {
  int width = 2 * tree_->frameWidth() + tree_->verticalScrollBar()->sizeHint().width() + 8;
  const QList<int> columns = ColumnWidths();
  for (int column = 0; column < columns.size(); ++column) width += std::max(columns[column], HeadingWidth(column));
  return std::max(widget()->minimumSizeHint().width(), width);
}

void ChassisPanel::ShareColumns() {
  // The boards' indentation is no text: the texts share what it leaves.
  const int indent = (tree_->topLevelItemCount() > 0 ? 2 : 1) * tree_->indentation();
  QList<int> texts = ColumnWidths();
  // With no chassis listed the column's width is 0, and taking the indentation off would make it
  // negative.
  texts[kBoardColumn] = std::max(0, texts[kBoardColumn] - indent);
  // With an indentation of 20 and a chassis listed, indent is 40: a viewport 300 wide leaves 260
  // for the texts to share, and the board column gets its 40 back afterwards.
  QList<int> widths = ShareByContent(texts, tree_->viewport()->width() - indent);
  widths[kBoardColumn] += indent;
  for (int column = 0; column < widths.size(); ++column) tree_->header()->resizeSection(column, widths[column]);
}

// Many texts change at once (a scan's rows, a document's marks on every board): the
// columns and the panel's width follow them once, from the event loop.
void ChassisPanel::NoteContentChange() {
  if (content_change_queued_) return;
  content_change_queued_ = true;
  // With the panel as context, a call still queued when the panel is destroyed is dropped.
  QMetaObject::invokeMethod(this, [this] {
    // Cleared before the work, so that a change made by a listener of contentWidthChanged queues
    // another pass and is not lost.
    content_change_queued_ = false;
    ShareColumns();
    emit contentWidthChanged();
  }, Qt::QueuedConnection);
}

// Watches the parent window, the tree's viewport and its header. The events are only noted here
// and still go on to the base class.
bool ChassisPanel::eventFilter(QObject* watched, QEvent* event) {
  // The panel is not closed itself when its window is, so the window's own close event is what
  // stops the scan.
  if (watched == parentWidget() && event->type() == QEvent::Close) scan_->Cancel();
  // The viewport also changes size when the scroll bar appears or goes, not just when the panel is
  // resized.
  if (watched == tree_->viewport() && event->type() == QEvent::Resize) ShareColumns();
  if (watched == tree_->header() && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
    SizeSectionsInHeaderFont(*tree_);
  return QDockWidget::eventFilter(watched, event);
}

// The scan job is a child, deleted only after this body has run, so it can still be told to stop.
ChassisPanel::~ChassisPanel() { scan_->Cancel(); }

void ChassisPanel::CreateActions() {
  for (const PanelActionRow& row : kActionRows) {
    auto* action = new QAction(tr(row.text), this);
    QList<QKeySequence> keys;
    for (const char* key : row.keys)
      if (key)
        keys << QKeySequence::fromString(QString::fromLatin1(key), QKeySequence::PortableText);
    action->setShortcuts(keys);
    // Keeps keys such as Del, Esc and Return to the panel: pressed with the focus elsewhere in the
    // window, they do not start its commands.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setStatusTip(tr(row.tip));
    action->setToolTip(tr(row.tip));
    actions_[static_cast<std::size_t>(row.action)] = action;
  }
  connect(&Action(PanelAction::kRefresh), &QAction::triggered, this, &ChassisPanel::Refresh);
  connect(&Action(PanelAction::kCancel), &QAction::triggered, scan_, &ChassisScanJob::Cancel);
  connect(&Action(PanelAction::kOpen), &QAction::triggered, this, &ChassisPanel::OpenCurrent);
  connect(&Action(PanelAction::kProgram), &QAction::triggered, this, &ChassisPanel::ProgramCurrent);
  connect(&Action(PanelAction::kVerify), &QAction::triggered, this, &ChassisPanel::VerifyCurrent);
  connect(&Action(PanelAction::kAddChassis), &QAction::triggered, this,
          &ChassisPanel::AddFromSpinBox);
  connect(&Action(PanelAction::kRemoveChassis), &QAction::triggered, this,
          &ChassisPanel::RemoveCurrent);
}

QAction& ChassisPanel::Action(PanelAction action) const {
  return *actions_[static_cast<std::size_t>(action)];
}

void ChassisPanel::BindViewAction(QAction& view) {
  const bool shown = settings_.value(kVisibleKey, true).toBool();
  view.setChecked(shown);
  setVisible(shown);
  // Connected only after the stored state has been applied, so that restoring it neither writes
  // the setting back nor moves the focus to the tree.
  connect(&view, &QAction::toggled, this, [this](bool on) {
    settings_.setValue(kVisibleKey, on);
    setVisible(on);
    if (on) tree_->setFocus();
  });
}

// An address out of range or already listed is ignored. With 1 and 5 listed, adding 3 gives 1, 3,
// 5 and moves chassis 5 from row 1 to row 2, which is why the whole tree is built anew.
void ChassisPanel::AddAddress(int chassis_address) {
  if (chassis_address < 0 || chassis_address > kHighestAddress ||
      addresses_.contains(chassis_address))
    return;
  addresses_ << chassis_address;
  std::sort(addresses_.begin(), addresses_.end());
  StoreAddresses();
  RebuildTree();
}

void ChassisPanel::RemoveAddress(int chassis_address) {
  if (!addresses_.removeOne(chassis_address)) return;
  // A chassis listed again later thus starts as not scanned, and ShowFinding drops a result that
  // still arrives for it.
  findings_.remove(chassis_address);
  StoreAddresses();
  RebuildTree();
}

void ChassisPanel::StoreAddresses() {
  QVariantList stored;
  for (const int address : addresses_) stored << address;
  settings_.setValue(kAddressesKey, stored);
}

// Relies on the layout that RebuildTree makes: top-level rows in the order of addresses_, and
// board n as child n. Null for an address not listed or a board number out of range, so callers
// must test it.
QTreeWidgetItem* ChassisPanel::BoardItem(int chassis_address, int board_number) const {
  const int index = static_cast<int>(addresses_.indexOf(chassis_address));
  if (index < 0 || board_number < 0 || board_number > qd::kHighestBoardNumber) return nullptr;
  QTreeWidgetItem* chassis = tree_->topLevelItem(index);
  return chassis ? chassis->child(board_number) : nullptr;
}

QString ChassisPanel::StatusText() const { return status_->text(); }

// Clearing the tree loses the current row, so no board is chosen afterwards and the commands are
// updated to match. The findings are kept apart from the rows and survive: the new rows take their
// texts from them.
void ChassisPanel::RebuildTree() {
  tree_->clear();
  for (const int address : addresses_) {
    auto* chassis = new QTreeWidgetItem(tree_, {ChassisText(address)});
    chassis->setData(kBoardColumn, kChassisRole, address);
    chassis->setData(kBoardColumn, kBoardRole, -1);
    for (int board = 0; board <= qd::kHighestBoardNumber; ++board) {
      auto* item = new QTreeWidgetItem(chassis);
      item->setData(kBoardColumn, kChassisRole, address);
      item->setData(kBoardColumn, kBoardRole, board);
      ShowBoardText(*item, address, board);
    }
    chassis->setExpanded(true);
  }
  UpdateMarks();
  UpdateActions();
}

// A chassis without findings and a board whose finding is not yet set both read as not scanned.
void ChassisPanel::ShowBoardText(QTreeWidgetItem& item, int chassis_address,
                                 int board_number) const {
  const auto found = findings_.find(chassis_address);
  const auto& finding = found == findings_.end() ? std::optional<qd::BoardFinding>()
                                                 : (*found)[static_cast<std::size_t>(board_number)];
  const QString text = tr("Board %1: %2").arg(board_number).arg(FindingText(finding));
  item.setText(kBoardColumn, text);
  item.setToolTip(kBoardColumn, text);  // whole where a narrow panel elides it
  item.setData(kBoardColumn, Qt::AccessibleTextRole, text);
}

void ChassisPanel::ShowFinding(const qd::BoardFinding& finding) {
  auto found = findings_.find(finding.chassis_address);
  if (found == findings_.end()) return;  // taken off the list meanwhile
  (*found)[static_cast<std::size_t>(finding.board_number)] = finding;
  if (QTreeWidgetItem* item = BoardItem(finding.chassis_address, finding.board_number))
    ShowBoardText(*item, finding.chassis_address, finding.board_number);
  // A new finding can turn the mark of a document already open into a mismatch, or back.
  UpdateMarks();
}

QList<DocumentOwner*> ChassisPanel::DocumentsAt(int chassis_address, int board_number) const {
  QList<DocumentOwner*> at;
  for (DocumentOwner* owner : documents_.Documents())
    if (owner->Document().ChassisAddress() == chassis_address &&
        owner->Document().BoardNumber() == board_number)
      at << owner;
  return at;
}

// Null when the board was not scanned, when no module was found there, or when no template has its
// model number. The board number is used as an index unchecked, so it must be one that the tree
// can hold.
const DocumentTemplate* ChassisPanel::FoundModel(int chassis_address, int board_number) const {
  const auto found = findings_.find(chassis_address);
  if (found == findings_.end()) return nullptr;
  const auto& finding = (*found)[static_cast<std::size_t>(board_number)];
  return finding && finding->model ? FindTemplate(documents_.Templates(), finding->model->model_number) : nullptr;
}

// A document's address changes with its values (an Apply, a read, a save of a form's
// edits), its title with a save: the marks follow each at once.
void ChassisPanel::FollowDocuments() {
  // Runs over all open documents each time their list changes. The unique connection keeps the
  // earlier ones from being connected again; it works for member functions like this one, but not
  // for lambdas.
  for (DocumentOwner* owner : documents_.Documents()) {
    connect(owner, &DocumentOwner::contentsChanged, this, &ChassisPanel::UpdateMarks,
            Qt::UniqueConnection);
    connect(owner, &DocumentOwner::titleChanged, this, &ChassisPanel::UpdateMarks,
            Qt::UniqueConnection);
  }
  UpdateMarks();
}

// A document that addresses a board is marked there; one of another model than the
// board's is marked with the status that programming it would end with.
void ChassisPanel::UpdateMarks() {
  for (const int address : addresses_) {
    const auto found = findings_.find(address);
    for (int board = 0; board <= qd::kHighestBoardNumber; ++board) {
      QTreeWidgetItem* item = BoardItem(address, board);
      QStringList marks;
      bool mismatch = false;
      for (DocumentOwner* owner : DocumentsAt(address, board)) {
        const auto& finding = found == findings_.end() ? std::optional<qd::BoardFinding>()
                                                       : (*found)[static_cast<std::size_t>(board)];
        // Only a known model or a slot found empty can contradict a document. Any other status
        // tells nothing of the model, so the document is then marked as open and not as a
        // mismatch.
        const bool scanned_module =
            finding && (finding->model || finding->status == qd::kNoBoardInSlot);
        if (!scanned_module ||
            (finding->model && finding->model->model_number == owner->Template().model_number)) {
          marks << tr("open: %1").arg(owner->Title());
          continue;
        }
        // The finding is set whenever this is reached: either its model differs from the
        // document's or the slot is empty. One such document gives the row its sign and italics,
        // even beside another that fits.
        mismatch = true;
        marks << tr("mismatch: %1 is a %2 document; %3")
                     .arg(owner->Title(), Caption(owner->Document().Identity()),
                          TextOf(finding->model ? qd::kBoardTypeMismatch : qd::kNoBoardInSlot));
      }
      const QString text = marks.join(QStringLiteral("; "));
      item->setText(kDocumentColumn, text);
      item->setToolTip(kDocumentColumn, text);
      item->setData(kBoardColumn, Qt::AccessibleDescriptionRole, text);
      QFont font = item->font(kBoardColumn);
      font.setBold(!marks.isEmpty());
      font.setItalic(mismatch);
      item->setFont(kBoardColumn, font);
      // A sign beside the text, in the style's own colours: readable in any palette and on
      // a selected row, as a fixed colour is not.
      item->setIcon(kDocumentColumn, mismatch ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
    }
  }
  // New texts, bold type and icons all change the widths that ColumnWidths measures.
  NoteContentChange();
}

// The board role is -1 on a chassis row and 0 or more on a board's, so of CurrentBoard and
// CurrentChassis at most one has a value; with no current row neither has.
std::optional<ChassisPanel::BoardPlace> ChassisPanel::CurrentBoard() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!item || item->data(kBoardColumn, kBoardRole).toInt() < 0) return std::nullopt;
  return BoardPlace{item->data(kBoardColumn, kChassisRole).toInt(),
                    item->data(kBoardColumn, kBoardRole).toInt()};
}

std::optional<int> ChassisPanel::CurrentChassis() const {
  const QTreeWidgetItem* item = tree_->currentItem();
  if (!item || item->data(kBoardColumn, kBoardRole).toInt() >= 0) return std::nullopt;
  return item->data(kBoardColumn, kChassisRole).toInt();
}

// Must run after each change of the current row, the findings, the worker or the scan. Cancel
// depends on the scan alone, since the worker can also be busy with other work; the chassis list
// is closed to changes only during a scan.
void ChassisPanel::UpdateActions() {
  const bool idle = !worker_.IsBusy();
  const auto board = CurrentBoard();
  const bool module = board && FoundModel(board->chassis_address, board->board_number);
  Action(PanelAction::kRefresh).setEnabled(idle && !addresses_.isEmpty());
  Action(PanelAction::kCancel).setEnabled(scan_->IsRunning());
  // Needs no module: for a board where none was found, OpenCurrent offers a new document.
  Action(PanelAction::kOpen).setEnabled(idle && board);
  Action(PanelAction::kProgram).setEnabled(idle && module);
  Action(PanelAction::kVerify).setEnabled(idle && module);
  Action(PanelAction::kAddChassis).setEnabled(!scan_->IsRunning());
  Action(PanelAction::kRemoveChassis)
      .setEnabled(!scan_->IsRunning() && CurrentChassis().has_value());
}

void ChassisPanel::ShowStatus(const QString& text) { status_->setText(text); }

void ChassisPanel::ShowProgress(int chassis_address, int board_number) {
  const QString text =
      tr("Scanning chassis %1, board %2...").arg(chassis_address).arg(board_number);
  ShowStatus(text);
  // Under a parent that is no main window, the panel's own label alone shows the progress.
  if (auto* window = qobject_cast<QMainWindow*>(parentWidget()))
    window->statusBar()->showMessage(text);
}

void ChassisPanel::Refresh() {
  if (worker_.IsBusy() || addresses_.isEmpty()) return;
  // Puts the boards back to not scanned, and also makes the entries without which ShowFinding
  // would drop the results.
  for (const int address : addresses_) findings_[address] = Findings{};
  RebuildTree();
  ShowStatus(tr("Scanning the chassis..."));
  // The port is asked for at each scan, so a choice changed since the last one is used.
  scan_->Start(addresses_, port_());
  // RebuildTree updated the actions before the scan began; only now can Cancel follow the started
  // job.
  UpdateActions();
}

void ChassisPanel::ScanEnded(bool cancelled) {
  if (auto* window = qobject_cast<QMainWindow*>(parentWidget()))
    window->statusBar()->clearMessage();
  // A failure is told first, so a scan that ended with one reads as stopped even if it was
  // cancelled as well.
  if (!scan_->Failure().isEmpty())
    ShowStatus(tr("Scan stopped: %1").arg(scan_->Failure()));
  else
    ShowStatus(cancelled ? tr("Scan cancelled") : tr("Scan complete"));
  UpdateMarks();
  UpdateActions();
  // Sent last, when the text, the marks and the commands already show the end of the scan.
  emit scanFinished(cancelled);
}

void ChassisPanel::OpenBoard(int chassis_address, int board_number) {
  if (QTreeWidgetItem* item = BoardItem(chassis_address, board_number)) tree_->setCurrentItem(item);
  OpenCurrent();
}

// Empty for a chassis row, for a board with no module found, and for a module whose model has no
// template.
std::optional<ChassisPanel::ChosenModule> ChassisPanel::ChosenBoard() const {
  const auto board = CurrentBoard();
  if (!board) return std::nullopt;
  const DocumentTemplate* model = FoundModel(board->chassis_address, board->board_number);
  if (!model) return std::nullopt;
  return ChosenModule{board->chassis_address, board->board_number, model->model_number};
}

// Three ways on: a document already addressing the board has its window brought forward, a board
// without a known model goes to OfferNew, and otherwise a new document is made and read from the
// module.
void ChassisPanel::OpenCurrent() {
  const auto board = CurrentBoard();
  if (!board || worker_.IsBusy()) return;
  const QList<DocumentOwner*> open = DocumentsAt(board->chassis_address, board->board_number);
  if (!open.isEmpty()) {
    const QList<ChildWindow*> windows = documents_.WindowsOf(*open.front());
    // A window outside an MDI area is left as it is; even so no second document is made for the
    // board.
    if (!windows.isEmpty() && windows.front()->mdiArea())
      windows.front()->mdiArea()->setActiveSubWindow(windows.front());
    return;
  }
  const DocumentTemplate* model = FoundModel(board->chassis_address, board->board_number);
  if (!model) {
    OfferNew(*board);
    return;
  }
  DocumentOwner* owner = documents_.NewDocument(*model);
  // The address is set and published before OnGetParameters, so that the form already has the
  // chosen board when the read begins.
  owner->Document().SetModuleAddress(board->chassis_address, board->board_number);
  owner->PublishContentsChange(nullptr);  // every form shows the address
  const QList<ChildWindow*> windows = documents_.WindowsOf(*owner);
  if (!windows.isEmpty()) windows.front()->Form().OnGetParameters();
  UpdateMarks();
}

// A board with no module found: a new document for it, of the model the user picks,
// addressed to the board.
void ChassisPanel::OfferNew(const BoardPlace& board) {
  NewDocumentDialog dialog(documents_.Templates(), parentWidget());
  dialog.setWindowTitle(tr("New for Chassis %1, Board %2").arg(board.chassis_address).arg(board.board_number));
  // exec() waits for the answer. No document exists yet at this point, so cancelling leaves
  // nothing to undo.
  if (dialog.exec() != QDialog::Accepted || !dialog.Chosen()) return;
  DocumentOwner* owner = documents_.NewDocument(*dialog.Chosen());
  owner->Document().SetModuleAddress(board.chassis_address, board.board_number);
  owner->PublishContentsChange(nullptr);  // every form shows the address
}

void ChassisPanel::ProgramCurrent() {
  const auto board = CurrentBoard();
  if (!board || worker_.IsBusy()) return;
  // The model found by the scan, not one the user names, decides which files are offered and how
  // they are loaded.
  if (const DocumentTemplate* model = FoundModel(board->chassis_address, board->board_number))
    file_actions_->ChooseAndProgram(board->chassis_address, board->board_number, *model);
}

void ChassisPanel::VerifyCurrent() {
  const auto board = CurrentBoard();
  if (!board || worker_.IsBusy()) return;
  if (const DocumentTemplate* model = FoundModel(board->chassis_address, board->board_number))
    file_actions_->ChooseAndVerify(board->chassis_address, board->board_number, *model);
}

void ChassisPanel::AddFromSpinBox() { AddAddress(address_entry_->value()); }

void ChassisPanel::RemoveCurrent() {
  if (scan_->IsRunning()) return;
  if (const auto chassis = CurrentChassis()) RemoveAddress(*chassis);
}

void ChassisPanel::ShowContextMenu(const QPoint& where) {
  // The row under the pointer becomes current first, since the commands act on the current row and
  // are enabled for it. A click below the rows keeps the earlier one.
  if (QTreeWidgetItem* item = tree_->itemAt(where)) tree_->setCurrentItem(item);
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (PanelAction action : {PanelAction::kOpen, PanelAction::kProgram, PanelAction::kVerify})
    menu->addAction(&Action(action));
  menu->addSeparator();
  for (PanelAction action : {PanelAction::kRefresh, PanelAction::kRemoveChassis})
    menu->addAction(&Action(action));
  // popup() returns at once, so the menu lives on the heap and deletes itself on closing. The
  // position comes in the viewport's coordinates and is mapped from there.
  menu->popup(tree_->viewport()->mapToGlobal(where));
}

}  // namespace kelvo
