// Every model's form as a user sees it: no text cut off by its control's width, the
// controls of a group box inside its frame, clear of its title, and a What's This of its
// own on every control.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <QTextDocumentFragment>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include "chassis/chassis_worker.h"
#include "docview/document_owner.h"
#include "modules/module_table.h"
#include "forms/module_form.h"
#include "document/document.h"
#include "document/field_table.h"
#include "document_types.h"
#include "forms/dialog_group_box.h"
#include "forms/screen_reader_labels.h"
#include "forms/status_line.h"

namespace kelvo {

namespace {

// Names the widget in a failure message by its button or label text, or by its object name if it
// is neither, with its place and size in its parent's coordinates.
QString Describe(const QWidget& widget) {
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  const auto* label = qobject_cast<const QLabel*>(&widget);
  const QString text = button ? button->text() : label ? label->text() : widget.objectName();
  return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
      .arg(QString::fromLatin1(widget.metaObject()->className()), text)
      .arg(widget.x())
      .arg(widget.y())
      .arg(widget.width())
      .arg(widget.height());
}

// Whether the control shows all of its text: the text's width against the part of the
// control the style draws text in. Only the width: a y unit is an eighth of the font's
// height, so a line fits its height at any font, but an x unit is an average letter's
// and a given word may be wider in one font than in another. A status line's texts come
// and go; lists and fields scroll.
bool ShowsWholeText(const QWidget& widget) {
  if (qobject_cast<const StatusLine*>(&widget)) return true;
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    // The bounding rectangle is huge so that it sets no limit of its own on the text; only the
    // resulting width is used, so where the alignment places the text in it does not matter.
    const QRect text = label->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000),
                                                         static_cast<int>(label->alignment()),
                                                         label->text());
    return text.width() <= label->contentsRect().width();
  }
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  // Widgets that are neither labels nor buttons pass here, as do buttons with no text, such as a
  // check box whose column heading stands elsewhere.
  if (!button || button->text().isEmpty()) return true;
  QStyleOptionButton option;
  // initFrom copies only what all widgets have, such as state, rectangle and font metrics, so the
  // text has to be set separately.
  option.initFrom(button);
  option.text = button->text();
  // Check boxes and radio buttons lose part of their width to the mark, so each kind asks the
  // style for its own contents area; any other button counts as a push button.
  const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(button)
                                          ? QStyle::SE_CheckBoxContents
                                      : qobject_cast<const QRadioButton*>(button)
                                          ? QStyle::SE_RadioButtonContents
                                          : QStyle::SE_PushButtonContents;
  const QRect room = button->style()->subElementRect(contents, &option, button);
  return button->fontMetrics().horizontalAdvance(button->text()) <= room.width();
}

// The help is stored as rich text. As plain text its paragraphs become lines, and the callers rely
// on the first line being the heading.
QString PlainWhatsThis(const QWidget& widget) {
  return QTextDocumentFragment::fromHtml(widget.whatsThis()).toPlainText();
}

// The controls the template made: the form's own children and those of its group boxes,
// not the parts that a list or a field makes of itself.
QList<QWidget*> FocusableControls(ModuleForm& form) {
  QList<QWidget*> controls;
  // findChildren goes through all levels, so the test on the parent below is what drops the inner
  // widgets of lists and fields.
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    const QWidget* parent = widget->parentWidget();
    if (widget->focusPolicy() == Qt::NoFocus) continue;
    if (parent == &form || qobject_cast<const DialogGroupBox*>(parent)) controls << widget;
  }
  return controls;
}

// Prefers the accessible name, since a control without a text of its own can still be announced by
// one; then the button's text, then the object name.
QString NameOf(const QWidget& widget) {
  if (!widget.accessibleName().isEmpty()) return widget.accessibleName();
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  return button ? button->text() : widget.objectName();
}

