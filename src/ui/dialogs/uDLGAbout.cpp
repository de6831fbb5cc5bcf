#include "uDLGAbout.h"

void ShowAbout(QWidget *Owner) { (void)Owner; }
