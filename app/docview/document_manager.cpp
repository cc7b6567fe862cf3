/*
 * Keeps one entry per open document, holding its owner and its child windows, and carries each
 * through opening, saving and closing. New and opened documents are filled first, then adopted
 * into an entry, then given a window. Saving takes the edits of the form used last and then writes
 * the file. A close, whether asked of the document or of its last window, goes through the same
 * check for a running operation and unsaved changes. The entry goes when its last window reports
 * that it closed, so that signal, and not the close request, ends a document's life here.
 */
#include "docview/document_manager.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>

#include <algorithm>

#include "chassis/chassis_worker.h"
#include "docview/child_window.h"
#include "docview/document_owner.h"
#include "docview/path_bytes.h"
#include "docview/document_template.h"
#include "docview/document_view.h"
#include "docview/new_document_dialog.h"

namespace kelvo {

// Owns the document but not the windows, which are plain pointers: WindowClosed takes each out of
// the list before it is deleted.
struct DocumentManager::OpenDocumentEntry {
  std::unique_ptr<DocumentOwner> owner;
  QList<ChildWindow*> windows;
  // The window whose form Save takes the values from.
  QPointer<ChildWindow> last_active;
  // Set once the user agreed to close: the windows then close without asking.
  bool closing = false;
  // A close came while the document's operation ran: it is carried out at the end.
  bool close_pending = false;
};

namespace {

const QString kLastFolderKey = QStringLiteral("Files/Last Folder");

// canonicalFilePath gives an empty string for a file that does not exist, so two different missing
// files would compare equal; the absolute path keeps them apart.
QString CanonicalPath(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

}  // namespace

// The default form factory passes on to the template row's make_form; SetFormFactory replaces it
// for forms made afterwards. templates is a view, not a copy.
DocumentManager::DocumentManager(std::span<const DocumentTemplate> templates, QMdiArea& area,
                                 ChassisWorker& worker, QWidget* dialog_parent)
    : QObject(dialog_parent),
      templates_(templates),
      area_(area),
      worker_(worker),
      dialog_parent_(dialog_parent),
      form_factory_([](const DocumentTemplate& row, DocumentOwner& owner, ChassisWorker& w,
                       QWidget* parent) { return row.make_form(owner, w, parent); }) {
  connect(&area_, &QMdiArea::subWindowActivated, this, &DocumentManager::WindowActivated);
  connect(&worker_, &ChassisWorker::ownerBusyChanged, this, &DocumentManager::OwnerBusyChanged);
}

DocumentManager::~DocumentManager() {
  // Deleting windows can make the area activate others, and WindowActivated must not run while the
  // entries are being torn down.
  disconnect(&area_, nullptr, this, nullptr);
  // The windows refer to their documents: they go first.
  for (const auto& entry : entries_) qDeleteAll(entry->windows);
}

void DocumentManager::SetFormFactory(FormFactory factory) { form_factory_ = std::move(factory); }

// The first filter joins the patterns with spaces, as in "*.521", so that one choice shows the
// documents of every model. OnFileOpen joins the filters with ";;", the separator Qt's file dialog
// expects.
QStringList DocumentManager::OpenFilters() const {
  QStringList patterns;
  for (const DocumentTemplate& row : templates_) patterns << QLatin1Char('*') + row.FilterExtension();
  QStringList filters{tr("QRV-500 Documents (%1)").arg(patterns.join(QLatin1Char(' ')))};
  for (const DocumentTemplate& row : templates_) filters << row.FilterName();
  filters << tr("All Files (*)");
  return filters;
}

void DocumentManager::OnFileNew() {
  NewDocumentDialog dialog(templates_, dialog_parent_);
  if (dialog.exec() == QDialog::Accepted && dialog.Chosen()) NewDocument(*dialog.Chosen());
}

void DocumentManager::OnFileOpen() {
  const QString path = QFileDialog::getOpenFileName(dialog_parent_, tr("Open"), LastFolder(),
                                                    OpenFilters().join(QStringLiteral(";;")));
  if (path.isEmpty()) return;
  RememberFolder(path);
  OpenDocument(path);
}

DocumentOwner* DocumentManager::NewDocument(const DocumentTemplate& document_template) {
  // OnNewDocument runs before Adopt because the owner records the modified flag and title at its
  // construction: what the document starts with is then not announced as a change.
  auto document = document_template.Type().make();
  document->OnNewDocument();
  DocumentOwner& owner = Adopt(document_template, std::move(document));
  // The number can be chosen only once the owner exists, as it depends on the owner's template,
  // and it is set before the window opens, so the window is first listed under its final title.
  owner.SetUntitledNumber(FreeUntitledNumber(owner));
  NewWindow(owner);
  return &owner;
}

// As desktop programs count their new documents: the lowest number that no other open
// untitled document of the model has.
int DocumentManager::FreeUntitledNumber(const DocumentOwner& owner) const {
  // The document itself is left out of the list: its number starts at 1 and would otherwise block
  // 1 for itself. Saved documents give their number back.
  QList<int> taken;
  for (const auto& entry : entries_)
    if (entry->owner.get() != &owner && entry->owner->PathName().isEmpty() &&
        entry->owner->Template().model_number == owner.Template().model_number)
      taken << entry->owner->UntitledNumber();
  // With 1 and 3 taken the loop stops at 2, so a gap left by a closed or saved document is filled
  // first.
  int number = 1;
  while (taken.contains(number)) ++number;
  return number;
}

DocumentOwner* DocumentManager::OpenDocument(const QString& path, QString* failure) {
  // A caller that passes failure gets the text and no message box; otherwise the user is warned
  // here.
  const auto fail = [this, failure](const QString& text) {
    if (failure) *failure = text;
    else Warn(text);
  };
  // Comparing canonical paths finds a document already open through a link or another spelling of
  // its path, so one file does not get two owners with separate edits.
  const QString canonical = CanonicalPath(path);
  for (const auto& entry : entries_) {
    if (!entry->owner->PathName().isEmpty() &&
        CanonicalPath(entry->owner->PathName()) == canonical) {
      if (!entry->windows.isEmpty()) area_.setActiveSubWindow(entry->windows.front());
      return entry->owner.get();
    }
  }
  // The type comes from the path alone, before the file is read.
  const DocumentTemplate* document_template = FindTemplateForPath(templates_, path);
  if (!document_template) {
    fail(tr("%1\nThis is not a file of a known module: its extension must be one of the "
            "model numbers, such as .521.")
             .arg(QDir::toNativeSeparators(path)));
    emit fileFailed(path);
    return nullptr;
  }
  auto document = document_template->Type().make();
  const auto result = document->OnOpenDocument(PathString(path));
  // On failure the half-loaded document is dropped with its unique_ptr; no entry or window has
  // been made for it yet.
  if (!result.ok()) {
    fail(TextNamingFiles(result.error));
    emit fileFailed(path);
    return nullptr;
  }
  if (!result.corrections.empty()) {
    QStringList lines;
    for (const auto& correction : result.corrections)
      lines << QString::fromStdString(qrv500::documents::DescribeCorrection(correction));
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    tr("%1 holds values that the module cannot take. They were replaced:")
                        .arg(QFileInfo(path).fileName()),
                    QMessageBox::Ok, dialog_parent_);
    box.setInformativeText(lines.join(QLatin1Char('\n')));
    box.exec();
  }
  DocumentOwner& owner = Adopt(*document_template, std::move(document));
  emit fileOpened(path);
  NewWindow(owner);
  return &owner;
}

bool DocumentManager::Save(DocumentOwner& owner) {
  OpenDocumentEntry* entry = EntryOf(owner);
  if (!entry) return false;
  // SaveAs takes the form's values itself, so they are not taken here first.
  if (owner.PathName().isEmpty()) return SaveAs(owner);
  TakeFormValues(*entry);
  return WriteFile(owner, owner.PathName());
}

bool DocumentManager::SaveAs(DocumentOwner& owner) {
  OpenDocumentEntry* entry = EntryOf(owner);
  if (!entry) return false;
  TakeFormValues(*entry);
  const DocumentTemplate& row = owner.Template();
  const QString extension = row.FilterExtension();
  // An untitled document is proposed under its title in the last folder: "QRV521 (2)" with ".521"
  // gives "QRV521 (2).521". One with a path proposes that path.
  const QString proposed = owner.PathName().isEmpty()
                               ? QDir(LastFolder()).filePath(owner.Title() + extension)
                               : owner.PathName();
  QString path = QFileDialog::getSaveFileName(dialog_parent_, tr("Save As"), proposed,
                                              row.FilterName());
  if (path.isEmpty()) return false;
  // OpenDocument finds the type by the path, so a name typed without the extension gets it: "rack"
  // becomes "rack.521", while "rack.521" stays as it is.
  if (!path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
  RememberFolder(path);
  return WriteFile(owner, path);
}

QString DocumentManager::LastFolder() const {
  const QString folder = QSettings().value(kLastFolderKey).toString();
  // A remembered folder that has since been removed, or is on a drive no longer there, falls back
  // to the home folder.
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void DocumentManager::RememberFolder(const QString& chosen_file) {
  QSettings().setValue(kLastFolderKey, QFileInfo(chosen_file).absolutePath());
}

bool DocumentManager::WriteFile(DocumentOwner& owner, const QString& path) {
  const auto result = owner.Document().OnSaveDocument(PathString(path));
  // Published after a failed write too, and before the warning box, so that the title and modified
  // flag on show match what the attempt left in the document.
  owner.PublishChange();
  emit documentsChanged();
  if (!result.ok()) {
    Warn(TextNamingFiles(result.error));
    return false;
  }
  emit fileSaved(path);
  return true;
}

void DocumentManager::TakeFormValues(const OpenDocumentEntry& entry) {
  // last_active turns null by itself when its window is deleted; the document's first window then
  // stands in.
  ChildWindow* window = entry.last_active ? entry.last_active.data()
                                          : (entry.windows.isEmpty() ? nullptr
                                                                     : entry.windows.front());
  if (window) window->Form().TakeOwnEdits();
}

bool DocumentManager::CloseDocument(DocumentOwner& owner) {
  OpenDocumentEntry* entry = EntryOf(owner);
  // A document already closing counts as success, so a repeated request asks nothing; an unknown
  // owner gives false.
  if (!entry || entry->closing) return entry != nullptr;
  if (!PrepareToClose(*entry)) return false;
  // Set before the windows close: each close() comes back through CanCloseWindow, which would
  // otherwise ask about the changes again.
  entry->closing = true;
  // Loops over a copy, since each accepted close runs WindowClosed, which shortens the entry's
  // list and erases the entry after the last window. entry must not be used after this loop.
  for (ChildWindow* window : QList<ChildWindow*>(entry->windows)) window->close();
  return true;
}

void DocumentManager::OwnerBusyChanged(DocumentOwner* owner, bool busy) {
  // Only the end of an operation matters here, and only for a document whose close was put off.
  OpenDocumentEntry* entry = busy ? nullptr : EntryOf(*owner);
  if (!entry || !entry->close_pending) return;
  entry->close_pending = false;
  // After the operation's own handler, which may still show its outcome in the form.
  QPointer<DocumentOwner> guard(owner);
  // The close is queued, and the document may be gone by the time it runs; the guard is then null
  // and nothing happens.
  QMetaObject::invokeMethod(this, [this, guard] {
    if (guard) CloseDocument(*guard);
  }, Qt::QueuedConnection);
}

bool DocumentManager::CloseAll() {
  // Documents() returns a list of its own, so entries may be erased during the loop. Documents
  // closed before one refuses stay closed.
  for (DocumentOwner* owner : Documents())
    if (!CloseDocument(*owner)) return false;
  return true;
}

bool DocumentManager::PrepareToClose(OpenDocumentEntry& entry) {
  // The operation's outcome decides what there is to save: refuse now, close at its end.
  if (worker_.IsBusyWith(entry.owner.get())) {
    // CloseDocument and CanCloseWindow both come through here, so a close of the last window is
    // remembered just as a close of the document is.
    entry.close_pending = true;
    return false;
  }
  return SaveModified(*entry.owner);
}

bool DocumentManager::SaveModified(DocumentOwner& owner) {
  if (!owner.IsModified()) return true;
  const QString name =
      owner.PathName().isEmpty() ? owner.Title() : QDir::toNativeSeparators(owner.PathName());
  const auto answer = QMessageBox::question(
      dialog_parent_, QApplication::applicationName(), tr("Save changes to %1?").arg(name),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  // A Yes counts only if the save succeeds: a failed write or a cancelled Save As keeps the
  // document open.
  if (answer == QMessageBox::Yes) return Save(owner);
  return answer == QMessageBox::No;
}

bool DocumentManager::CanCloseWindow(ChildWindow& window) {
  OpenDocumentEntry* entry = EntryOf(window.Owner());
  // While another window shows the document, closing this one loses nothing, so no question is
  // asked.
  if (!entry || entry->closing || entry->windows.size() > 1) return true;
  if (!PrepareToClose(*entry)) return false;
  // The question has been answered; any further close request for this document passes without
  // asking.
  entry->closing = true;
  return true;
}

ChildWindow* DocumentManager::NewWindow(DocumentOwner& owner) {
  OpenDocumentEntry* entry = EntryOf(owner);
  if (!entry) return nullptr;
  // The form is made without a parent; the ChildWindow puts it in its scroll area, which then owns
  // it.
  DocumentView* form = MakeForm(owner);
  auto* window = new ChildWindow(*this, owner, form);
  entry->windows.append(window);
  entry->last_active = window;
  connect(window, &ChildWindow::closed, this, &DocumentManager::WindowClosed);
  // The owner is the connection's context, so the connection ends with it and the captured
  // reference is not used after the document is gone.
  connect(form, &DocumentView::edited, &owner, [&owner] { owner.SetModified(true); });
  QPointer<DocumentOwner> guard(&owner);
  connect(form, &DocumentView::closeDocumentRequested, this, [this, guard] {
    // Queued so that the form's own handler has returned before its window closes.
    QMetaObject::invokeMethod(this, [this, guard] {
      if (guard) CloseDocument(*guard);
    }, Qt::QueuedConnection);
  });
  // The order matters: the window must be in the area before it is shown, because its first show
  // queues the fit to that area. windowAdded comes before show, so a listener can connect to
  // roomWanted in time.
  area_.addSubWindow(window);
  emit windowAdded(window);
  window->show();
  area_.setActiveSubWindow(window);
  emit documentsChanged();
  return window;
}

DocumentView* DocumentManager::MakeForm(DocumentOwner& owner) {
  return form_factory_(owner.Template(), owner, worker_, nullptr);
}

DocumentOwner& DocumentManager::Adopt(const DocumentTemplate& document_template,
                                      std::unique_ptr<qrv500::documents::Document> document) {
  // Entries are held by pointer, so an OpenDocumentEntry* stays valid when entries_ grows.
  auto entry = std::make_unique<OpenDocumentEntry>();
  entry->owner = std::make_unique<DocumentOwner>(document_template, std::move(document));
  DocumentOwner& owner = *entry->owner;
  connect(&owner, &DocumentOwner::modifiedChanged, this, &DocumentManager::documentsChanged);
  connect(&owner, &DocumentOwner::titleChanged, this, &DocumentManager::documentsChanged);
  entries_.push_back(std::move(entry));
  return owner;
}

void DocumentManager::WindowClosed(ChildWindow* window) {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [window](const auto& entry) {
    return entry->windows.contains(window);
  });
  if (found == entries_.end()) return;
  (*found)->windows.removeAll(window);
  // Taken out of the area at once, so that the search below does not meet it. The deletion waits,
  // as this runs from within the window's own closeEvent.
  area_.removeSubWindow(window);
  window->deleteLater();
  // As MDI programs do: the window used before it comes forward, so that the keyboard
  // reaches the documents still open.
  const QList<QMdiSubWindow*> others = area_.subWindowList(QMdiArea::ActivationHistoryOrder);
  // Activation history lists the most recently used window last.
  if (area_.activeSubWindow() == nullptr && !others.isEmpty()) area_.setActiveSubWindow(others.last());
  if ((*found)->windows.isEmpty()) {
    // Deleted after its windows, whose deletion was posted first.
    (*found)->owner.release()->deleteLater();
    // The owner was released just before, so erasing the entry frees the entry alone and the owner
    // lives until its posted deletion.
    entries_.erase(found);
  }
  emit documentsChanged();
}

void DocumentManager::WindowActivated() {
  // When no window is current, last_active keeps its value, so Save still knows which form was
  // used last.
  if (ChildWindow* window = ActiveWindow())
    if (OpenDocumentEntry* entry = EntryOf(window->Owner())) entry->last_active = window;
}

ChildWindow* DocumentManager::ActiveWindow() const {
  // currentSubWindow, unlike activeSubWindow, still names the window while the application itself
  // is inactive.
  auto* window = qobject_cast<ChildWindow*>(area_.currentSubWindow());
  if (!window) return nullptr;
  const OpenDocumentEntry* entry = EntryOf(window->Owner());
  // A window already taken out of its entry is not reported, even if the area still names it.
  return entry && entry->windows.contains(window) ? window : nullptr;
}

DocumentOwner* DocumentManager::ActiveDocument() const {
  ChildWindow* window = ActiveWindow();
  return window ? &window->Owner() : nullptr;
}

QList<DocumentOwner*> DocumentManager::Documents() const {
  QList<DocumentOwner*> documents;
  for (const auto& entry : entries_) documents << entry->owner.get();
  return documents;
}

QList<ChildWindow*> DocumentManager::WindowsOf(const DocumentOwner& owner) const {
  const OpenDocumentEntry* entry = EntryOf(owner);
  return entry ? entry->windows : QList<ChildWindow*>();
}

QString DocumentManager::WindowName(const ChildWindow& window) const {
  const QString title = window.Owner().Title();
  const OpenDocumentEntry* entry = EntryOf(window.Owner());
  if (!entry || entry->windows.size() < 2) return title;
  // Numbers follow the order of opening and move up: when the first of three windows closes,
  // "QRV521:2" becomes "QRV521:1".
  const auto index = entry->windows.indexOf(const_cast<ChildWindow*>(&window));
  return QStringLiteral("%1:%2").arg(title).arg(index + 1);
}

DocumentManager::OpenDocumentEntry* DocumentManager::EntryOf(const DocumentOwner& owner) const {
  const auto found = std::find_if(entries_.begin(), entries_.end(), [&owner](const auto& entry) {
    return entry->owner.get() == &owner;
  });
  // The pointer holds until WindowClosed erases the entry; nullptr means that the owner is not
  // open here.
  return found == entries_.end() ? nullptr : found->get();
}

void DocumentManager::Warn(const QString& text) const {
  QMessageBox::warning(dialog_parent_, QApplication::applicationName(), text);
}

}  // namespace kelvo
