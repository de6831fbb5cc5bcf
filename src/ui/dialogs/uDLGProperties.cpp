#include "uDLGProperties.h"

bool EditRepositoryProperties(QWidget *Owner, TRepositoryProperties &Properties) {
    (void)Owner;
    (void)Properties;
    return false;
}
