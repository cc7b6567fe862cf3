// A family's document fields as data: one table per family drives show, export,
// import and verify. Each entry names the field, says what its value means and reaches
// the document's member through accessors made from a member pointer.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "document/document.h"
#include "setting_kind.h"

namespace qrv500::cli {

enum class FieldScope { kModule, kChannel };  // kModule: one value for the whole module
enum class ReadBack { kRead, kNotRead };      // does ReadModule fill it?

struct FieldEntry {
  std::string_view key;    // in the JSON files and in verify's report
  std::string_view label;  // in show, as the form heads it
  SettingKind kind;
  FieldScope scope;
  ReadBack read_back;
  double (*get)(const documents::Document& document, int channel);
  void (*set)(documents::Document& document, int channel, double value);
};

struct FamilyFields {
  int channels;
  std::span<const FieldEntry> fields;  // in the forms' order
  Limits (*cutoff_limits)(const documents::Document& document, int channel);
  // The cut-off each channel reads back after the document was programmed, at the
  // module's resolution; nullopt where the document does not decide it.
  std::vector<std::optional<double>> (*read_back_cutoffs)(const documents::Document& document);
};

// The table of the document's family.
const FamilyFields& FieldsOf(const documents::Document& document);

// How files and reports name one value: "coupling", "channels[3].gain".
std::string FieldPath(const FieldEntry& field, int channel);

// Calls visit(field, channel) for every value of the document: the module's own
// fields with channel 0, the channel fields channel by channel in table order.
template <class Visit>
void ForEachValue(const FamilyFields& family, Visit&& visit) {
  for (const FieldEntry& field : family.fields)
    if (field.scope == FieldScope::kModule) visit(field, 0);
  for (int channel = 0; channel < family.channels; ++channel)
    for (const FieldEntry& field : family.fields)
      if (field.scope == FieldScope::kChannel) visit(field, channel);
}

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

// Callers check the value against the field's limits first.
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
constexpr FieldEntry Field(std::string_view key, std::string_view label, SettingKind kind,
                          ReadBack read_back = ReadBack::kRead) {
  using Value = typename field_access::MemberType<decltype(Member)>::Type;
  constexpr bool per_channel = field_access::IsArray<Value>::value;
  return {key,
          label,
          kind,
          per_channel ? FieldScope::kChannel : FieldScope::kModule,
          read_back,
          [](const documents::Document& document, int channel) {
            return field_access::ValueAt(static_cast<const Owner&>(document).*Member, channel);
          },
          [](documents::Document& document, int channel, double value) {
            field_access::AssignAt(static_cast<Owner&>(document).*Member, channel, value);
          }};
}

}  // namespace qrv500::cli
