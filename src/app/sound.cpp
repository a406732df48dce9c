/*
 * Mutes the default output when the stored "soundoff" setting is "1"; any other value leaves sound
 * unchanged.
 */
#include "app/sound.h"

#include "app/settings_store.h"
#include "os/pulse_mixer.h"

bool SetSpeakerMute(bool mute)
{
    return SetDefaultOutputMute(mute);
}

void ApplySoundSetting()
{
    if (ReadSetting(QStringLiteral("Setting"), QStringLiteral("soundoff"), QStringLiteral("0")) == u"1")
        SetSpeakerMute(true);
}
