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
  // The window program's own strings of the type; its document name and extension are
  // the documents' identity table's.
  const char* file_new_name;   // "QRV-521 Multi-channel Low-pass Filter"
  const char* filter_name;     // "QRV-521 Files (*.521)"
  const char* file_type_id;    // "Kelvo500-521.Document"
  const char* file_type_name;  // "Kelvora500-QRV521 Document"
  ModuleForm* (*make_form)(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent);

  const qrv500::documents::DocumentType& Type() const;
  QString DocumentName() const;     // "QRV521"
  QString FilterExtension() const;  // ".521"
  QString FileNewName() const { return QString::fromLatin1(file_new_name); }
  QString FilterName() const { return QString::fromLatin1(filter_name); }
  QString FileTypeId() const { return QString::fromLatin1(file_type_id); }
  QString FileTypeName() const { return QString::fromLatin1(file_type_name); }
};

// The registered rows, in the order the program registers them (521, 523 to 529, 531 to 534).
std::span<const DocumentTemplate> DocumentTemplates();
// nullptr when no registered row has that model number / the path's extension.
const DocumentTemplate* FindTemplate(int model_number);
const DocumentTemplate* FindTemplateForPath(const QString& path);

}  // namespace kelvo
