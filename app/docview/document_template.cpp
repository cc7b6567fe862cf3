#include "docview/document_template.h"

#include <QFile>

#include <algorithm>
#include <array>

#include "modules/filter/filter_form.h"
#include "modules/strain_gage/strain_gage_form.h"

namespace kelvo {

namespace {

// The rows in registration order; each row comes with its model's form.
const std::array kTemplates = {
    DocumentTemplate{115, 521, "QRV-521 Multi-channel Low-pass Filter", "QRV-521 Files (*.521)",
                     "Kelvo500-521.Document", "Kelvora500-QRV521 Document", &MakeFilterForm},
    DocumentTemplate{116, 523, "QRV-523 Multi-channel Low-pass Filter", "QRV-523 Files (*.523)",
                     "Kelvo500-523.Document", "Kelvora500-QRV523 Document", &MakeFilterForm},
    DocumentTemplate{117, 524, "QRV-524 Multi-channel Low-pass Filter", "QRV-524 Files (*.524)",
                     "Kelvo500-524.Document", "Kelvora500-QRV524 Document", &MakeFilterForm},
    DocumentTemplate{118, 525, "QRV-525 Multi-channel Low-pass Filter", "QRV-525 Files (*.525)",
                     "Kelvo500-525.Document", "Kelvora500-QRV525 Document", &MakeFilterForm},
    DocumentTemplate{119, 526, "QRV-526 Multi-channel Low-pass Filter", "QRV-526 Files (*.526)",
                     "Kelvo500-526.Document", "Kelvora500-QRV526 Document", &MakeFilterForm},
    DocumentTemplate{120, 527, "QRV-527 Multi-channel Low-pass Filter", "QRV-527 Files (*.527)",
                     "Kelvo500-527.Document", "Kelvora500-QRV527 Document", &MakeFilterForm},
    DocumentTemplate{121, 528, "QRV-528 Multi-channel Low-pass Filter", "QRV-528 Files (*.528)",
                     "Kelvo500-528.Document", "Kelvora500-QRV528 Document", &MakeFilterForm},
    DocumentTemplate{122, 529, "QRV-529 Multi-channel Low-pass Filter", "QRV-529 Files (*.529)",
                     "Kelvo500-529.Document", "Kelvora500-QRV529 Document", &MakeFilterForm},
    DocumentTemplate{123, 531, "QRV-531 Multi-channel Strain Gage Controller", "QRV-531 Files (*.531)",
                     "Kelvo500-531.Document", "Kelvora500-QRV531 Document", &MakeStrainGageForm},
    DocumentTemplate{124, 532, "QRV-532 Multi-channel Strain Gage Controller", "QRV-532 Files (*.532)",
                     "Kelvo500-532.Document", "Kelvora500-QRV532 Document", &MakeStrainGageForm},
    // "Fles" and "Kelv500" are the registered strings of these two types.
    DocumentTemplate{125, 533, "QRV-533 Multi-channel Strain Gage Controller", "QRV-533 Fles (*.533)",
                     "Kelv500-533.Document", "Kelvora500-QRV533 Document", &MakeStrainGageForm},
    DocumentTemplate{126, 534, "QRV-534 Multi-channel Strain Gage Controller", "QRV-534 Fles (*.534)",
                     "Kelv500-534.Document", "Kelvora500-QRV534 Document", &MakeStrainGageForm},
};

}  // namespace

const qrv500::documents::DocumentType& DocumentTemplate::Type() const {
  return *qrv500::documents::FindDocumentType(model_number);
}

QString DocumentTemplate::DocumentName() const {
  return QString::fromLatin1(Type().identity->document_name);
}

QString DocumentTemplate::FilterExtension() const {
  return QString::fromLatin1(Type().identity->extension);
}

std::span<const DocumentTemplate> DocumentTemplates() { return kTemplates; }

const DocumentTemplate* FindTemplate(int model_number) {
  const auto found = std::find_if(kTemplates.begin(), kTemplates.end(), [&](const auto& row) {
    return row.model_number == model_number;
  });
  return found == kTemplates.end() ? nullptr : &*found;
}

const DocumentTemplate* FindTemplateForPath(const QString& path) {
  // The documents' rule, so that a file opens in the window program as in the tool.
  const auto* type = qrv500::documents::FindDocumentTypeForPath(QFile::encodeName(path).toStdString());
  return type != nullptr ? FindTemplate(type->identity->model_number) : nullptr;
}

}  // namespace kelvo
