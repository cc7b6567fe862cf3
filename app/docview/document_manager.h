// The open documents and their windows: New, Open, Save, Save As, Close, New Window,
// and the questions asked before a modified document closes.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace qrv500::documents {
class Document;
}

class QMdiArea;
class QWidget;

namespace kelvo {

class ChassisWorker;
class ChildWindow;
class DocumentOwner;
class DocumentView;
struct DocumentTemplate;

class DocumentManager : public QObject {
  Q_OBJECT

 public:
  using FormFactory = std::function<DocumentView*(const DocumentTemplate&, DocumentOwner&,
                                                  ChassisWorker&, QWidget* parent)>;

  // templates: the document types in File New's order, alive as long as the manager.
  // dialog_parent: the window the questions and file dialogs belong to.
  DocumentManager(std::span<const DocumentTemplate> templates, QMdiArea& area,
                  ChassisWorker& worker, QWidget* dialog_parent);
  ~DocumentManager() override;

  // Makes the forms of the documents; by default each template's own form.
  void SetFormFactory(FormFactory factory);

  // File New: the "New" dialog, then a new document of the type chosen.
  void OnFileNew();
  // File Open: the file dialog with the types' filters, then OpenDocument.
  void OnFileOpen();
  // "QRV-500 Documents" (every type's extension), "QRV-521 Files (*.521)", ... in table
  // order, then all files.
  QStringList OpenFilters() const;

  std::span<const DocumentTemplate> Templates() const { return templates_; }

  DocumentOwner* NewDocument(const DocumentTemplate& document_template);
  // Activates the document if it is open already. nullptr (after telling the user, or
  // with the reason in failure when given) when the file does not open; a load's
  // corrections are shown before the window opens.
  DocumentOwner* OpenDocument(const QString& path, QString* failure = nullptr);

  // Both take the own edits of the document's active form first. false: not saved.
  bool Save(DocumentOwner& owner);
  bool SaveAs(DocumentOwner& owner);

  // Asks about unsaved changes, then closes every window of the document. false when the
  // user cancelled, or when an operation on the document runs: the close is then
  // remembered and carried out once the operation has ended (a second close meanwhile
  // is the same close).
  bool CloseDocument(DocumentOwner& owner);
  // The same for every document, at exit; false when the user cancelled one.
  bool CloseAll();

  ChildWindow* NewWindow(DocumentOwner& owner);

  ChildWindow* ActiveWindow() const;
  DocumentOwner* ActiveDocument() const;
  QList<DocumentOwner*> Documents() const;
  QList<ChildWindow*> WindowsOf(const DocumentOwner& owner) const;
  // The window's name in the Window menu and the main window's title: its document's
  // title and, while the document has more than one window, the window's number among
  // them ("QRV521:2"). The window's own caption stays its form's.
  QString WindowName(const ChildWindow& window) const;

  // The child window asks before it closes: the last window of a document closes it.
  bool CanCloseWindow(ChildWindow& window);

 signals:
  // A document opened or closed, or a document's title or modified flag changed.
  void documentsChanged();
  // A file opened or was saved: the shell's recent-file list takes it.
  void fileOpened(const QString& path);
  void fileSaved(const QString& path);
  // A file that did not open (gone, unreadable, not a module's): the list drops it.
  void fileFailed(const QString& path);
  // A window opened on a document (File New, Open, New Window).
  void windowAdded(kelvo::ChildWindow* window);

 private:
  struct OpenDocumentEntry;

  OpenDocumentEntry* EntryOf(const DocumentOwner& owner) const;
  int FreeUntitledNumber(const DocumentOwner& owner) const;
  DocumentOwner& Adopt(const DocumentTemplate& document_template,
                       std::unique_ptr<qrv500::documents::Document> document);
  DocumentView* MakeForm(DocumentOwner& owner);
  void TakeFormValues(const OpenDocumentEntry& entry);
  bool WriteFile(DocumentOwner& owner, const QString& path);
  bool PrepareToClose(OpenDocumentEntry& entry);
  void OwnerBusyChanged(DocumentOwner* owner, bool busy);
  bool SaveModified(DocumentOwner& owner);
  void WindowClosed(ChildWindow* window);
  // File Open and Save As start where the user last picked a file, else at home.
  QString LastFolder() const;
  static void RememberFolder(const QString& chosen_file);
  void WindowActivated();
  void Warn(const QString& text) const;

  std::span<const DocumentTemplate> templates_;
  QMdiArea& area_;
  ChassisWorker& worker_;
  QWidget* dialog_parent_;
  FormFactory form_factory_;
  std::vector<std::unique_ptr<OpenDocumentEntry>> entries_;
};

}  // namespace kelvo
