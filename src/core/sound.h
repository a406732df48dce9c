#pragma once

// Mutes or unmutes the default sound output system-wide; it stays so after
// the launcher ends. False when there is no sound server or output.
bool setSpeakerMute(bool mute);

// Mutes the output exactly when [Setting] soundoff is "1".
void applySoundSetting();
