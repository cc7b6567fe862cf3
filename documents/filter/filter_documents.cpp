/*
 * Copies the filter type alone; each channel's cut-off stays unchanged.
 */
#include "filter/filter_documents.h"

#include "document/same_setting.h"

namespace qrv500::documents {

void CQRV521Doc::SetSameFilterType() { CopyChannel0ToAll(m_nFilterType); }

}  // namespace qrv500::documents
