// The document classes of the eight filter models.
#pragma once

#include "document/model_document.h"
#include "filter/filter_document.h"

namespace qrv500::documents {

// The one model whose channels choose their filter type.
class CQRV521Doc final : public ModelDocument<FilterDocument, 521> {
 public:
  void SetSameFilterType();
};

// Fixed response: no filter type to copy.
using CQRV523Doc = ModelDocument<FilterDocument, 523>;
using CQRV524Doc = ModelDocument<FilterDocument, 524>;
using CQRV525Doc = ModelDocument<FilterDocument, 525>;
using CQRV526Doc = ModelDocument<FilterDocument, 526>;
using CQRV527Doc = ModelDocument<FilterDocument, 527>;
using CQRV528Doc = ModelDocument<FilterDocument, 528>;
using CQRV529Doc = ModelDocument<FilterDocument, 529>;

}  // namespace qrv500::documents
