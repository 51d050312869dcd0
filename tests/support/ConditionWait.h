// How long a test waits for a condition: only a real fault reaches this limit, also on a busy
// two-core machine running the sanitized build; a test that passes never waits that long.
#pragma once

constexpr int ConditionWaitMs = 180000;
