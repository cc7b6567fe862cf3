// The program's names: the settings key, the main window's title and the About box's version.
#pragma once

namespace kelvo {

// The settings live under organisation / application: on Linux in
// ~/.config/Quillfern Technologies/Kelvora QRV-500.conf.
inline constexpr char kOrganizationName[] = "Quillfern Technologies";
inline constexpr char kApplicationName[] = "Kelvora QRV-500";
inline constexpr char kMainWindowTitle[] = "Kelvora QRV-500";
// The About box's text keeps this; --version gives the project's version.
inline constexpr char kAboutVersion[] = "1.07";
// The desktop entry's base name (kelvo500.desktop).
inline constexpr char kDesktopFileName[] = "kelvo500";

// Sets the names above on the application, before the first use of the settings.
void SetApplicationIdentity();

}  // namespace kelvo
