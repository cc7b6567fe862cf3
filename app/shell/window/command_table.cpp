/*
 * Holds the program's commands and the layout of its menus and toolbar as constant tables; no
 * widget is made here. A command's text, shortcuts, icon and needs stand in one row, and the menus
 * and the toolbar refer to it by its Command value alone, so a change to the row holds wherever
 * the command is placed. There are two sets of menus, a short one without the document commands
 * and a full one. The rows must follow the order of the enum, which is checked at compile time.
 */
#include "shell/window/command_table.h"

#include <QtGlobal>

namespace kelvo {

namespace {

using enum Command;
using enum Needs;

// A row reads: command, menu text, shortcuts, description, icon path, a flag, and what the command
// needs. The & marks the menu letter. The description is a sentence, a newline and a short name.
// The icon is nullptr where there is none, and the flag is true just for the three commands that
// show or hide a part of the window. For example, kFileClose has two shortcuts, Ctrl+W and
// Ctrl+F4, no icon, and needs kDocument. QT_TRANSLATE_NOOP only marks a text for the translators
// and leaves it in English, so whoever shows it must translate it in the context "Command".
constexpr std::array<CommandRow, kCommandCount> kCommandRows = {{
    {kFileNew, QT_TRANSLATE_NOOP("Command", "&New"), {"Ctrl+N"},
     QT_TRANSLATE_NOOP("Command", "Create a new document\nNew"),
     ":/icons/toolbar/file_new", false, kNothing},
    {kFileOpen, QT_TRANSLATE_NOOP("Command", "&Open..."), {"Ctrl+O"},
     QT_TRANSLATE_NOOP("Command", "Open an existing document\nOpen"),
     ":/icons/toolbar/file_open", false, kNothing},
    {kFileClose, QT_TRANSLATE_NOOP("Command", "&Close"), {"Ctrl+W", "Ctrl+F4"},
     QT_TRANSLATE_NOOP("Command", "Close the active document\nClose"), nullptr, false, kDocument},
    {kFileSave, QT_TRANSLATE_NOOP("Command", "&Save"), {"Ctrl+S"},
     QT_TRANSLATE_NOOP("Command", "Save the active document\nSave"),
     ":/icons/toolbar/file_save", false, kIdleDocument},
    {kFileSaveAs, QT_TRANSLATE_NOOP("Command", "Save &As..."), {"Ctrl+Shift+S"},
     QT_TRANSLATE_NOOP("Command", "Save the active document with a new name\nSave As"),
     nullptr, false, kIdleDocument},
    {kFilePrintSetup, QT_TRANSLATE_NOOP("Command", "P&rint Setup..."), {},
     QT_TRANSLATE_NOOP("Command", "Change the printer and printing options\nPrint Setup"),
     nullptr, false, kNothing},
    {kFilePrint, QT_TRANSLATE_NOOP("Command", "&Print..."), {"Ctrl+P"},
     QT_TRANSLATE_NOOP("Command", "Print the active document\nPrint"),
     ":/icons/toolbar/file_print", false, kIdleDocument},
    {kFilePrintPreview, QT_TRANSLATE_NOOP("Command", "Print Pre&view"), {},
     QT_TRANSLATE_NOOP("Command", "Display full pages\nPrint Preview"),
     nullptr, false, kIdleDocument},
    {kAppExit, QT_TRANSLATE_NOOP("Command", "E&xit"), {"Ctrl+Q"},
     QT_TRANSLATE_NOOP("Command", "Quit the application; prompts to save documents\nExit"),
     nullptr, false, kNothing},
    {kEditUndo, QT_TRANSLATE_NOOP("Command", "&Undo"), {"Ctrl+Z", "Alt+Backspace"},
     QT_TRANSLATE_NOOP("Command", "Undo the last action\nUndo"), nullptr, false, kDocument},
    {kEditCut, QT_TRANSLATE_NOOP("Command", "Cu&t"), {"Ctrl+X", "Shift+Del"},
     QT_TRANSLATE_NOOP("Command", "Cut the selection and put it on the Clipboard\nCut"),
     ":/icons/toolbar/edit_cut", false, kDocument},
    {kEditCopy, QT_TRANSLATE_NOOP("Command", "&Copy"), {"Ctrl+C", "Ctrl+Ins"},
     QT_TRANSLATE_NOOP("Command", "Copy the selection and put it on the Clipboard\nCopy"),
     ":/icons/toolbar/edit_copy", false, kDocument},
    {kEditPaste, QT_TRANSLATE_NOOP("Command", "&Paste"), {"Ctrl+V", "Shift+Ins"},
     QT_TRANSLATE_NOOP("Command", "Insert Clipboard contents\nPaste"),
     ":/icons/toolbar/edit_paste", false, kDocument},
    {kViewToolbar, QT_TRANSLATE_NOOP("Command", "&Toolbar"), {},
     QT_TRANSLATE_NOOP("Command", "Show or hide the toolbar\nToggle ToolBar"),
     nullptr, true, kNothing},
    {kViewStatusBar, QT_TRANSLATE_NOOP("Command", "&Status Bar"), {},
     QT_TRANSLATE_NOOP("Command", "Show or hide the status bar\nToggle StatusBar"),
     nullptr, true, kNothing},
    {kViewChassis, QT_TRANSLATE_NOOP("Command", "&Chassis"), {"Ctrl+Shift+C"},
     QT_TRANSLATE_NOOP("Command",
                       "Show or hide the chassis and the modules found in it\nToggle Chassis"),
     nullptr, true, kNothing},
    {kViewJournal, QT_TRANSLATE_NOOP("Command", "&Journal"), {"Ctrl+Shift+J"},
     QT_TRANSLATE_NOOP("Command",
                       "Show the journal's records of the active document's module or the chosen board\nJournal"),
     nullptr, false, kNothing},
    {kViewOptions, QT_TRANSLATE_NOOP("Command", "&Options..."), {},
     QT_TRANSLATE_NOOP("Command", "Change the program's options, such as its journal\nOptions"),
     nullptr, false, kNothing},
    {kGetParameters, QT_TRANSLATE_NOOP("Command", "&Parameters"), {"F2"},
     QT_TRANSLATE_NOOP("Command", "Read the module's settings into the form\nGet Parameters"),
     nullptr, false, kIdleDocumentAndChassis},
    {kSelectPort, QT_TRANSLATE_NOOP("Command", "&Select Port"), {},
     QT_TRANSLATE_NOOP("Command", "Serial Communication\nport selection"),
     nullptr, false, kIdleChassis},
    {kWindowNew, QT_TRANSLATE_NOOP("Command", "&New Window"), {},
     QT_TRANSLATE_NOOP("Command", "Open another window for the active document\nNew Window"),
     nullptr, false, kIdleDocument},
    {kWindowCascade, QT_TRANSLATE_NOOP("Command", "&Cascade"), {},
     QT_TRANSLATE_NOOP("Command", "Arrange windows so they overlap\nCascade Windows"),
     nullptr, false, kDocument},
    {kWindowTile, QT_TRANSLATE_NOOP("Command", "&Tile"), {},
     QT_TRANSLATE_NOOP("Command", "Arrange windows as non-overlapping tiles\nTile Windows"),
     nullptr, false, kDocument},
    {kWindowArrange, QT_TRANSLATE_NOOP("Command", "&Arrange Icons"), {},
     QT_TRANSLATE_NOOP("Command", "Arrange icons at the bottom of the window\nArrange Icons"),
     nullptr, false, kDocument},
    // F1 itself is Help's; the menu only shows it beside the topics it opens.
    {kHelpTopics, QT_TRANSLATE_NOOP("Command", "&Help Topics\tF1"), {},
     QT_TRANSLATE_NOOP("Command", "List Help topics\nHelp Topics"), nullptr, false, kNothing},
    {kAppAbout, QT_TRANSLATE_NOOP("Command", "&About Kelvo500..."), {},
     QT_TRANSLATE_NOOP("Command",
                       "Display program information, version number and copyright\nAbout"),
     ":/icons/toolbar/app_about", false, kNothing},
    {kHelp, QT_TRANSLATE_NOOP("Command", "Help"), {"F1"},
     QT_TRANSLATE_NOOP("Command", "Display help for current task or command\nHelp"),
     nullptr, false, kNothing},
    {kContextHelp, QT_TRANSLATE_NOOP("Command", "What's This?"), {"Shift+F1"},
     QT_TRANSLATE_NOOP("Command", "Display help for clicked on buttons, menus and windows\nHelp"),
     ":/icons/toolbar/context_help", false, kNothing},
    {kNextPane, QT_TRANSLATE_NOOP("Command", "Next Pane"), {"F6"},
     QT_TRANSLATE_NOOP("Command", "Switch to the next window pane\nNext Pane"),
     nullptr, false, kDocument},
    {kPreviousPane, QT_TRANSLATE_NOOP("Command", "Previous Pane"), {"Shift+F6"},
     QT_TRANSLATE_NOOP("Command", "Switch back to the previous window pane\nPrevious Pane"),
     nullptr, false, kDocument},
    {kProductionDiagnostics, QT_TRANSLATE_NOOP("Command", "Production Diagnostics"),
     {"Ctrl+Shift+Alt+J"},
     QT_TRANSLATE_NOOP("Command", "Production diagnostics\nProduction Diagnostics"),
     nullptr, false, kIdleChassis},
}};

// Returns a MenuItem like the separators and slots beside it, so that std::array can deduce one
// element type and the length from a mixed list.
constexpr MenuItem Item(Command command) { return {MenuSlot::kCommand, command}; }
constexpr MenuItem kSeparator{MenuSlot::kSeparator};

// Without a document there is nothing to close, save or print, so those commands are left out;
// Print Setup stays, since its row needs nothing.
constexpr std::array kMainFileItems = {Item(kFileNew),       Item(kFileOpen),
                                       kSeparator,           Item(kFilePrintSetup),
                                       kSeparator,           MenuItem{MenuSlot::kRecentFiles},
                                       kSeparator,           Item(kAppExit)};
// The menu letters must differ within one menu: Print takes P, so Print Preview uses V and Print
// Setup R, and Close has C, which leaves A for Save As.
constexpr std::array kDocumentFileItems = {
    Item(kFileNew),      Item(kFileOpen),         Item(kFileClose),
    Item(kFileSave),     Item(kFileSaveAs),       kSeparator,
    Item(kFilePrint),    Item(kFilePrintPreview), Item(kFilePrintSetup),
    kSeparator,          MenuItem{MenuSlot::kRecentFiles},
    kSeparator,          Item(kAppExit)};
constexpr std::array kEditItems = {Item(kEditUndo), kSeparator, Item(kEditCut), Item(kEditCopy),
                                   Item(kEditPaste)};
// Both sets of menus use this list, so its commands must work with no document open: all five rows
// need kNothing.
constexpr std::array kViewItems = {Item(kViewToolbar), Item(kViewStatusBar), Item(kViewChassis),
                                   kSeparator,        Item(kViewJournal),   Item(kViewOptions)};
// The menu consists of a single slot instead of commands, so its entries do not come from
// kCommandRows by way of this list.
constexpr std::array kSameItems = {MenuItem{MenuSlot::kSameCommands}};
constexpr std::array kGetItems = {Item(kGetParameters)};
constexpr std::array kCommunicationItems = {Item(kSelectPort)};
// The window list comes last, so that entries put in its place do not move the commands above it.
constexpr std::array kWindowItems = {Item(kWindowNew),     Item(kWindowCascade),
                                     Item(kWindowTile),    Item(kWindowArrange),
                                     kSeparator,           MenuItem{MenuSlot::kWindowList}};
constexpr std::array kHelpItems = {Item(kHelpTopics), kSeparator, Item(kAppAbout)};

// View, Communication and Help are the same arrays in both sets, so an edit to one of them shows
// in both; File alone has two versions.
constexpr std::array kMainMenus = {
    MenuRow{QT_TRANSLATE_NOOP("Command", "&File"), kMainFileItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&View"), kViewItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&Communication"), kCommunicationItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&Help"), kHelpItems},
};
// The letters F, E, V, S, G, C, W and H are all taken, so a further menu needs another one. Five
// commands appear in no menu: kHelp, kContextHelp, kNextPane, kPreviousPane and
// kProductionDiagnostics. They still have shortcuts in their rows, which must therefore be put
// into effect without relying on a menu to hold the command.
constexpr std::array kDocumentMenus = {
    MenuRow{QT_TRANSLATE_NOOP("Command", "&File"), kDocumentFileItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&Edit"), kEditItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&View"), kViewItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&Same"), kSameItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&Get"), kGetItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&Communication"), kCommunicationItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&Window"), kWindowItems},
    MenuRow{QT_TRANSLATE_NOOP("Command", "&Help"), kHelpItems},
};

