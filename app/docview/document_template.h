// A document template: what the framework knows of a model's document type (from the
// documents library): its strings and the factory of its view. The rows come from the
// program's table of models, above the framework.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <span>

#include "document_types.h"

namespace kelvo {

class ChassisWorker;
class DocumentOwner;
class DocumentView;

struct DocumentTemplate {
  int resource_id;  // 115 for the 521 ... 126 for the 534
  int model_number;
  // The window program's own strings of the type; its document name and extension are
  // the documents' identity table's.
  const char* file_new_name;   // "QRV-521 Multi-channel Low-pass Filter"
  const char* filter_name;     // "QRV-521 Files (*.521)"
  const char* file_type_id;    // "Kelvo500-521.Document"
  const char* file_type_name;  // "Kelvora500-QRV521 Document"
  DocumentView* (*make_form)(DocumentOwner& owner, ChassisWorker& worker, QWidget* parent);

  const qrv500::documents::DocumentType& Type() const;
  QString DocumentName() const;     // "QRV521"
  QString FilterExtension() const;  // ".521"
  QString FileNewName() const { return QString::fromLatin1(file_new_name); }
  QString FilterName() const { return QString::fromLatin1(filter_name); }
  QString FileTypeId() const { return QString::fromLatin1(file_type_id); }
  QString FileTypeName() const { return QString::fromLatin1(file_type_name); }
};

// nullptr when no row of templates has that model number / the path's extension.
const DocumentTemplate* FindTemplate(std::span<const DocumentTemplate> templates, int model_number);
const DocumentTemplate* FindTemplateForPath(std::span<const DocumentTemplate> templates,
                                            const QString& path);

}  // namespace kelvo
