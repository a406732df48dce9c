/*
 * Mutes the default output when the stored soundoff setting is "1"; any other value, or none,
 * leaves it as it is.
 */
#include "core/sound.h"

#include "core/settings_store.h"
#include "os/pulse_mixer.h"

bool setSpeakerMute(bool mute)
{
    return setDefaultOutputMute(mute);
}

void applySoundSetting()
{
    if (readSetting(QStringLiteral("Setting"), QStringLiteral("soundoff"), QStringLiteral("0")) ==
        u"1")
        setSpeakerMute(true);
}
