// What the far end of a network line said about the last open, for PortFailure.
#pragma once

#include <string>

namespace qrv500::documents {

// GetQRV500OpenReport as a string: "the far end set its line to 300 baud instead of 9600
// baud", or empty. Like errno, read it straight after the open, on the thread that opened.
std::string OpenReport();

}  // namespace qrv500::documents
