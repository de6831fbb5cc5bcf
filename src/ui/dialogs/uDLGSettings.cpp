#include "uDLGSettings.h"

bool EditSettings(QWidget *Owner, TOptions &Options) {
    (void)Owner;
    (void)Options;
    return false;
}
