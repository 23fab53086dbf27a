#pragma once

class QLocale;

// The two interface languages, as QLocale::Language values: the settings
// file, the entry loop and the main window pass them around as plain ints.
namespace InterfaceLanguage {

constexpr int English = 31;
constexpr int Portuguese = 91;

// The language the desktop shows its menus in (LANGUAGE / LC_MESSAGES on
// Unix), which may differ from the one it formats numbers in.
QLocale systemInterfaceLocale();

// Portuguese for any Portuguese locale (pt_PT, pt_BR, ...), English otherwise.
int forLocale(const QLocale& locale);

// The language to start in: the user's stored choice when there is one
// (31 or 91), else the system's.
int atStart(int stored, const QLocale& system);

} // namespace InterfaceLanguage
