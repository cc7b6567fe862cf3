// An integer option limited to a range, whose help shows the range in words:
// "--port N (0 to 3)" rather than the parser's "INT:INT in [0 - 3]".
#pragma once

#include <string_view>

namespace CLI {
class Option;
}

namespace qrv500::cli {

// Checks every value of option against min to max and names the range in the help,
// after placeholder ("N", "N[,N...]").
CLI::Option* Bounded(CLI::Option* option, int min, int max, std::string_view placeholder = "N");

}  // namespace qrv500::cli
