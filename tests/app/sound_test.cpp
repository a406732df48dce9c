#include "app/settings_store.h"
#include "app/sound.h"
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
    ASSERT_TRUE(WriteAll(GetUserDataDir() + "res/systemset.ini", "[Setting]\r\nsoundoff=0\r\n"));
    ASSERT_TRUE(server.setMute(true));
    ApplySoundSetting();
    EXPECT_EQ(server.muteState(), "yes");
    ASSERT_TRUE(server.setMute(false));

    ASSERT_TRUE(WriteSetting("Setting", "soundoff", "1"));
    ApplySoundSetting();
    EXPECT_EQ(server.muteState(), "yes");

    // An explicit unmute (saving with sound on, or confirming the uninstall) clears it.
    EXPECT_TRUE(SetSpeakerMute(false));
    EXPECT_EQ(server.muteState(), "no");
}

TEST(Sound, NoSoundServerMeansNoChangeAndNoError)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/kestrane/native");
    EXPECT_FALSE(SetSpeakerMute(true));
    ApplySoundSetting();
    qunsetenv("PULSE_SERVER");
}
