// The main window's commands, menus and toolbar as data: every command once, with its
// menu text, keys, status text and tooltip, and the menus that list them.
#pragma once

#include <QCoreApplication>

#include <array>
#include <span>

namespace kelvo {

enum class Command {
  kFileNew,
  kFileOpen,
  kFileClose,
  kFileSave,
  kFileSaveAs,
  kFilePrintSetup,
  kFilePrint,
  kFilePrintPreview,
  kAppExit,
  kEditUndo,
  kEditCut,
  kEditCopy,
  kEditPaste,
  kViewToolbar,
  kViewStatusBar,
  kViewChassis,
  kViewJournal,
  kViewOptions,
  kGetParameters,
  kSelectPort,
  kWindowNew,
  kWindowCascade,
  kWindowTile,
  kWindowArrange,
  kHelpTopics,
  kAppAbout,
  kHelp,
  kContextHelp,
  kNextPane,
  kPreviousPane,
  kProductionDiagnostics,
};
inline constexpr int kCommandCount = static_cast<int>(Command::kProductionDiagnostics) + 1;

// What a command needs before it can run.
enum class Needs {
  kNothing,
  kDocument,      // an active document
  kIdleDocument,  // an active document with no operation under way on it
  kIdleChassis,   // no operation under way: the command talks to the chassis
  kIdleDocumentAndChassis,
};

// The table's texts are marked for translation in this context: CommandText::tr(row.text).
class CommandText {
  Q_DECLARE_TR_FUNCTIONS(Command)
};

struct CommandRow {
  Command command;
  const char* text;                 // menu text with its mnemonic
  std::array<const char*, 2> keys;  // portable key sequences; nullptr for none
  const char* prompt;               // "status bar text\ntooltip"
  const char* icon;                 // toolbar image in the resources, less "-<size>.png"; nullptr for none
  bool checkable;
  Needs needs;
};

// Row i is command i.
std::span<const CommandRow> CommandRows();

enum class MenuSlot {
  kCommand,
  kSeparator,
  kRecentFiles,   // the recent-file list, in place
  kSameCommands,  // the active form's copy commands
  kWindowList,    // the open windows
};

struct MenuItem {
  MenuSlot slot;
  Command command = Command::kFileNew;  // for kCommand only
};

struct MenuRow {
  const char* title;  // translated as the commands' texts are
  std::span<const MenuItem> items;
};

// While no document is active.
std::span<const MenuRow> MainMenus();
// While a document is active.
std::span<const MenuRow> DocumentMenus();
// Toolbar buttons, left to right; kSeparator between groups.
std::span<const MenuItem> ToolbarItems();

}  // namespace kelvo
