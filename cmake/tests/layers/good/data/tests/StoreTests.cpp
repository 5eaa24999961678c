#include "data/Store.h"
#include "foundation/MessageBox.h"
#include "testing/Kit.h"
