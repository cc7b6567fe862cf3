// The program's names: the settings key, the main window's title and the About box's
// version; and its icon.
#pragma once

namespace kelvo {

// The settings' organisation and application names are the documents' (window_settings.h),
// which the command-line tool reads the settings by.
inline constexpr char kMainWindowTitle[] = "Kelvora QRV-500";
// The About box's text keeps this; --version gives the project's version.
inline constexpr char kAboutVersion[] = "1.07";
// The desktop entry's base name (kelvo500.desktop).
inline constexpr char kDesktopFileName[] = "kelvo500";

// Sets the names above on the application, before the first use of the settings.
void SetApplicationIdentity();

// The icon of every window of the program, its files read when a window first draws it.
// Set once the first window is shown: the window system takes every size of the icon
// from a window as it is shown, and the first window need not wait for their reading.
void SetApplicationIcon();

}  // namespace kelvo