// The control whose What's This is headed name ("Channel 2 Gain", "Coupling: DC").
QWidget* ControlNamed(ModuleForm& form, const QString& name) {
  // The heading must equal the name in full, and the first match wins. The result is null when
  // nothing matches, so callers test it before use where a missing control should be reported by
  // name.
  for (QWidget* widget : FocusableControls(form))
    if (PlainWhatsThis(*widget).section(QLatin1Char('\n'), 0, 0) == name) return widget;
  return nullptr;
}

}  // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  // Qt Test runs a slot once for each row of the slot with the same name and _data. The tests that
  // take in this table therefore run for every model at every font size.
  void everyTextFitsItsControl_data();
  void everyTextFitsItsControl();
  void groupBoxesHoldTheirControlsClearOfTheTitle_data() { everyTextFitsItsControl_data(); }
  void groupBoxesHoldTheirControlsClearOfTheTitle();
  void groupBoxesSideBySideKeepTheirOwnLinesAndTitles_data() { everyTextFitsItsControl_data(); }
  void groupBoxesSideBySideKeepTheirOwnLinesAndTitles();
  void framedButtonsHideTheFrameLineBehindTheirText_data() { everyTextFitsItsControl_data(); }
  void framedButtonsHideTheFrameLineBehindTheirText();
  void gridCheckBoxesSitOnTheirRowsCentreLine_data();
  void gridCheckBoxesSitOnTheirRowsCentreLine();
  void everyControlHasAWhatsThisOfItsOwn_data() { everyTextFitsItsControl_data(); }
  void everyControlHasAWhatsThisOfItsOwn();
  void whatsThisTellsTheFieldsRulesAndRanges_data();
  void whatsThisTellsTheFieldsRulesAndRanges();
  void cutoffHelpFollowsTheFilterTypeTheDocumentHolds();

 private:
  ModuleForm& Open();
  ModuleForm& Open(int model, int point_size);

  // The form is made with references to the owner and the worker, so it is declared last and is
  // destroyed first.
  std::unique_ptr<ChassisWorker> worker_;
  std::unique_ptr<DocumentOwner> owner_;
  std::unique_ptr<ModuleForm> form_;
};

// Runs before each data row, so no row sees a worker used by another.
void FormLayoutTest::init() { worker_ = std::make_unique<ChassisWorker>(); }

// The order matters: the form refers to both other objects and must go before them.
void FormLayoutTest::cleanup() {
  form_.reset();
  owner_.reset();
  worker_.reset();
}

// Reads the columns "model" and "point_size" of the current row, so it can be used only in a test
// whose table has both as int.
ModuleForm& FormLayoutTest::Open() {
  QFETCH(int, model);
  QFETCH(int, point_size);
  return Open(model, point_size);
}

// Builds a new document and its form as the module table describes them, sets the font, then
// fills, sizes and shows the form. Each test calls it once, on the worker that init made.
ModuleForm& FormLayoutTest::Open(int model, int point_size) {
  const DocumentTemplate* row = FindTemplate(model);
  // Every later step dereferences the row, so a model without a template ends the run here.
  if (!row) qFatal("no template for %d", model);
  owner_ = std::make_unique<DocumentOwner>(*row, qrv500::documents::NewDocument(model));
  // The form gets no parent widget, which leaves form_ as its only owner.
  form_.reset(static_cast<ModuleForm*>(row->make_form(*owner_, *worker_, nullptr)));
  QFont font = form_->font();
  // The font is set before the first update and before FormSize is asked, so that the layout
  // measured is the one for the point size under test.
  font.setPointSize(point_size);
  form_->setFont(font);
  form_->OnInitialUpdate();
  form_->resize(form_->FormSize());
  form_->show();
  return *form_;
}

// Crosses every model in the template table with four font sizes, giving rows such as "521 at 16
// pt". A model added to the table is covered without a change here.
void FormLayoutTest::everyTextFitsItsControl_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("point_size");
  for (const DocumentTemplate& row : DocumentTemplates())
    for (const int point_size : {8, 9, 11, 16})
      QTest::addRow("%d at %d pt", row.model_number, point_size) << row.model_number << point_size;
}

void FormLayoutTest::everyTextFitsItsControl() {
  ModuleForm& form = Open();
  // Looks at widgets on every level, and the first text that is too wide ends the row with that
  // widget's description.
  for (const QWidget* widget : form.findChildren<QWidget*>()) {
    if (IsScreenReaderLabel(*widget)) continue;
    QVERIFY2(ShowsWholeText(*widget), qPrintable(Describe(*widget)));
  }
}

// A form without any group box fails, so the loop cannot pass by having nothing to check.
void FormLayoutTest::groupBoxesHoldTheirControlsClearOfTheTitle() {
  ModuleForm& form = Open();
  const auto boxes = form.findChildren<DialogGroupBox*>();
  QVERIFY(!boxes.isEmpty());
  for (const DialogGroupBox* box : boxes) {
    // An empty title rectangle would intersect nothing and let the checks below pass without
    // meaning.
    QVERIFY2(!box->TitleRect().isEmpty(), qPrintable(Describe(*box)));
    QVERIFY2(box->TitleRect().width() <= box->width(), qPrintable(Describe(*box)));
    // Only direct children are taken because their geometry is in the box's own coordinates, the
    // same as TitleRect and FrameRect; a deeper widget's would be relative to another parent.
    for (const QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (IsScreenReaderLabel(*child)) continue;
      const QString where = Describe(*child) + QStringLiteral(" in ") + Describe(*box);
      QVERIFY2(!child->geometry().intersects(box->TitleRect()), qPrintable(where));
      QVERIFY2(box->FrameRect().contains(child->geometry()), qPrintable(where));
    }
  }
}

