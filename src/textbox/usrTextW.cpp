#include "textbox/usrTextW.h"
