#pragma once
// The headless engine fixture under the names the engine's own tests use.

#include "tests/support/HeadlessEngine.h"

namespace service_test {

using Actor = testing_support::Actor;
using ServiceTest = testing_support::HeadlessEngineTest;

}  // namespace service_test