// The templates lay the two reference boxes one unit over each other.
void FormLayoutTest::groupBoxesSideBySideKeepTheirOwnLinesAndTitles() {
  ModuleForm& form = Open();
  const auto boxes = form.findChildren<DialogGroupBox*>();
  for (const DialogGroupBox* box : boxes) {
    // Both rectangles are moved from the box's coordinates into its parent's, where they can be
    // compared with those of a neighbour.
    const QRect frame = box->FrameRect().translated(box->pos());
    const QRect title = box->TitleRect().translated(box->pos());
    QVERIFY2(title.left() >= frame.left() && title.right() <= frame.right(), qPrintable(Describe(*box)));
    for (const DialogGroupBox* other : boxes) {
      // Boxes under different parents have positions in different coordinate systems, so only
      // siblings are compared.
      if (other == box || other->parentWidget() != box->parentWidget()) continue;
      const QString where = Describe(*box) + QStringLiteral(" beside ") + Describe(*other);
      const QRect other_frame = other->FrameRect().translated(other->pos());
      const QRect other_title = other->TitleRect().translated(other->pos());
      QVERIFY2(!frame.intersects(other_frame), qPrintable(where));
      // The loops visit each pair in both orders, so the other box's title is checked against this
      // frame when the roles are swapped.
      QVERIFY2(!title.intersects(other_frame) && !title.intersects(other_title), qPrintable(where));
    }
  }
}

// The strain gage output connector's unlabelled frame runs along the first button's row:
// the button covers the line across its whole text.
void FormLayoutTest::framedButtonsHideTheFrameLineBehindTheirText() {
  ModuleForm& form = Open();
  for (const QFrame* frame : form.findChildren<QFrame*>()) {
    // QLabel and other widgets derive from QFrame and are found too; comparing the meta-object
    // lets through only objects whose class is QFrame itself. A form without such a frame has
    // nothing to check and passes.
    if (frame->metaObject() != &QFrame::staticMetaObject) continue;  // the plain frames only
    const QList<QObject*> siblings = frame->parentWidget()->children();
    // The frame's top edge is the line that can run through a button's row.
    const int line = frame->y();
    for (const QRadioButton* button : frame->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
      // Buttons wholly above or below the line are not touched by it.
      if (line < button->y() || line > button->geometry().bottom()) continue;
      const QString where = Describe(*button) + QStringLiteral(" on ") + Describe(*frame);
      // Without a filled background the line would show through between the letters, however the
      // two are stacked.
      QVERIFY2(button->autoFillBackground(), qPrintable(where));
      // Siblings are painted in the order of the parent's child list, so the button must come
      // later in it than the frame to cover the line.
      QVERIFY2(siblings.indexOf(button) > siblings.indexOf(frame), qPrintable(where));  // drawn over it
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      const QRect text = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
      // Start of the text plus its length must stay within the button, since the background hides
      // the line only as far as the button reaches.
      QVERIFY2(text.left() + button->fontMetrics().horizontalAdvance(button->text()) <= button->width(),
               qPrintable(where));
    }
  }
}

// Four strain gage models at four font sizes give 16 rows.
void FormLayoutTest::gridCheckBoxesSitOnTheirRowsCentreLine_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("point_size");
  for (const int model : {531, 532, 533, 534})
    for (const int point_size : {8, 9, 11, 16})
      QTest::addRow("%d at %d pt", model, point_size) << model << point_size;
}

