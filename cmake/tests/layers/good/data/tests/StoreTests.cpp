#include "data/Store.h"
#include "foundation/MessageBox.h"
#include "platform/testing/Kit.h"
