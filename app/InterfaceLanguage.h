#pragma once

class QLocale;

namespace InterfaceLanguage {

// The two interface languages. Their numbers are QLocale::Language values,
// which the settings file stores.
enum Language : int {
    English = 31,
    Portuguese = 91,
};

// The language the desktop shows its menus in (LANGUAGE / LC_MESSAGES on
// Unix), which may differ from the one it formats numbers in.
QLocale systemInterfaceLocale();

// Portuguese for any Portuguese locale (pt_PT, pt_BR, ...), English otherwise.
Language forLocale(const QLocale& locale);

// The language to start in: the user's stored choice when there is one
// (31 or 91), else the system's.
Language atStart(int stored, const QLocale& system);

} // namespace InterfaceLanguage