// Takes the gain list as the measure of each channel's row and compares the marks of the two check
// boxes with it, not the boxes as a whole, because the mark is what the user sees.
void FormLayoutTest::gridCheckBoxesSitOnTheirRowsCentreLine() {
  ModuleForm& form = Open();
  for (int channel = 0; channel < 4; ++channel) {
    const QString row = QStringLiteral("Channel %1 ").arg(channel);
    const QWidget* gain = ControlNamed(form, row + QStringLiteral("Gain"));
    QVERIFY(gain);
    const int centre = gain->geometry().center().y();
    for (const char* column : {"Enable", "Bypass Filter"}) {
      const auto* box = qobject_cast<const QCheckBox*>(ControlNamed(form, row + QLatin1String(column)));
      QVERIFY(box);
      QStyleOptionButton option;
      option.initFrom(box);
      const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      // The style gives the mark in the check box's coordinates; adding the box's position brings
      // it into its parent's. The comparison with the gain list relies on both having the same
      // parent.
      const int mark_centre = mark.translated(box->pos()).center().y();
      // One pixel is allowed because QRect::center works in whole pixels: a control 20 pixels high
      // starting at 10 spans 10 to 29 and has its centre at 19, not 19.5.
      QVERIFY2(std::abs(mark_centre - centre) <= 1,
               qPrintable(QStringLiteral("%1 at %2, the row's centre at %3")
                              .arg(Describe(*box)).arg(mark_centre).arg(centre)));
    }
  }
}

// Each control's help must exist, differ from the form's, name the control in its first line and
// be unlike that of the other controls. Then the kind of control decides what else it must tell:
// entries, buttons or a range.
void FormLayoutTest::everyControlHasAWhatsThisOfItsOwn() {
  ModuleForm& form = Open();
  const QList<QWidget*> controls = FocusableControls(form);
  QVERIFY(!controls.isEmpty());
  // Holds the plain help texts met so far, so two controls that share one fail at the second.
  QSet<QString> seen;
  for (const QWidget* control : controls) {
    const QString where = Describe(*control);
    const QString help = PlainWhatsThis(*control);
    QVERIFY2(!control->whatsThis().isEmpty(), qPrintable(where));
    QVERIFY2(control->whatsThis() != form.whatsThis(), qPrintable(where));
    QVERIFY2(help.section(QLatin1Char('\n'), 0, 0).contains(NameOf(*control)), qPrintable(where + QStringLiteral(": ") + help));
    QVERIFY2(!seen.contains(help), qPrintable(where + QStringLiteral(" repeats: ") + help));
    seen.insert(help);
    // What the control offers, as it offers it.
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
      // The entries are read from the list itself, so help that falls behind a changed list fails
      // here.
      for (int entry = 0; entry < list->count(); ++entry)
        QVERIFY2(help.contains(list->itemText(entry)), qPrintable(where + QStringLiteral(": ") + help));
      QVERIFY2(help.contains(QStringLiteral("Entries: ")), qPrintable(where));
    } else if (qobject_cast<const QRadioButton*>(control)) {
      QVERIFY2(help.contains(QStringLiteral("Buttons: ")), qPrintable(where));
      // Every radio button under the same parent must be named in the help of each, its own text
      // included.
      for (const QRadioButton* sibling : control->parentWidget()->findChildren<QRadioButton*>())
        QVERIFY2(help.contains(sibling->text()), qPrintable(where + QStringLiteral(": ") + help));
    } else if (qobject_cast<const QLineEdit*>(control)) {
      QVERIFY2(help.contains(QStringLiteral("Range: ")), qPrintable(where + QStringLiteral(": ") + help));
    }
  }
  // The form needs help of its own as well; otherwise the comparison with it above would prove
  // nothing.
  QVERIFY(!form.whatsThis().isEmpty());
}

