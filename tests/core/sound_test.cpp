#include "core/settings_store.h"
#include "core/sound.h"
#include "private_sound_server.h"
#include "temp_home.h"

#include <gtest/gtest.h>

TEST(Sound, MuteFollowsTheSettingAndStaysAfterwards)
{
    TempHome home;
    PrivateSoundServer server;
    ASSERT_TRUE(server.ready());
    ASSERT_EQ(server.muteState(), "no");

    // soundoff other than "1" changes nothing, even when another program muted.
    ASSERT_TRUE(writeAll(getUserDataDir() + "res/systemset.ini", "[Setting]\r\nsoundoff=0\r\n"));
    ASSERT_TRUE(server.setMute(true));
    applySoundSetting();
    EXPECT_EQ(server.muteState(), "yes");
    ASSERT_TRUE(server.setMute(false));

    ASSERT_TRUE(writeSetting("Setting", "soundoff", "1"));
    applySoundSetting();
    EXPECT_EQ(server.muteState(), "yes");

    // An explicit unmute (saving with sound on, or confirming the uninstall) clears it.
    EXPECT_TRUE(setSpeakerMute(false));
    EXPECT_EQ(server.muteState(), "no");
}

TEST(Sound, NoSoundServerMeansNoChangeAndNoError)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/kestrane/native");
    EXPECT_FALSE(setSpeakerMute(true));
    applySoundSetting();
    qunsetenv("PULSE_SERVER");
}
