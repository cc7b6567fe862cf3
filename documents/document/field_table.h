// A family's document fields as data, one table per family (filter/filter_field_table.h,
// straingage/strain_gage_field_table.h). Each entry holds what the program knows of one
// field: the document member, its key in exported files, its label in the form (which
// the load corrections' reports name it by), what its value means (SettingKind: the list
// words and limits, see setting_kind.h), whether a module read fills it and what it does
// on the module, as the forms' help tells the user. The load
// corrections, the tools' show, export, import and verify, and the forms' lists all read
// these tables, so a field's words and limits are written once.
//
// Contract: entries are in the forms' order; a channel field comes after any field its
// limits depend on (the filter type and the clock source before the cut-off). get and set take the family's
// document and a channel 0 to channels - 1 (ignored by module-wide fields); set converts
// to the member's type and expects a value inside the field's limits.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/field_correction.h"
#include "document/module_identity.h"
#include "document/setting_kind.h"

namespace qrv500::documents {

class Document;

enum class FieldScope { kModule, kChannel };  // kModule: one value for the whole module
enum class ReadBack { kRead, kNotRead };      // does ReadModule fill it?

// How the form names one channel's value: "Channel 0 Gain" (the row, then the column's
// label), or its label with the channel number after it ("Calibrate Channel 0").
enum class ChannelNaming { kRowThenLabel, kNumberedLabel };

struct FieldEntry {
  std::string_view member;  // "m_nGain": the document member
  std::string_view key;     // "gain": in exported files and in verify's report
  std::string_view label;   // "Gain": as the form heads it, without its unit (UnitOf)
  SettingKind kind;
  FieldScope scope;
  ReadBack read_back = ReadBack::kRead;
  double (*get)(const Document& document, int channel);
  void (*set)(Document& document, int channel, double value);
  // What the setting does on the module and how it works with the others, in sentences;
  // its entries or range are not repeated here (FieldHelp adds them).
  std::string_view help{};
  ChannelNaming naming = ChannelNaming::kRowThenLabel;

  constexpr FieldEntry NotReadBack() const {
    FieldEntry entry = *this;
    entry.read_back = ReadBack::kNotRead;
    return entry;
  }
  constexpr FieldEntry Explained(std::string_view text) const {
    FieldEntry entry = *this;
    entry.help = text;
    return entry;
  }
  constexpr FieldEntry NumberedLabel() const {
    FieldEntry entry = *this;
    entry.naming = ChannelNaming::kNumberedLabel;
    return entry;
  }
};

// A range of cut-offs that a form lets through, under the condition it holds for
// ("Elliptic"; empty where there is one range).
struct NamedCutoffRange {
  std::string_view condition;
  CutoffRange range;
};

struct FamilyFieldTable {
  int channels;
  int output_channels;  // entries of the form's output connector channel list
  std::span<const FieldEntry> fields;  // in the forms' order
  // The range of cut-offs that the form lets through on a channel.
  CutoffRange (*form_cutoff_range)(const Document& document, int channel);
  // Every range the form may let through on a channel, as the channel's settings choose
  // among them (one per filter type where the form offers a choice).
  std::vector<NamedCutoffRange> (*form_cutoff_ranges)(const Document& document, int channel);
  // The cut-offs that reach the module on a channel as the code or clock they mean,
  // ends included: a load replaces the others and an import refuses them.
  Limits (*module_cutoff_limits)(const Document& document, int channel);
  // The cut-off each channel reads back after the document was programmed, at the
  // module's resolution; nullopt where the document does not decide it.
  std::vector<std::optional<double>> (*read_back_cutoffs)(const Document& document);
  // Of a document read from a module: the cut-off each channel reported, which its
  // value stands for (the value programs the module back to it); nullopt likewise.
  std::vector<std::optional<double>> (*reported_cutoffs)(const Document& document);
};

// How files and reports name one value: "coupling", "channels[3].gain".
std::string FieldPath(const FieldEntry& field, int channel);
// How the forms name it: "Coupling", "Channel 3 Gain", "Calibrate Channel 3".
std::string FormName(const FieldEntry& field, int channel);
// The label with its unit, as a table heads the column: "Filter Fc (Hz)".
std::string Heading(const FieldEntry& field);

// Calls visit(field, channel) for every value of the document: the module's own
// fields with channel 0, the channel fields channel by channel in table order.
template <class Visit>
void ForEachValue(const FamilyFieldTable& family, Visit&& visit) {
  for (const FieldEntry& field : family.fields)
    if (field.scope == FieldScope::kModule) visit(field, 0);
  for (int channel = 0; channel < family.channels; ++channel)
    for (const FieldEntry& field : family.fields)
      if (field.scope == FieldScope::kChannel) visit(field, channel);
}

// Whether value is one the field may hold on that channel of document (KindTakes).
bool FieldTakes(const FieldEntry& field, const Document& document, int channel, double value);

// Replaces every value of loaded that its field does not take (an index the drivers
// refuse, a clock source the channel cannot use, a byte out of range, a cut-off the
// module cannot be sent) as CorrectionOf says, fresh being a document of the same model
// with its "New" values, and reports each, field by field in table order.
std::vector<FieldCorrection> CorrectFields(const FamilyFieldTable& family, Document& loaded,
                                           const Document& fresh);

namespace field_access {

template <class Member>
struct MemberType;
template <class Holder, class Value>
struct MemberType<Value Holder::*> {
  using Type = Value;
};

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class Value>
double ValueAt(const Value& value, int channel) {
  if constexpr (IsArray<Value>::value)
    return static_cast<double>(value[static_cast<std::size_t>(channel)]);
  else
    return static_cast<double>(value);
}

template <class Value>
void AssignAt(Value& value, int channel, double assigned) {
  if constexpr (IsArray<Value>::value)
    value[static_cast<std::size_t>(channel)] =
        static_cast<typename Value::value_type>(assigned);
  else
    value = static_cast<Value>(assigned);
}

}  // namespace field_access

// The entry of the member `Member` of the family's document class Owner.
template <class Owner, auto Member>
constexpr FieldEntry Field(std::string_view member, std::string_view key, std::string_view label,
                           SettingKind kind) {
  using Value = typename field_access::MemberType<decltype(Member)>::Type;
  constexpr bool per_channel = field_access::IsArray<Value>::value;
  return {member,
          key,
          label,
          kind,
          per_channel ? FieldScope::kChannel : FieldScope::kModule,
          ReadBack::kRead,
          [](const Document& document, int channel) {
            return field_access::ValueAt(static_cast<const Owner&>(document).*Member, channel);
          },
          [](Document& document, int channel, double value) {
            field_access::AssignAt(static_cast<Owner&>(document).*Member, channel, value);
          }};
}

}  // namespace qrv500::documents
