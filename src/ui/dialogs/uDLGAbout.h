// The about box.
#pragma once

class QWidget;

void ShowAbout(QWidget *Owner);
