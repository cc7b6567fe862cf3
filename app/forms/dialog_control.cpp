/*
 * Turns a table of control descriptions into the child widgets of a form and keeps them in
 * proportion when the form's font changes. Creation leaves each control's rectangle and its box's
 * corner on the widget as properties, in dialog units. Place reads nothing else of the table, so
 * the first layout and each later one take the same path. An event filter that belongs to the form
 * starts the later ones and then sizes the form again.
 */
#include "forms/dialog_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

#include "forms/dialog_group_box.h"
#include "forms/dialog_units.h"
#include "forms/status_line.h"

namespace kelvo {

namespace {

// Makes the plain widget of a kind; its names, help and place are the caller's work. Edit fields,
// frames, lists and status lines ignore the description's text.
QWidget* CreateControl(const DialogControl& control, QWidget* parent) {
  const QString text = QString::fromLatin1(control.text);
  switch (control.kind) {
    case ControlKind::kText: {
      auto* label = new QLabel(text, parent);
      // The default alignment includes AlignLeft, which RunsOn looks for: a label without it is
      // never widened beyond its box.
      label->setAlignment(control.alignment ? control.alignment : Qt::AlignLeft | Qt::AlignVCenter);
      return label;
    }
    case ControlKind::kEdit: {
      auto* edit = new QLineEdit(parent);
      if (control.alignment) edit->setAlignment(control.alignment);
      return edit;
    }
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, parent);
      // Inside a QDialog, push buttons are auto-default, and Enter in a field could press one.
      button->setAutoDefault(false);
      return button;
    }
    // Opaque, so that a button laid over a frame's edge hides that piece of the line
    // instead of being struck through by it.
    case ControlKind::kCheckBox: {
      auto* box = new QCheckBox(text, parent);
      box->setAutoFillBackground(true);
      return box;
    }
    case ControlKind::kRadioButton: {
      auto* button = new QRadioButton(text, parent);
      button->setAutoFillBackground(true);
      return button;
    }
    case ControlKind::kGroupBox:
      return new DialogGroupBox(text, parent);
    case ControlKind::kFrame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      return frame;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(parent);
      for (const std::string_view entry : control.entries)
        list->addItem(QString::fromLatin1(entry));
      return list;
    }
    case ControlKind::kStatusLine:
      return new StatusLine(parent);
  }
  return nullptr;
}

// Edges may touch: {3, 13, 97, 29} lies in {0, 0, 103, 44}, since 3 + 97 <= 103 and 13 + 29 <= 44.
bool Contains(const DialogRect& outer, const DialogRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// A group box made so far, with its rectangle measured from the form's corner, as the controls
// tested against it are.
struct Container {
  DialogRect rect;
  QWidget* widget;
};

// Each control keeps its rectangle and its box's corner in dialog units, for a later
// placement at another font.
constexpr const char* kRectProperty = "kelvoDialogRect";
constexpr const char* kOriginProperty = "kelvoDialogOrigin";
constexpr const char* kRowHeightProperty = "kelvoDialogRowHeight";

// Texts that start at the control's left edge: labels, check boxes and radio buttons.
bool RunsOn(const QWidget& widget) {
  if (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget))
    return true;
  const auto* label = qobject_cast<const QLabel*>(&widget);
  // A status line keeps its template width, however long its message is.
  return label && !qobject_cast<const StatusLine*>(label) && (label->alignment() & Qt::AlignLeft);
}

// Both the rectangle and the box's corner are measured from the form, while a child's geometry is
// measured from its parent. Each is converted to pixels before the subtraction, so that rounding
// cannot shift a control in a box against one placed directly on the form.
void Place(QWidget& widget, const DialogUnits& units) {
  const QRect r = widget.property(kRectProperty).toRect();
  const QPoint box = widget.property(kOriginProperty).toPoint();
  const QPoint origin = units.Rect(box.x(), box.y(), 0, 0).topLeft();
  QRect geometry = units.Rect(r.x(), r.y(), r.width(), r.height()).translated(-origin);
  // The templates were drawn for a narrower font: a left-aligned text that comes out a
  // little wider than its box runs on into the space beside it instead of losing letters.
  if (RunsOn(widget)) geometry.setWidth(std::max(geometry.width(), widget.sizeHint().width()));
  // A widget without the property reads 0 here and keeps its own height. A check box 10 units high
  // in a row of 14 gets the height of 14.
  if (const int row = widget.property(kRowHeightProperty).toInt(); row > r.height())
    geometry.setHeight(units.Rect(r.x(), r.y(), r.width(), row).height());
  widget.setGeometry(geometry);
}

}  // namespace

