#pragma once

/// The host's tempo counts quarter notes per minute.
inline constexpr double kSecondsPerMinute = 60.0;
