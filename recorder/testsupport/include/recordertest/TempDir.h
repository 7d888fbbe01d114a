#pragma once
// The recorder tests' names for the shared temporary-folder helpers.
#include <testsupport/TempDir.h>

namespace recorder::test {
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;
} // namespace recorder::test
