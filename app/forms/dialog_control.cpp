#include "forms/dialog_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

#include "forms/dialog_units.h"
#include "forms/status_line.h"

namespace kelvo {

namespace {

QWidget* CreateControl(const DialogControl& control, QWidget* parent) {
  const QString text = QString::fromLatin1(control.text);
  switch (control.kind) {
    case ControlKind::kText: {
      auto* label = new QLabel(text, parent);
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
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::kCheckBox:
      return new QCheckBox(text, parent);
    case ControlKind::kRadioButton:
      return new QRadioButton(text, parent);
    case ControlKind::kGroupBox:
      return new QGroupBox(text, parent);
    case ControlKind::kFrame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      return frame;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(parent);
      for (const std::string_view entry : control.entries)
        list->addItem(QString::fromLatin1(entry.data(), static_cast<qsizetype>(entry.size())));
      return list;
    }
    case ControlKind::kStatusLine:
      return new StatusLine(parent);
  }
  return nullptr;
}

bool Contains(const DialogRect& outer, const DialogRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

struct Container {
  DialogRect rect;
  QWidget* widget;
};

// Each control keeps its rectangle and its box's corner in dialog units, for a later
// placement at another font.
constexpr const char* kRectProperty = "kelvoDialogRect";
constexpr const char* kOriginProperty = "kelvoDialogOrigin";

void Place(QWidget& widget, const DialogUnits& units) {
  const QRect r = widget.property(kRectProperty).toRect();
  const QPoint box = widget.property(kOriginProperty).toPoint();
  const QPoint origin = units.Rect(box.x(), box.y(), 0, 0).topLeft();
  widget.setGeometry(units.Rect(r.x(), r.y(), r.width(), r.height()).translated(-origin));
}

}  // namespace

QHash<int, QWidget*> CreateDialogControls(std::span<const DialogControl> table, QWidget& form) {
  const DialogUnits units(form.font());
  std::vector<Container> group_boxes;
  QHash<int, QWidget*> by_id;
  for (const DialogControl& control : table) {
    QWidget* parent = &form;
    QPoint origin;
    for (auto box = group_boxes.rbegin(); box != group_boxes.rend(); ++box) {
      if (!Contains(box->rect, control.rect)) continue;
      parent = box->widget;
      origin = {box->rect.x, box->rect.y};
      break;
    }
    QWidget* widget = CreateControl(control, parent);
    const DialogRect& r = control.rect;
    widget->setProperty(kRectProperty, QRect(r.x, r.y, r.width, r.height));
    widget->setProperty(kOriginProperty, origin);
    Place(*widget, units);
    if (control.name) {
      widget->setObjectName(QString::fromLatin1(control.name));
      widget->setAccessibleName(QString::fromLatin1(control.name));
    } else if (control.id != 0) {
      widget->setObjectName(QString::fromLatin1(control.text));
    }
    if (control.kind == ControlKind::kGroupBox) group_boxes.push_back({control.rect, widget});
    if (control.id != 0) by_id.insert(control.id, widget);
  }
  return by_id;
}

void PlaceDialogControls(QWidget& form) {
  const DialogUnits units(form.font());
  for (QWidget* widget : form.findChildren<QWidget*>())
    if (widget->property(kRectProperty).isValid()) Place(*widget, units);
}

}  // namespace kelvo
