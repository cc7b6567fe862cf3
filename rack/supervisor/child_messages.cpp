/*
 * Turns jobs and report events into JSON and back, for the two ends of the pipes between the tool
 * and a line's process. The writing side names the keys and the reading side looks up the same
 * ones, so a key changed in one must change in the other. Reading is strict: the helpers throw a
 * Json exception for a wrong type, and the two public readers catch it at the edge. A bad job
 * becomes a UsageError with the cause, a bad event a plain nullopt.
 */
#include "supervisor/child_messages.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string_view>

#include "document_io/tool_error.h"

namespace qrv500::cli {
namespace {

// Indexed by the value of JobOperation, in both directions, so the order must be that of the
// enumerators: kVerify is 2 and so is the place of "verify".
constexpr std::array<std::string_view, 5> kOperationNames = {"scan", "program", "verify", "read",
                                                             "read-found"};

// Throws a Json exception, not a kind of its own, so that the one catch in ChildJobFromJson covers
// an unknown name as well.
JobOperation OperationNamed(const std::string& name) {
  for (std::size_t i = 0; i < kOperationNames.size(); ++i)
    if (kOperationNames[i] == name) return static_cast<JobOperation>(i);
  throw Json::other_error::create(501, "no operation " + name, nullptr);
}

// Events are objects of one key, the event's kind.
constexpr const char* kStep = "step";
constexpr const char* kFound = "found";
constexpr const char* kDone = "done";
constexpr const char* kFailed = "failed";

// std::visit needs an overload for each alternative of ReportEvent, so a new event does not
// compile until it has one here; EventFromJson gets no such check and must be extended by hand.
struct EventJson {
  Json operator()(const JobStep& step) const { return {{kStep, step.text}}; }
  Json operator()(const JobFailed& failed) const { return {{kFailed, failed.text}}; }
  Json operator()(const FoundBoard& found) const {
    return {{kFound,
             {{"chassis", found.chassis},
              {"board", found.board},
              {"model", found.model ? Json(*found.model) : Json(nullptr)},
              {"status", found.status}}}};
  }
  Json operator()(const ModuleDone& done) const {
    return {{kDone,
             {{"chassis", done.chassis},
              {"board", done.board},
              {"model", done.model},
              {"ok", done.ok},
              {"text", done.text},
              {"differences", done.differences},
              {"document", done.document}}}};
  }
};

// The value of key, of exactly that JSON type: get<>() would also convert.
template <class T>
T Strict(const Json& object, const char* key) {
  // at throws for a missing key and for a value that is no object, so callers need no check of
  // their own before this.
  const Json& value = object.at(key);
  if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) throw Json::type_error::create(302, key, nullptr);
  } else if constexpr (std::is_same_v<T, int>) {
    // Signed and unsigned integers both pass; 3.0 is a float to the parser and is refused, where
    // get<int>() would make it 3.
    if (!value.is_number_integer()) throw Json::type_error::create(302, key, nullptr);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!value.is_string()) throw Json::type_error::create(302, key, nullptr);
  }
  return value.get<T>();
}

std::vector<std::string> Texts(const Json& object, const char* key) {
  std::vector<std::string> texts;
  const Json& list = object.at(key);
  if (!list.is_array()) throw Json::type_error::create(302, key, nullptr);
  for (const Json& text : list) {
    if (!text.is_string()) throw Json::type_error::create(302, key, nullptr);
    texts.push_back(text.get<std::string>());
  }
  return texts;
}

ReportEvent EventFromJson(const Json& json) {
  // The size check comes first because begin() of an empty object has no key to read. An object of
  // two kinds is refused rather than half read.
  if (!json.is_object() || json.size() != 1) throw Json::type_error::create(302, "event", nullptr);
  const std::string kind = json.begin().key();
  const Json& body = json.begin().value();
  if (kind == kStep) return JobStep{Strict<std::string>(json, kStep)};
  if (kind == kFailed) return JobFailed{Strict<std::string>(json, kFailed)};
  if (kind == kFound) {
    // The key must be there even when no model answered: null means none, a missing key is a
    // malformed event.
    const Json& model = body.at("model");
    return FoundBoard{Strict<int>(body, "chassis"), Strict<int>(body, "board"),
                      model.is_null() ? std::nullopt : std::optional<int>(Strict<int>(body, "model")),
                      Strict<int>(body, "status")};
  }
  if (kind == kDone)
    return ModuleDone{Strict<int>(body, "chassis"), Strict<int>(body, "board"), Strict<int>(body, "model"),
                      Strict<bool>(body, "ok"), Strict<std::string>(body, "text"), Texts(body, "differences"),
                      Strict<std::string>(body, "document")};
  throw Json::type_error::create(302, "event", nullptr);
}

}  // namespace

Json ChildJobToJson(const ChildJob& job) {
  Json modules = Json::array();
  for (const JobModule& module : job.modules)
    modules.push_back({{"chassis", module.chassis},
                       {"board", module.board},
                       {"model", module.model},
                       {"document", module.document}});
  Json scans = Json::array();
  for (const JobScan& scan : job.scans)
    scans.push_back({{"chassis", scan.chassis}, {"first", scan.first_board}, {"last", scan.last_board}});
  return {{"operation", kOperationNames[static_cast<std::size_t>(job.operation)]},
          {"line", job.line},
          {"simulate", job.simulate},
          {"rack", job.rack},
          {"simulator_options", job.simulator_options},
          {"modules", std::move(modules)},
          {"scans", std::move(scans)},
          {"folder", job.folder},
          {"file_prefix", job.file_prefix},
          {"force", job.force}};
}

ChildJob ChildJobFromJson(const Json& json) {
  try {
    ChildJob job;
    job.operation = OperationNamed(Strict<std::string>(json, "operation"));
    job.line = Strict<std::string>(json, "line");
    job.simulate = Strict<bool>(json, "simulate");
    job.rack = Strict<std::string>(json, "rack");
    job.simulator_options = Texts(json, "simulator_options");
    // The fields are filled by position, so this order must stay that of JobModule's members;
    // three of them are int, and a swap would still compile.
    for (const Json& module : json.at("modules"))
      job.modules.push_back({Strict<int>(module, "chassis"), Strict<int>(module, "board"),
                             Strict<int>(module, "model"), Strict<std::string>(module, "document")});
    for (const Json& scan : json.at("scans"))
      job.scans.push_back({Strict<int>(scan, "chassis"), Strict<int>(scan, "first"), Strict<int>(scan, "last")});
    job.folder = Strict<std::string>(json, "folder");
    job.file_prefix = Strict<std::string>(json, "file_prefix");
    job.force = Strict<bool>(json, "force");
    return job;
  } catch (const Json::exception& error) {
    throw UsageError(std::string("not a line job: ") + error.what());
  }
}

Json ReportEventToJson(const ReportEvent& event) { return std::visit(EventJson{}, event); }

std::optional<ReportEvent> ReportEventFromText(const std::string& text) {
  try {
    // Text that does not parse and JSON of the wrong shape end in the same catch, for a parse
    // error is a Json exception too.
    return EventFromJson(Json::parse(text));
  } catch (const Json::exception&) {
    return std::nullopt;
  }
}

}  // namespace qrv500::cli
