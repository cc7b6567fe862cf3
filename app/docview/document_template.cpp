#include "docview/document_template.h"

#include <QFile>

#include <algorithm>
#include <array>

#include "forms/filter_form.h"
#include "forms/strain_gage_form.h"

namespace kelvo {

namespace {

// The rows in registration order; each row comes with its model's form.
const std::array kTemplates = {
    DocumentTemplate{115, 521,
                     "\nQRV521\nQRV-521 Multi-channel Low-pass Filter\nQRV-521 Files (*.521)\n.521"
                     "\nKelvo500-521.Document\nKelvora500-QRV521 Document",
                     &MakeFilterForm},
    DocumentTemplate{116, 523,
                     "\nQRV523\nQRV-523 Multi-channel Low-pass Filter\nQRV-523 Files (*.523)\n.523"
                     "\nKelvo500-523.Document\nKelvora500-QRV523 Document",
                     &MakeFilterForm},
    DocumentTemplate{117, 524,
                     "\nQRV524\nQRV-524 Multi-channel Low-pass Filter\nQRV-524 Files (*.524)\n.524"
                     "\nKelvo500-524.Document\nKelvora500-QRV524 Document",
                     &MakeFilterForm},
    DocumentTemplate{118, 525,
                     "\nQRV525\nQRV-525 Multi-channel Low-pass Filter\nQRV-525 Files (*.525)\n.525"
                     "\nKelvo500-525.Document\nKelvora500-QRV525 Document",
                     &MakeFilterForm},
    DocumentTemplate{119, 526,
                     "\nQRV526\nQRV-526 Multi-channel Low-pass Filter\nQRV-526 Files (*.526)\n.526"
                     "\nKelvo500-526.Document\nKelvora500-QRV526 Document",
                     &MakeFilterForm},
    DocumentTemplate{120, 527,
                     "\nQRV527\nQRV-527 Multi-channel Low-pass Filter\nQRV-527 Files (*.527)\n.527"
                     "\nKelvo500-527.Document\nKelvora500-QRV527 Document",
                     &MakeFilterForm},
    DocumentTemplate{121, 528,
                     "\nQRV528\nQRV-528 Multi-channel Low-pass Filter\nQRV-528 Files (*.528)\n.528"
                     "\nKelvo500-528.Document\nKelvora500-QRV528 Document",
                     &MakeFilterForm},
    DocumentTemplate{122, 529,
                     "\nQRV529\nQRV-529 Multi-channel Low-pass Filter\nQRV-529 Files (*.529)\n.529"
                     "\nKelvo500-529.Document\nKelvora500-QRV529 Document",
                     &MakeFilterForm},
    DocumentTemplate{123, 531,
                     "\nQRV531\nQRV-531 Multi-channel Strain Gage Controller\nQRV-531 Files (*.531)"
                     "\n.531\nKelvo500-531.Document\nKelvora500-QRV531 Document",
                     &MakeStrainGageForm},
    DocumentTemplate{124, 532,
                     "\nQRV532\nQRV-532 Multi-channel Strain Gage Controller\nQRV-532 Files (*.532)"
                     "\n.532\nKelvo500-532.Document\nKelvora500-QRV532 Document",
                     &MakeStrainGageForm},
    // "Fles" and "Kelv500" are the registered strings of these two types.
    DocumentTemplate{125, 533,
                     "\nQRV533\nQRV-533 Multi-channel Strain Gage Controller\nQRV-533 Fles (*.533)"
                     "\n.533\nKelv500-533.Document\nKelvora500-QRV533 Document",
                     &MakeStrainGageForm},
    DocumentTemplate{126, 534,
                     "\nQRV534\nQRV-534 Multi-channel Strain Gage Controller\nQRV-534 Fles (*.534)"
                     "\n.534\nKelv500-534.Document\nKelvora500-QRV534 Document",
                     &MakeStrainGageForm},
};

}  // namespace

const qrv500::documents::DocumentType& DocumentTemplate::Type() const {
  return *qrv500::documents::FindDocumentType(model_number);
}

QString DocumentTemplate::StringField(int field) const {
  return QString::fromLatin1(document_string).split(QLatin1Char('\n')).value(field);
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