// The nine commands here are exactly the nine rows that name an icon; a command added without an
// icon path in its row would have no picture to show.
constexpr std::array kToolbarItems = {Item(kFileNew),   Item(kFileOpen),    Item(kFileSave),
                                      kSeparator,       Item(kEditCut),     Item(kEditCopy),
                                      Item(kEditPaste), kSeparator,         Item(kFilePrint),
                                      kSeparator,       Item(kAppAbout),    Item(kContextHelp)};

// Checks that a row's position equals its command's value, so that a command can serve as the
// index of its row. With kFileNew at 0 and kFileOpen at 1, index 2 must hold kFileClose; were that
// row left out, kFileSave would move to index 2 while its value stayed 3, and the check would
// return false.
constexpr bool RowsInCommandOrder() {
  for (int i = 0; i < kCommandCount; ++i)
    if (static_cast<int>(kCommandRows[static_cast<std::size_t>(i)].command) != i) return false;
  return true;
}
// Stops the build when the enum or the table is reordered without the other, instead of letting a
// command pick up its neighbour's text and shortcuts.
static_assert(RowsInCommandOrder());

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and
// copies nothing. Because of the check above, a command's row is the element at the command's own
// value.
std::span<const CommandRow> CommandRows() { return kCommandRows; }

// The titles and items come back untranslated, as they stand in the tables, and in the order in
// which they are to appear.
std::span<const MenuRow> MainMenus() { return kMainMenus; }
std::span<const MenuRow> DocumentMenus() { return kDocumentMenus; }
std::span<const MenuItem> ToolbarItems() { return kToolbarItems; }

}  // namespace kelvo
