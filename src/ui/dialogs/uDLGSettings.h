// The settings dialog.
#pragma once

#include "uSettings.h"

class QWidget;

// Fills the dialog from Options and shows it modally. On OK takes the values back into Options
// and writes the configuration file at once (WriteSettings; its error is raised after Options
// changed). Returns true on OK.
bool EditSettings(QWidget *Owner, TOptions &Options);
