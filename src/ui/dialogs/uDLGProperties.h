// The properties dialog with the notes editor and its preview.
#pragma once

#include "uRepository.h"

class QWidget;

// Runs the properties exchange: fills the dialog from Properties, shows it modally and, on OK,
// copies the nine texts and the notes back. Returns true on OK (the caller sets FModified).
bool EditRepositoryProperties(QWidget *Owner, TRepositoryProperties &Properties);
