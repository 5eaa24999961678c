#include "data/tests/Fixture.h"