QHash<int, QWidget*> CreateDialogControls(std::span<const DialogControl> table, QWidget& form) {
  const DialogUnits units(form.font());
  std::vector<Container> group_boxes;
  QHash<int, QWidget*> by_id;
  for (const DialogControl& control : table) {
    QWidget* parent = &form;
    QPoint origin;
    // Searched from the newest box back, so that of nested boxes, listed outer first, the inner
    // one becomes the parent.
    for (auto box = group_boxes.rbegin(); box != group_boxes.rend(); ++box) {
      if (!Contains(box->rect, control.rect)) continue;
      parent = box->widget;
      origin = {box->rect.x, box->rect.y};
      break;
    }
    QWidget* widget = CreateControl(control, parent);
    const DialogRect& r = control.rect;
    // The properties must be set before Place, which reads them back.
    widget->setProperty(kRectProperty, QRect(r.x, r.y, r.width, r.height));
    widget->setProperty(kOriginProperty, origin);
    if (control.row_height) widget->setProperty(kRowHeightProperty, control.row_height);
    Place(*widget, units);
    if (control.name) {
      widget->setObjectName(QString::fromLatin1(control.name));
      // A status line's name is its message, so that a screen reader reads each report
      // (Qt tells it of every new one); what the line is goes in its description.
      if (control.kind == ControlKind::kStatusLine)
        widget->setAccessibleDescription(QString::fromLatin1(control.name));
      else
        widget->setAccessibleName(QString::fromLatin1(control.name));
    } else if (control.id != 0) {
      widget->setObjectName(QString::fromLatin1(control.text));
    }
    if (control.help)
      widget->setWhatsThis(QStringLiteral("<b>%1</b><p>%2</p>")
                               .arg(QString::fromLatin1(control.name ? control.name : control.text)
                                        .toHtmlEscaped(),
                                    QString::fromLatin1(control.help).toHtmlEscaped()));
    // Only group boxes become parents. A frame stays a sibling of the controls drawn over it and
    // does not separate radio buttons into groups of their own.
    if (control.kind == ControlKind::kGroupBox) group_boxes.push_back({control.rect, widget});
    // If an id occurs twice, the later widget replaces the earlier one in the result.
    if (control.id != 0) by_id.insert(control.id, widget);
  }
  return by_id;
}

void PlaceDialogControls(QWidget& form) {
  const DialogUnits units(form.font());
  // The search goes through all levels, so controls inside group boxes are found too. The property
  // check passes over widgets that were not made from a table, such as the inner parts of a list.
  for (QWidget* widget : form.findChildren<QWidget*>())
    if (widget->property(kRectProperty).isValid()) Place(*widget, units);
}

namespace {

// Keeps a form at its template's size. As a child of the form it is deleted with it, so the
// reference to the form needs no other care.
class TemplateFit : public QObject {
 public:
  TemplateFit(QWidget& form, int width_units, int height_units)
      : QObject(&form), form_(form), width_units_(width_units), height_units_(height_units) {
    form.installEventFilter(this);
    Fit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &form_ && event->type() == QEvent::FontChange) {
      PlaceDialogControls(form_);
      Fit();
    }
    // The event is only observed: the form still has to handle its own font change.
    return false;
  }

 private:
  void Fit() {
    const QSize size = DialogUnits(form_.font()).Size(width_units_, height_units_);
    // The minimum goes first: after a change to a smaller font, the old one would keep resize()
    // from shrinking the form.
    form_.setMinimumSize(size);
    form_.resize(size);
    form_.updateGeometry();
  }

  QWidget& form_;
  int width_units_;
  int height_units_;
};

}  // namespace

void FitToTemplate(QWidget& form, int width_units, int height_units) {
  // The form owns the new object. Each call adds another filter, so one call per form is enough.
  new TemplateFit(form, width_units, height_units);
}

}  // namespace kelvo
