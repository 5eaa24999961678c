#include "foundation/MessageBox.h"
