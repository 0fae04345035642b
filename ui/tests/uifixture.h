#pragma once
// Moved to testsupport/ for every folder's tests.
#include "testsupport/uifixture.h"
