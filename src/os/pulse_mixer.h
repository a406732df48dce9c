#pragma once

#include <optional>

// The mute switch of the default output (PulseAudio, or PipeWire's pulse
// server). Both calls connect, act and disconnect within a bounded time.
// False or empty when there is no sound server or no default output.
bool setDefaultOutputMute(bool mute);
std::optional<bool> defaultOutputMute();

// True when a sound server accepts a connection within the bounded time.
bool soundServerAnswers();
