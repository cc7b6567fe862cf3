/*
 * Asks for the report's length first, then fills a string; the extra 1 covers its terminating
 * null.
 */
#include "port/open_report.h"

#include <algorithm>

#include "qrv500wcom.h"

namespace qrv500::documents {

std::string OpenReport() {
  std::string report(static_cast<std::size_t>(std::max(GetQRV500OpenReport(nullptr, 0), 0)), '\0');
  GetQRV500OpenReport(report.data(), static_cast<int>(report.size()) + 1);
  return report;
}

}  // namespace qrv500::documents
