/*
 * Connects the window program's template rows to the document types through the model number:
 * names and extensions come from the type, and lookups return a pointer into the caller's table.
 */
#include "docview/document_template.h"

#include <QFile>

#include <algorithm>

namespace kelvo {

const qrv500::documents::DocumentType& DocumentTemplate::Type() const {
  // Dereferenced unchecked: every row's model number must have a document type.
  return *qrv500::documents::FindDocumentType(model_number);
}

QString DocumentTemplate::DocumentName() const {
  return QString::fromLatin1(Type().identity->document_name);
}

QString DocumentTemplate::FilterExtension() const {
  return QString::fromLatin1(Type().identity->extension);
}

const DocumentTemplate* FindTemplate(std::span<const DocumentTemplate> templates, int model_number) {
  const auto found = std::find_if(templates.begin(), templates.end(), [&](const auto& row) {
    return row.model_number == model_number;
  });
  return found == templates.end() ? nullptr : &*found;
}

const DocumentTemplate* FindTemplateForPath(std::span<const DocumentTemplate> templates,
                                            const QString& path) {
  // The documents' rule, so that a file opens in the window program as in the tool.
  const auto* type = qrv500::documents::FindDocumentTypeForPath(QFile::encodeName(path).toStdString());
  // nullptr both for an unknown path and for a known type without a row in this table.
  return type != nullptr ? FindTemplate(templates, type->identity->model_number) : nullptr;
}

}  // namespace kelvo
