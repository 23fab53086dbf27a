#pragma once

#include <QString>

// Every test binary of the settings area runs with HOME, XDG_CONFIG_HOME and
// XDG_DATA_HOME pointing into a private temporary folder, set before any test
// (and before Qt caches its standard paths), so no test can touch the real
// user's settings or documents. The folder is removed when the binary ends.
namespace PrivateHome {
// Idempotent; the binary's test environment calls it before the first test.
void setUp();
QString path();
QString configFolder();
}
