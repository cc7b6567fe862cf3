// Text from outside (a device name, a journal's fields) as the terminal may show it:
// each control character as \xNN, so that none of them reaches the terminal.
#pragma once

#include <string>
#include <string_view>

namespace qrv500::cli {

std::string ShownText(std::string_view text);

}  // namespace qrv500::cli
