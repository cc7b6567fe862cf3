// Runs the built qrv500 in a fresh folder of its own, as a user would from a shell.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "document_io/document_json.h"

namespace qrv500::cli::test {

class ToolFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A path in the test's folder.
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  // qrv500 with arguments, plus --device for the chassis when one is set.
  ProgramResult Tool(std::vector<std::string> arguments) const;
  // The same with standard input reading the test folder's file input_name.
  ProgramResult ToolReading(const std::string& input_name, std::vector<std::string> arguments) const;
  // The same with standard output going to the file output, such as /dev/full.
  ProgramResult ToolWritingTo(const std::string& output, std::vector<std::string> arguments) const;
  std::vector<std::string> ToolCommand(std::vector<std::string> arguments) const;

  // The window program's settings file, which the tool finds through the
  // XDG_CONFIG_HOME of the test's folder.
  void WriteWindowSettings(const std::string& text) const;

  // Reads / writes a JSON file of the test's folder.
  Json ReadJson(const std::string& name) const;
  void WriteJson(const std::string& name, const Json& json) const;

  std::string device_;  // the chassis line that Tool() passes with --device

 private:
  std::filesystem::path folder_;
};

// Prints what the tool said when an expectation on it fails.
std::string Describe(const ProgramResult& result);

}  // namespace qrv500::cli::test
