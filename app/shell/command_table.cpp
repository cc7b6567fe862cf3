/*
 * Holds the constant tables that describe the commands, the two sets of menus and the toolbar. A
 * command's texts, keys, icon and needs stand once, in its row, and menus and toolbar refer to it
 * by its enumerator. Nothing here carries a command out: the functions at the end hand out views
 * of the tables, which stay valid as long as the program runs.
 */
#include "shell/command_table.h"

namespace kelvo {

namespace {

using enum Command;
using enum Needs;

// A row's position is its command's number, so a new row must go where its enumerator stands in
// Command. After the command come its menu text, its keys, two descriptions parted by a line
// break, and its icon or nullptr. The flag that follows is true only for the two commands that
// show or hide a bar, and the last field says what the command needs.
constexpr std::array<CommandRow, kCommandCount> kCommandRows = {{
    {kFileNew, "&New", {"Ctrl+N"}, "Create a new document\nNew", ":/icons/toolbar/file_new", false,
     kNothing},
    {kFileOpen, "&Open...", {"Ctrl+O"}, "Open an existing document\nOpen",
     ":/icons/toolbar/file_open", false, kNothing},
    {kFileClose, "&Close", {"Ctrl+W", "Ctrl+F4"}, "Close the active document\nClose", nullptr, false, kDocument},
    {kFileSave, "&Save", {"Ctrl+S"}, "Save the active document\nSave", ":/icons/toolbar/file_save",
     false, kIdleDocument},
    {kFileSaveAs, "Save &As...", {"Ctrl+Shift+S"}, "Save the active document with a new name\nSave As",
     nullptr, false, kIdleDocument},
    {kFilePrintSetup, "P&rint Setup...", {}, "Change the printer and printing options\nPrint Setup",
     nullptr, false, kNothing},
    {kFilePrint, "&Print...", {"Ctrl+P"}, "Print the active document\nPrint",
     ":/icons/toolbar/file_print", false, kIdleDocument},
    {kFilePrintPreview, "Print Pre&view", {}, "Display full pages\nPrint Preview", nullptr, false,
     kIdleDocument},
    {kAppExit, "E&xit", {"Ctrl+Q"}, "Quit the application; prompts to save documents\nExit", nullptr,
     false, kNothing},
    {kEditUndo, "&Undo", {"Ctrl+Z", "Alt+Backspace"}, "Undo the last action\nUndo", nullptr, false,
     kDocument},
    {kEditCut, "Cu&t", {"Ctrl+X", "Shift+Del"}, "Cut the selection and put it on the Clipboard\nCut",
     ":/icons/toolbar/edit_cut", false, kDocument},
    {kEditCopy, "&Copy", {"Ctrl+C", "Ctrl+Ins"},
     "Copy the selection and put it on the Clipboard\nCopy", ":/icons/toolbar/edit_copy", false,
     kDocument},
    {kEditPaste, "&Paste", {"Ctrl+V", "Shift+Ins"}, "Insert Clipboard contents\nPaste",
     ":/icons/toolbar/edit_paste", false, kDocument},
    {kViewToolbar, "&Toolbar", {}, "Show or hide the toolbar\nToggle ToolBar", nullptr, true,
     kNothing},
    {kViewStatusBar, "&Status Bar", {}, "Show or hide the status bar\nToggle StatusBar", nullptr,
     true, kNothing},
    {kGetParameters, "&Parameters", {"F2"}, "Read the module's settings into the form\nGet Parameters",
     nullptr, false, kIdleDocumentAndChassis},
    {kSelectPort, "&Select Port", {}, "Serial Communication\nport selection", nullptr, false,
     kIdleChassis},
    {kWindowNew, "&New Window", {}, "Open another window for the active document\nNew Window",
     nullptr, false, kIdleDocument},
    {kWindowCascade, "&Cascade", {}, "Arrange windows so they overlap\nCascade Windows", nullptr,
     false, kDocument},
    {kWindowTile, "&Tile", {}, "Arrange windows as non-overlapping tiles\nTile Windows", nullptr,
     false, kDocument},
    {kWindowArrange, "&Arrange Icons", {}, "Arrange icons at the bottom of the window\nArrange Icons",
     nullptr, false, kDocument},
    // F1 itself is Help's; the menu only shows it beside the topics it opens.
    {kHelpTopics, "&Help Topics\tF1", {}, "List Help topics\nHelp Topics", nullptr, false, kNothing},
    {kAppAbout, "&About Kelvo500...", {},
     "Display program information, version number and copyright\nAbout",
     ":/icons/toolbar/app_about", false, kNothing},
    {kHelp, "Help", {"F1"}, "Display help for current task or command\nHelp", nullptr, false,
     kNothing},
    {kContextHelp, "What's This?", {"Shift+F1"},
     "Display help for clicked on buttons, menus and windows\nHelp", ":/icons/toolbar/context_help",
     false, kNothing},
    {kNextPane, "Next Pane", {"F6"}, "Switch to the next window pane\nNext Pane", nullptr, false,
     kDocument},
    {kPreviousPane, "Previous Pane", {"Shift+F6"},
     "Switch back to the previous window pane\nPrevious Pane", nullptr, false, kDocument},
    {kProductionDiagnostics, "Production Diagnostics", {"Ctrl+Shift+Alt+J"},
     "Production diagnostics\nProduction Diagnostics", nullptr, false, kIdleChassis},
}};

// Wraps a command for the lists below, which therefore repeat none of its texts or keys.
constexpr MenuItem Item(Command command) { return {MenuSlot::kCommand, command}; }
// One constant serves every list. It names no command, so code that walks a list has to look at
// the slot kind before the command.
constexpr MenuItem kSeparator{MenuSlot::kSeparator};

// Every command here is marked kNothing in its row, so none has to wait for a document. Close, the
// two saves, Print and Print Preview come only in the longer list below.
constexpr std::array kMainFileItems = {Item(kFileNew),       Item(kFileOpen),
                                       kSeparator,           Item(kFilePrintSetup),
                                       kSeparator,           MenuItem{MenuSlot::kRecentFiles},
                                       kSeparator,           Item(kAppExit)};
// Print Setup joins the other print commands here, while the recent files and Exit keep the end of
// the menu, as in the main list.
constexpr std::array kDocumentFileItems = {
    Item(kFileNew),      Item(kFileOpen),         Item(kFileClose),
    Item(kFileSave),     Item(kFileSaveAs),       kSeparator,
    Item(kFilePrint),    Item(kFilePrintPreview), Item(kFilePrintSetup),
    kSeparator,          MenuItem{MenuSlot::kRecentFiles},
    kSeparator,          Item(kAppExit)};
constexpr std::array kEditItems = {Item(kEditUndo), kSeparator, Item(kEditCut), Item(kEditCopy),
                                   Item(kEditPaste)};
// Both commands are marked kNothing, which suits a list that the two menu sets share.
constexpr std::array kViewItems = {Item(kViewToolbar), Item(kViewStatusBar)};
// A single placeholder, because the entries depend on the form: the strain gage form, for one,
// supplies only Gain through SameCommands.
constexpr std::array kSameItems = {MenuItem{MenuSlot::kSameCommands}};
constexpr std::array kGetItems = {Item(kGetParameters)};
constexpr std::array kCommunicationItems = {Item(kSelectPort)};
// Like kRecentFiles, kWindowList marks a place whose entries are known only at run time.
constexpr std::array kWindowItems = {Item(kWindowNew),     Item(kWindowCascade),
                                     Item(kWindowTile),    Item(kWindowArrange),
                                     kSeparator,           MenuItem{MenuSlot::kWindowList}};
constexpr std::array kHelpItems = {Item(kHelpTopics), kSeparator, Item(kAppAbout)};

// The rows refer to the item lists and do not hold them, so the lists have to be constants that
// outlive every use. A change to kViewItems, kCommunicationItems or kHelpItems shows in both menu
// sets.
constexpr std::array kMainMenus = {
    MenuRow{"&File", kMainFileItems},
    MenuRow{"&View", kViewItems},
    MenuRow{"&Communication", kCommunicationItems},
    MenuRow{"&Help", kHelpItems},
};
// Adds Edit, Same, Get and Window to the main set and takes the longer File list. kHelp,
// kContextHelp, the two pane commands and kProductionDiagnostics are in neither set; their rows
// give them keys instead.
constexpr std::array kDocumentMenus = {
    MenuRow{"&File", kDocumentFileItems},
    MenuRow{"&Edit", kEditItems},
    MenuRow{"&View", kViewItems},
    MenuRow{"&Same", kSameItems},
    MenuRow{"&Get", kGetItems},
    MenuRow{"&Communication", kCommunicationItems},
    MenuRow{"&Window", kWindowItems},
    MenuRow{"&Help", kHelpItems},
};

// Every command listed here has an icon in its row, and a command added to the toolbar needs one
// too. kContextHelp is here although no menu has it.
constexpr std::array kToolbarItems = {Item(kFileNew),   Item(kFileOpen),    Item(kFileSave),
                                      kSeparator,       Item(kEditCut),     Item(kEditCopy),
                                      Item(kEditPaste), kSeparator,         Item(kFilePrint),
                                      kSeparator,       Item(kAppAbout),    Item(kContextHelp)};

// Compares each row's command with its position at compile time. Without the row of kFileClose,
// position 2 would hold kFileSave, whose number is 3, and the build would stop at the assertion
// below.
constexpr bool RowsInCommandOrder() {
  for (int i = 0; i < kCommandCount; ++i)
    if (static_cast<int>(kCommandRows[static_cast<std::size_t>(i)].command) != i) return false;
  return true;
}
static_assert(RowsInCommandOrder());

}  // namespace

// Thanks to the checked order, a caller can index the span with a command's number and needs no
// search.
std::span<const CommandRow> CommandRows() { return kCommandRows; }

std::span<const MenuRow> MainMenus() { return kMainMenus; }
std::span<const MenuRow> DocumentMenus() { return kDocumentMenus; }
std::span<const MenuItem> ToolbarItems() { return kToolbarItems; }

}  // namespace kelvo
