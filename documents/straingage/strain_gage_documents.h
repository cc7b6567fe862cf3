// The document classes of the four strain gage models.
#pragma once

#include "document/model_document.h"
#include "straingage/strain_gage_document.h"

namespace qrv500::documents {

using CQRV531Doc = ModelDocument<StrainGageDocument, 531>;
using CQRV532Doc = ModelDocument<StrainGageDocument, 532>;
using CQRV533Doc = ModelDocument<StrainGageDocument, 533>;
using CQRV534Doc = ModelDocument<StrainGageDocument, 534>;

}  // namespace qrv500::documents
