// The channel exports: gain and filter type, clock source and prescaler, and the
// clock generator's frequency word.
#include <initializer_list>

#include "clock_select_register.h"
#include "filter_registers.h"
#include "module_arithmetic/frequency_synthesis.h"
#include "group_register.h"
#include "qrv52xw.h"
#include "register_images.h"

using namespace qrv500::filter;
using qrv500::driver::kStatusImproperResponse;
using qrv500::kStatusOk;
using qrv500::driver::ModuleAddress;

namespace {

// A channel's several transactions report the first that failed; the positive
// "source not usable" is no failure.
int FirstFailedStatus(std::initializer_list<int> statuses) {
  // List order decides which failure is reported: {1, -43, -24} gives -43.
  for (int status : statuses)
    if (status < 0) return status;
  return kStatusOk;
}

}  // namespace

// Sends the group image without changing it. Program52xChannel relies on this: it edits the image
// first, then calls here to send it.
int Program52xGainFilterTypeReference(int chassis_address, int board_number, int module_type,
                                      int channel) {
  if (channel < 0) return QRV52X_INVALID_ARGUMENT;
  // Must come before GroupOf, which would turn channel 8 into group 2, past groups A and B.
  if (!IsChannel(channel)) return kStatusOk;
  const std::size_t group = GroupOf(channel);
  RegisterImage& image = Images().group[group];
  return image.Program({chassis_address, board_number, module_type}, image.value);
}

// Leaves its result in the group image only; Get52xChannel decodes gain and filter type from
// there.
int Get52xGainFilterTypeReference(int chassis_address, int board_number, int module_type,
                                  int channel) {
  if (channel < 0) return QRV52X_INVALID_ARGUMENT;
  if (!IsChannel(channel)) return kStatusOk;
  const std::size_t group = GroupOf(channel);
  return Images().group[group].Refresh({chassis_address, board_number, module_type});
}

int Program52xClockSource(int chassis_address, int board_number, int module_type, int channel,
                          int clock_source, double filter_clock_hz) {
  // The source is checked even for a channel above 7, where it is otherwise unused.
  if (channel < 0 || !IsClockSource(clock_source)) return QRV52X_INVALID_ARGUMENT;
  RegisterImages& images = Images();
  if (IsChannel(channel)) {
    const auto code = SelectCodeOf(channel, clock_source);
    // Leaves before either word changes, so an unusable source does not alter the images.
    if (!code) return QRV52X_SOURCE_NOT_USABLE;
    // An external input has no prescaler field.
    if (IsGenerator(clock_source))
      images.prescaler = PrescalerField(clock_source)
                             .Place(images.prescaler,
                                    static_cast<std::uint32_t>(PrescalerCode(filter_clock_hz)));
    // Channel 5 with source 10 has select code 4 in the field at bit 13, which adds 4 << 13 =
    // 0x8000 to the select word.
    images.select = PlaceSelectCode(images.select, channel, *code);
  }
  // A channel above 7 arrives here with both words untouched, so the call is a plain resend.
  return WriteModuleRegister({chassis_address, board_number, module_type}, kClockSelectRegister,
                             PackClockSelect(images.prescaler, images.select));
}

// Besides *clock_source, this leaves prescaler_divisor in the shared images, where Get52xChannel
// picks it up for the cut-off.
int Get52xClockSource(int chassis_address, int board_number, int module_type, int channel,
                      int* clock_source) {
  // The entry value is checked because it stays in use when the select field names no source, and
  // then picks the prescaler field below.
  if (channel < 0 || !IsClockSource(*clock_source)) return QRV52X_INVALID_ARGUMENT;
  std::uint64_t clock_select = 0;
  const int status = ReadModuleRegister({chassis_address, board_number, module_type},
                                        kClockSelectRegister, clock_select);
  if (status != kStatusOk) return status;
  RegisterImages& images = Images();
  // Both words are stored before the channel test, so a channel above 7 still refreshes the
  // images.
  images.prescaler = PrescalerWordOf(clock_select);
  images.select = SelectWordOf(clock_select);
  if (!IsChannel(channel)) return kStatusOk;
  if (const auto source = SelectedSource(images.select, channel)) *clock_source = *source;
  // The module is never told an external clock's frequency: 1 keeps the divisor defined.
  images.prescaler_divisor =
      IsGenerator(*clock_source)
          ? kPrescalerDivisors[PrescalerField(*clock_source).Get(images.prescaler)]
          : 1.0;
  return kStatusOk;
}

