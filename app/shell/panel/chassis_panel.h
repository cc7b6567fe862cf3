// The Chassis panel: the chassis addresses the user lists and the boards 0 to 15 of
// each, with the model found at each board by the last Refresh, and the documents open
// for each address. A board opens as a document filled from the module, or is
// programmed from or verified against a document file.
#pragma once

#include <QDockWidget>
#include <QList>
#include <QMap>
#include <QSettings>

#include <array>
#include <functional>
#include <optional>

#include "chassis/module_scan.h"

class QAction;
class QLabel;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelvo {

class BoardFileActions;
class ChassisScanJob;
class ChassisWorker;
class DocumentManager;
class DocumentOwner;
struct DocumentTemplate;

class ChassisPanel : public QDockWidget {
  Q_OBJECT

 public:
  enum class PanelAction {
    kRefresh,
    kCancel,
    kOpen,
    kProgram,
    kVerify,
    kAddChassis,
    kRemoveChassis
  };
  static constexpr int kPanelActionCount = 7;

  // port: the COM index in use, for the scan's resync. settings: the addresses and the
  // panel's visibility are kept there.
  ChassisPanel(ChassisWorker& worker, DocumentManager& documents, QSettings& settings,
               std::function<int()> port, QWidget* parent = nullptr);
  ~ChassisPanel() override;

  // The View menu's command: checked from the settings, showing and hiding the panel and
  // keeping its state in the settings.
  void BindViewAction(QAction& view);

  QTreeWidget& Tree() const { return *tree_; }
  QAction& Action(PanelAction action) const;
  QList<int> Addresses() const { return addresses_; }
  void AddAddress(int chassis_address);
  void RemoveAddress(int chassis_address);
  // The board's tree item; nullptr for an address not listed.
  QTreeWidgetItem* BoardItem(int chassis_address, int board_number) const;
  BoardFileActions& FileActions() const { return *file_actions_; }
  // The panel's line under the tree: the scan's progress, then an action's outcome.
  QString StatusText() const;

  // The board chosen in the tree with the model found there; nothing when none is.
  struct ChosenModule {
    int chassis_address;
    int board_number;
    int model_number;
  };
  std::optional<ChosenModule> ChosenBoard() const;

  // Makes the board current and opens it as Enter does.
  void OpenBoard(int chassis_address, int board_number);

  // The width that shows every name whole, or what the buttons need if more.
  int ContentWidth() const;

 signals:
  // The names or marks changed (once for many changes at once): ContentWidth may differ.
  void contentWidthChanged();

  // A Refresh has ended; cancelled: before its last board.
  void scanFinished(bool cancelled);

 protected:
  // A close of the window cancels the scan, which the close would wait for; the header's
  // sections follow its font.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct BoardPlace {
    int chassis_address = -1;
    int board_number = -1;
  };

  void CreateActions();
  void RebuildTree();
  void ShowFinding(const qrv500::documents::BoardFinding& finding);
  void ShowBoardText(QTreeWidgetItem& item, int chassis_address, int board_number) const;
  void FollowDocuments();
  void UpdateMarks();
  // Each column's width that shows every text in it whole, and its heading where it
  // holds any; 0 for a column with no text.
  QList<int> ColumnWidths() const;
  int HeadingWidth(int column) const;
  void ShareColumns();
  void NoteContentChange();
  void UpdateActions();
  void ShowStatus(const QString& text);
  void ShowProgress(int chassis_address, int board_number);
  void Refresh();
  void ScanEnded(bool cancelled);
  void OpenCurrent();
  void OfferNew(const BoardPlace& board);
  void ProgramCurrent();
  void VerifyCurrent();
  void AddFromSpinBox();
  void RemoveCurrent();
  void ShowContextMenu(const QPoint& where);
  std::optional<BoardPlace> CurrentBoard() const;
  // The chassis of the current row when it is a chassis row: Del on a board row removes
  // nothing, so that a slip of the key never drops sixteen boards.
  std::optional<int> CurrentChassis() const;
  const DocumentTemplate* FoundModel(int chassis_address, int board_number) const;
  QList<DocumentOwner*> DocumentsAt(int chassis_address, int board_number) const;
  void StoreAddresses();

  ChassisWorker& worker_;
  DocumentManager& documents_;
  QSettings& settings_;
  std::function<int()> port_;
  ChassisScanJob* scan_;
  BoardFileActions* file_actions_;
  QTreeWidget* tree_;
  QSpinBox* address_entry_;
  QLabel* status_;
  std::array<QAction*, kPanelActionCount> actions_{};
  QList<int> addresses_;
  using Findings = std::array<std::optional<qrv500::documents::BoardFinding>,
                              qrv500::documents::kHighestBoardNumber + 1>;
  QMap<int, Findings> findings_;
  bool content_change_queued_ = false;
};

}  // namespace kelvo
