#pragma once

#include <QString>

// The process entry: one complete application instance (application object,
// translator, style, main window) per interface language, built again in the
// other language when the window asks for a restart. Returns the exit status.
int runApplicationLoop(int& argc, char** argv);

// Registers the bundle of translation catalogues (runApplicationLoop does it).
void registerTranslations();

// The resource name of the translation catalogue for a language
// (31 English; anything else Portuguese).
QString catalogueFor(int language);

// Sets the application style: "Cleanlooks" where the platform has it, else
// "Fusion". Returns the name of the style set.
QString applyApplicationStyle();
