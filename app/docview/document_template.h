// A document template: one row of the program's table of module types, tying a model's
// document type (from the documents library) to its strings and its form.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <span>

#include "document_types.h"

namespace kelvo {

class ChassisWorker;
class DocumentOwner;
class ModuleForm;

struct DocumentTemplate {
  int resource_id;  // 115 for the 521 ... 126 for the 534
  int model_number;
  // The seven newline-separated fields: window title, document name, File New name,
  // filter name, filter extension, file type id, file type name.
  const char* document_string;
  ModuleForm* (*make_form)(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent);

  const qrv500::documents::DocumentType& Type() const;
  // Field i of the document string (0 to 6).
  QString StringField(int field) const;
  QString DocumentName() const { return StringField(1); }  // "QRV521"
  QString FileNewName() const { return StringField(2); }   // "QRV-521 Multi-channel Low-pass Filter"
  QString FilterName() const { return StringField(3); }    // "QRV-521 Files (*.521)"
  QString FilterExtension() const { return StringField(4); }  // ".521"
  QString FileTypeId() const { return StringField(5); }
  QString FileTypeName() const { return StringField(6); }
};

// The registered rows, in the order the program registers them (521, 523 to 529, 531 to 534).
std::span<const DocumentTemplate> DocumentTemplates();
// nullptr when no registered row has that model number / the path's extension.
const DocumentTemplate* FindTemplate(int model_number);
const DocumentTemplate* FindTemplateForPath(const QString& path);

}  // namespace kelvo
