// The document base: one module's settings, their file and the modified flag.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "document/archive.h"
#include "document/call_sequence.h"
#include "document/field_correction.h"
#include "document/module_identity.h"

namespace qrv500::documents {

struct FamilyFieldTable;

// Outcome of opening or saving a file.
struct FileResult {
  // Empty on success. Every failure names the file; one shorter than the record gives
  // kUnexpectedFileFormat followed by its name and size (UnexpectedFileFormat).
  std::string error;
  // Opening only: each value the load replaced.
  std::vector<FieldCorrection> corrections;

  bool ok() const { return error.empty(); }
};

inline constexpr const char* kUnexpectedFileFormat = "Unexpected file format.";

class Document {
 public:
  virtual ~Document() = default;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  virtual const ModuleIdentity& Identity() const = 0;
  // The fields of the document's family: their words, limits and names.
  virtual const FamilyFieldTable& FieldTable() const = 0;

  // Forgets the file and the modified flag, then sets every field to its "New" value.
  // Always true: our own new-document step cannot fail.
  bool OnNewDocument();

  // Reads the record at path and takes every field from it. Values the drivers cannot
  // take are corrected as the forms would (CorrectionOf) and reported, and so are bytes
  // after the record, which the document does not keep; the document is then marked
  // modified, otherwise the flag is cleared.
  // On failure the document is unchanged.
  FileResult OnOpenDocument(const std::filesystem::path& path);

  // Writes the record to a temporary file beside path and renames it over path, so a
  // failed save leaves the old file whole. Success clears the modified flag and makes
  // path the document's file.
  FileResult OnSaveDocument(const std::filesystem::path& path);

  // Stores or loads the record; never touches the modified flag.
  virtual void Serialize(Archive& archive) = 0;

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  // Empty until the document is opened or saved.
  const std::filesystem::path& PathName() const { return path_; }
  // The file name, or the model's document name before the first save.
  std::string Title() const;

  // The module address held by the document (m_nChassisAddress, m_nBoardNumber).
  virtual int ChassisAddress() const = 0;
  virtual int BoardNumber() const = 0;
  virtual void SetModuleAddress(int chassis_address, int board_number) = 0;

  // Send the whole document to the module / fill it from the module, in the fixed
  // order of the family; the first non-zero status ends the sequence and is returned.
  // Only a complete success sets the modified flag.
  virtual int ProgramModule() = 0;
  virtual int ReadModule() = 0;

 protected:
  Document() = default;

  // The driver calls of this document's module.
  ModuleCall Module() const { return {ChassisAddress(), BoardNumber(), Identity().module_type}; }

  virtual void SetNewValues() = 0;
  // A zero-length file: true opens it with the "New" values, false rejects it.
  virtual bool OpensEmptyFile() const { return false; }
  // Replaces the loaded values that the drivers cannot take.
  virtual std::vector<FieldCorrection> CorrectLoadedValues() = 0;

 private:
  std::size_t RecordSize();

  bool modified_ = false;
  std::filesystem::path path_;
};

}  // namespace qrv500::documents