int Program52xChannel(int chassis_address, int board_number, int module_type, int channel,
                      int gain, int filter_type, int clock_source, double cutoff_hz) {
  // All indexes are checked before the first image change, because the placing functions below
  // index their tables unchecked.
  if (!IsChannel(channel) || !qrv500::driver::IsGainIndex(gain) || !IsFilterType(filter_type) ||
      !IsClockSource(clock_source))
    return QRV52X_INVALID_ARGUMENT;
  std::uint32_t& group = Images().group[GroupOf(channel)].value;
  // group refers to the image itself, so this assignment must come before the call that sends it.
  group = PlaceGainAndFilterType(group, PositionOf(channel), gain, filter_type);
  const int group_status =
      Program52xGainFilterTypeReference(chassis_address, board_number, module_type, channel);
  // An Elliptic filter with a 1000 Hz cut-off needs a clock of 50 x 1000 = 50000 Hz, which lies
  // above 10 kHz and so takes the divide-by-16 prescaler.
  const double filter_clock_hz = ClockRatio(filter_type) * cutoff_hz;
  const int clock_status = Program52xClockSource(chassis_address, board_number, module_type,
                                                 channel, clock_source, filter_clock_hz);
  if (!IsGenerator(clock_source)) return FirstFailedStatus({group_status, clock_status});
  // Each generator has its own word register: generator 3 is written with command 34 + 3 = 37.
  const int word_status =
      WriteModuleRegister({chassis_address, board_number, module_type},
                          FrequencyWordRegister(clock_source), SynthesisWord(filter_clock_hz));
  // An unusable source gives a clock_status of 1, which is passed over here, so the call returns 0
  // if both other transactions succeeded.
  return FirstFailedStatus({group_status, clock_status, word_status});
}

int Get52xChannel(int chassis_address, int board_number, int module_type, int channel,
                  int* gain, int* filter_type, int* clock_source, double* cutoff_hz) {
  if (!IsChannel(channel) || !IsClockSource(*clock_source)) return QRV52X_INVALID_ARGUMENT;
  const int group_status =
      Get52xGainFilterTypeReference(chassis_address, board_number, module_type, channel);
  // Only an answer to another command stops the sequence. After a time-out or link failure the
  // later reads still run, and the first failure is returned at the end.
  if (group_status == kStatusImproperResponse) return group_status;
  // After a failed read the image holds older bits. The type taken from it then goes no further,
  // since both its uses below require that read to have succeeded.
  const std::uint32_t group = Images().group[GroupOf(channel)].value;
  const int type = FilterTypeAt(group, PositionOf(channel));
  if (group_status == kStatusOk) {
    // A code such as 4 has no gain index and leaves *gain as the caller set it.
    if (const auto index = GainIndexAt(group, PositionOf(channel))) *gain = *index;
    *filter_type = type;
  }
  // Must precede the frequency read, which picks its generator from the *clock_source updated
  // here.
  const int clock_status =
      Get52xClockSource(chassis_address, board_number, module_type, channel, clock_source);
  if (clock_status == kStatusImproperResponse) return clock_status;
  // The word of the generator that clocks the channel; an external input has none.
  const int generator = IsGenerator(*clock_source) ? *clock_source : channel;
  std::uint64_t word = 0;
  const int word_status = ReadModuleRegister({chassis_address, board_number, module_type},
                                             FrequencyWordRegister(generator), word);
  const int status = FirstFailedStatus({group_status, clock_status, word_status});
  // The cut-off combines all three reads: filter type from the group register, divisor from the
  // clock select register, and the frequency word. One failure would mix old and new values.
  if (status == kStatusOk && IsGenerator(*clock_source))
    *cutoff_hz = CutoffOfWord(static_cast<std::uint32_t>(word), Images().prescaler_divisor,
                              ClockRatio(type));
  return status;
}
