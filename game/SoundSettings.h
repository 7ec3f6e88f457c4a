#pragma once
// The game's sound settings applied to the music module: muted while the effects are
// off; the background sound "default" playing while the music is on, freed while it is
// off (started or freed between an unmute and a mute when the effects are off).

class CVamuApp;
class ServiceObject;

inline constexpr const char* kBackgroundSound = "default";
inline constexpr int kBackgroundRepeats = 10000;

void ApplySoundSettings(ServiceObject& object, const CVamuApp& app);
