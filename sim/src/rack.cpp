/*
 * Turns a comma-separated rack text into slots, each pairing a place with a plug-in model.
 * ParseRack cuts off one entry at a time, ParseSlot splits it, and ParseNumber checks its digits.
 * Bad text ends the parse with std::invalid_argument, so a caller gets no partial rack.
 */
#include "qrv500sim/rack.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

namespace qrv500::sim {

namespace {

constexpr int kMaxPlaceNumber = 255;

// The whole text must be digits: from_chars reports empty or overflowing text, the end check
// rejects "12x", and the range check rejects "-1". The entry is passed only for the message.
int ParseNumber(std::string_view text, std::string_view entry, int max) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > max)
    throw std::invalid_argument("bad rack entry \"" + std::string(entry) + "\"");
  return value;
}

// For "0:1=521", colon is 1 and equals is 3, giving address 0, board 1 and model 521.
Slot ParseSlot(std::string_view entry) {
  const auto colon = entry.find(':');
  const auto equals = entry.find('=');
  if (colon == std::string_view::npos || equals == std::string_view::npos || equals < colon)
    throw std::invalid_argument("rack entry \"" + std::string(entry) +
                                "\" is not address:board=model");
  const int address = ParseNumber(entry.substr(0, colon), entry, kMaxPlaceNumber);
  const int board = ParseNumber(entry.substr(colon + 1, equals - colon - 1), entry, kMaxPlaceNumber);
  const int number = ParseNumber(entry.substr(equals + 1), entry, 999);
  const ModelInfo* model = FindModel(number);
  if (model == nullptr || model->number == kScopeMultiplexerModel)
    throw std::invalid_argument("rack entry \"" + std::string(entry) +
                                "\": no plug-in module model " + std::to_string(number));
  return Slot{{address, board}, model};
}

}  // namespace

Rack ParseRack(std::string_view text) {
  if (text.empty()) text = kDefaultRack;
  Rack rack;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view entry = text.substr(0, comma);
    const Slot slot = ParseSlot(entry);
    if (std::any_of(rack.begin(), rack.end(), [&](const Slot& s) { return s.place == slot.place; }))
      throw std::invalid_argument("rack entry \"" + std::string(entry) + "\": place taken twice");
    rack.push_back(slot);
    // A trailing comma also leaves nothing, which would end the loop unnoticed without the check
    // below.
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (comma != std::string_view::npos && text.empty())
      throw std::invalid_argument("rack text ends with a comma");
  }
  return rack;
}

}  // namespace qrv500::sim
