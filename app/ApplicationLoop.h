#pragma once

#include "AppSettings.h"
#include "InterfaceLanguage.h"

#include <QString>
#include <functional>

class MainWindow;

// Where the loop keeps its settings, and a hook through which a test drives
// each window the loop builds. The program uses the defaults.
struct ApplicationLoopOptions {
    AppSettings::Locations locations = AppSettings::standardLocations();
    // Called once per pass, right after the window is shown and before its
    // event loop runs.
    std::function<void(MainWindow&)> windowShown;
};

// The process entry: one complete application instance (application object,
// translator, style, main window) per interface language, built again in the
// other language when the window asks for a restart. The first pass takes the
// language stored in the settings file, or the system's when none was chosen.
// Returns the exit status.
int runApplicationLoop(int& argc, char** argv, const ApplicationLoopOptions& options = ApplicationLoopOptions());

// Registers the bundle of translation catalogues (runApplicationLoop does it).
void registerTranslations();

// The resource name of the translation catalogue for a language (a value
// outside the two counts as Portuguese).
QString catalogueFor(InterfaceLanguage::Language language);

// Sets the application style: "Cleanlooks" where the platform has it, else
// "Fusion". Returns the name of the style set.
QString applyApplicationStyle();