// Each row names a control by the heading of its help, words the help must contain and, where
// given, words it must not.
void FormLayoutTest::whatsThisTellsTheFieldsRulesAndRanges_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("point_size");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QStringList>("says");
  QTest::addColumn<QStringList>("never");
  // Fixes the font at 9 points, as the help text is under test here and not the layout. Without a
  // last argument nothing is forbidden.
  const auto row = [](const char* tag, int model, const char* control, QStringList says,
                      QStringList never = {}) {
    QTest::newRow(tag) << model << 9 << QString::fromLatin1(control) << says << never;
  };
  row("521 cut-off: both filter types' ranges", 521, "Channel 0 Filter Fc",
      {"Range: 1.00 to 100000.00 Hz (Elliptic), 0.50 to 50000.00 Hz (Linear Phase).",
       "cannot have a cut-off of its own"});
  // "Elliptic)" would appear if the help gave a range for each filter type in brackets, as the
  // 521's does, instead of its single one.
  row("526 cut-off: its one range", 526, "Channel 3 Filter Fc",
      {"Range: 0.50 to 40000.00 Hz."}, {"Elliptic)"});
  row("531 cut-off: hidden by bypass", 531, "Channel 2 Filter Fc",
      {"Range: 5.00 to 1275.00 Hz.", "Bypass Filter"});
  row("534 cut-off", 534, "Channel 0 Filter Fc", {"Range: 185.00 to 47220.00 Hz."});
  // Channel 3 is offered Clock 3 but not Clock 2 or Clock 4, so the row would catch a list that is
  // the same for all channels.
  row("521 clock source: following and the channel's own entries", 521, "Channel 3 Clock Source",
      {"follows", "Clock 0, Clock 1, Clock 3, External Clock 0, External Clock 1."},
      {"Clock 2", "Clock 4", "External Clock 2"});
  row("521 filter type: the clock ratios", 521, "Channel 1 Filter Type",
      {"50 times", "100 times", "Entries: Elliptic, Linear Phase."});
  row("521 pacer clock", 521, "Pacer Clock", {"Range: 0 to 255."});
  row("532 chassis address", 532, "Chassis Address", {"Range: 0 to 255.", "address switch"});
  row("523 board number", 523, "Board Number", {"Range: 0 to 255.", "slot"});
  row("531 bypass hides the cut-off", 531, "Channel 1 Bypass Filter", {"cut-off field is hidden"});
  row("533 enable shows the voltage", 533, "Channel 3 Enable", {"voltage list is hidden"});
  row("531 excitation voltage", 531, "Channel 0 Excitation Voltage",
      {"Enable box", "Entries: 2, 2.5, 5, 10."});
  row("532 shunt", 532, "Channel 2 Calibration Shunt Resistor", {"Entries: Off, High, Low."});
  // "3, 4" could only appear if the entries ran on past the four expected.
  row("531 output channel: the four the form offers", 531, "Output Connector Channel",
      {"Entries: 0, 1, 2, 3."}, {"3, 4"});
  row("525 output modes", 525, "Output Connector: 525 Multiplex",
      {"Buttons: 525 Parallel, 525 Multiplex, 540 Scope."});
  row("524 reference of channels 4 to 7", 524, "Ref. Voltage 4-7: -2.5V",
      {"channels 4 to 7", "Buttons: Ground, -2.5V."});
  row("531 automatic zero box", 531, "Calibrate Channel 2", {"Start"});
  row("521 OK", 521, "OK", {"programs the module", "closes"});
  row("531 Start", 531, "Start", {"Calibrate Channel", "first channel that fails"});
  row("534 reset", 534, "Automatic Zero Reset Calibration", {"all four channels"});
}

// Finds the control by its heading, then looks for each phrase anywhere in its plain help. The
// words are compared exactly, including case and punctuation.
void FormLayoutTest::whatsThisTellsTheFieldsRulesAndRanges() {
  QFETCH(QString, control);
  QFETCH(QStringList, says);
  QFETCH(QStringList, never);
  ModuleForm& form = Open();
  const QWidget* widget = ControlNamed(form, control);
  QVERIFY2(widget, qPrintable(control));
  const QString help = PlainWhatsThis(*widget);
  for (const QString& words : says) QVERIFY2(help.contains(words), qPrintable(help));
  for (const QString& words : never) QVERIFY2(!help.contains(words), qPrintable(help));
}

// A fixed-response channel read or loaded with the other filter type has that type's range.
void FormLayoutTest::cutoffHelpFollowsTheFilterTypeTheDocumentHolds() {
  // Changes the document directly, behind the form's back, so only FillForm can bring the new
  // filter type into the help.
  ModuleForm& form = Open(526, 9);
  qrv500::documents::Document& document = owner_->Document();
  // Sets the filter type of channel 3 to 0. If no field had that key nothing would change, and the
  // check on channel 3's range would fail.
  for (const qrv500::documents::FieldEntry& field : document.FieldTable().fields)
    if (field.key == "filter_type") field.set(document, 3, 0);
  form.FillForm();
  const QString channel3 = PlainWhatsThis(*ControlNamed(form, QStringLiteral("Channel 3 Filter Fc")));
  // Channel 4 is left alone and must keep 0.50 to 40000.00 Hz, which shows that the range is
  // chosen per channel and not for the whole form.
  const QString channel4 = PlainWhatsThis(*ControlNamed(form, QStringLiteral("Channel 4 Filter Fc")));
  QVERIFY2(channel3.contains(QStringLiteral("Range: 1.00 to 100000.00 Hz.")), qPrintable(channel3));
  QVERIFY2(channel4.contains(QStringLiteral("Range: 0.50 to 40000.00 Hz.")), qPrintable(channel4));
}

}  // namespace kelvo

QTEST_MAIN(kelvo::FormLayoutTest)
#include "form_layout_test.moc"
