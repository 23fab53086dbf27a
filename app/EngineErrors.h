#pragma once

#include <QString>

// The text the window shows for an engine error code, in the window's
// translation context. Empty for 0 and for any code without a message, which
// the window then does not report at all.
QString engineErrorText(int code);
