// One readable line per request and answer, as a bus monitor shows traffic:
//   "   1.234567 PC>CH 9B 00 02 18 24 04 ... | 0:2 531 write gain register 0x00400000"
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "qrv500sim/frame.h"
#include "qrv500sim/module_model.h"

namespace qrv500::sim {

using LogSink = std::function<void(const std::string& line)>;

enum class Direction { kRequest, kAnswer };

std::string LogLine(std::chrono::nanoseconds since_start, Direction direction,
                    std::span<const std::uint8_t> bytes, std::string_view meaning);

// model: the module that the request reached, or nullptr when there is none.
std::string DescribeRequest(const Frame& request, const ModelInfo* model);
std::string DescribeAnswer(const Frame& request, const Frame& answer, const ModelInfo* model);

}  // namespace qrv500::sim
