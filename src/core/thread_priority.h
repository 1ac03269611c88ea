/*
 * Numbers thread priorities from `Idle` at 0 upwards; `Count` is 7.
 */
#pragma once

#include <cstdint>

enum class RThreadPriority : int32_t { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical, Count };
