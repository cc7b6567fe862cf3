// Every model's form as a user sees it: no text cut off by its control's width, and the
// controls of a group box inside its frame, clear of its title.
#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QtTest>

#include <memory>

#include "docview/chassis_worker.h"
#include "docview/document_owner.h"
#include "docview/document_template.h"
#include "docview/module_form.h"
#include "document_types.h"
#include "forms/dialog_group_box.h"
#include "forms/screen_reader_labels.h"
#include "forms/status_line.h"

namespace kelvo {

namespace {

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
    const QRect text = label->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000),
                                                         static_cast<int>(label->alignment()),
                                                         label->text());
    return text.width() <= label->contentsRect().width();
  }
  const auto* button = qobject_cast<const QAbstractButton*>(&widget);
  if (!button || button->text().isEmpty()) return true;
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(button)
                                          ? QStyle::SE_CheckBoxContents
                                      : qobject_cast<const QRadioButton*>(button)
                                          ? QStyle::SE_RadioButtonContents
                                          : QStyle::SE_PushButtonContents;
  const QRect room = button->style()->subElementRect(contents, &option, button);
  return button->fontMetrics().horizontalAdvance(button->text()) <= room.width();
}

}  // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void everyTextFitsItsControl_data();
  void everyTextFitsItsControl();
  void groupBoxesHoldTheirControlsClearOfTheTitle_data() { everyTextFitsItsControl_data(); }
  void groupBoxesHoldTheirControlsClearOfTheTitle();

 private:
  ModuleForm& Open();

  std::unique_ptr<ChassisWorker> worker_;
  std::unique_ptr<DocumentOwner> owner_;
  std::unique_ptr<ModuleForm> form_;
};

void FormLayoutTest::init() { worker_ = std::make_unique<ChassisWorker>(); }

void FormLayoutTest::cleanup() {
  form_.reset();
  owner_.reset();
  worker_.reset();
}

ModuleForm& FormLayoutTest::Open() {
  QFETCH(int, model);
  QFETCH(int, point_size);
  const DocumentTemplate* row = FindTemplate(model);
  if (!row) qFatal("no template for %d", model);
  owner_ = std::make_unique<DocumentOwner>(*row, qrv500::documents::NewDocument(model));
  form_.reset(row->make_form(*owner_, *worker_, nullptr));
  QFont font = form_->font();
  font.setPointSize(point_size);
  form_->setFont(font);
  form_->OnInitialUpdate();
  form_->resize(form_->FormSize());
  form_->show();
  return *form_;
}

void FormLayoutTest::everyTextFitsItsControl_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<int>("point_size");
  for (const DocumentTemplate& row : DocumentTemplates())
    for (const int point_size : {8, 9, 11, 16})
      QTest::addRow("%d at %d pt", row.model_number, point_size) << row.model_number << point_size;
}

void FormLayoutTest::everyTextFitsItsControl() {
  ModuleForm& form = Open();
  for (const QWidget* widget : form.findChildren<QWidget*>()) {
    if (IsScreenReaderLabel(*widget)) continue;
    QVERIFY2(ShowsWholeText(*widget), qPrintable(Describe(*widget)));
  }
}

void FormLayoutTest::groupBoxesHoldTheirControlsClearOfTheTitle() {
  ModuleForm& form = Open();
  const auto boxes = form.findChildren<DialogGroupBox*>();
  QVERIFY(!boxes.isEmpty());
  for (const DialogGroupBox* box : boxes) {
    QVERIFY2(!box->TitleRect().isEmpty(), qPrintable(Describe(*box)));
    QVERIFY2(box->TitleRect().width() <= box->width(), qPrintable(Describe(*box)));
    for (const QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (IsScreenReaderLabel(*child)) continue;
      const QString where = Describe(*child) + QStringLiteral(" in ") + Describe(*box);
      QVERIFY2(!child->geometry().intersects(box->TitleRect()), qPrintable(where));
      QVERIFY2(box->FrameRect().contains(child->geometry()), qPrintable(where));
    }
  }
}

}  // namespace kelvo

QTEST_MAIN(kelvo::FormLayoutTest)
#include "form_layout_test.moc"
