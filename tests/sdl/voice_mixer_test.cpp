#include "platform/engine/sdl/voice_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorra::engine {
namespace {

// The left side of each mixed frame; the test that sums checks that both sides agree.
std::vector<int16_t> Mixed(VoiceMixer& mixer, size_t frames) {
    std::vector<int16_t> out(frames * 2, 12345);  // what the device left there must go
    mixer.Mix(out.data(), frames);
    std::vector<int16_t> left;
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
        left.push_back(out[2 * i]);
    }
    return left;
}

TEST(VoiceMixerTest, SumsChannelsAtTheirVolumesOnBothSidesAndClipsAtFullScale) {
    const std::vector<int16_t> loud(4, 30000);
    const std::vector<int16_t> quiet{1000, -1000};
    VoiceMixer mixer;
    mixer.SetMasterVolume(VoiceMixer::MAX_VOLUME / 2);
    ASSERT_EQ(mixer.Play(quiet, VoiceMixer::MAX_VOLUME, false), 0);
    ASSERT_EQ(mixer.Play(loud, VoiceMixer::MAX_VOLUME, false), 1);
    ASSERT_EQ(mixer.Play(loud, VoiceMixer::MAX_VOLUME, false), 2);
    // 500 + 15000 + 15000 and -500 + 15000 + 15000, then both loud ones alone.
    EXPECT_EQ(Mixed(mixer, 4), (std::vector<int16_t>{30500, 29500, 30000, 30000}));
    mixer.SetMasterVolume(VoiceMixer::MAX_VOLUME);
    ASSERT_GE(mixer.Play(loud, VoiceMixer::MAX_VOLUME, false), 0);
    ASSERT_GE(mixer.Play(loud, VoiceMixer::MAX_VOLUME / 4, false), 0);
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{32767}));
    const std::vector<int16_t> low(1, -30000);
    mixer.Halt(-1);
    mixer.Play(low, VoiceMixer::MAX_VOLUME, false);
    mixer.Play(low, VoiceMixer::MAX_VOLUME, false);
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{-32768}));
}

TEST(VoiceMixerTest, AChannelEndsOrLoopsAcrossBuffers) {
    const std::vector<int16_t> clip{1, 2, 3};
    VoiceMixer mixer;
    const int once = mixer.Play(clip, VoiceMixer::MAX_VOLUME, false);
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<int16_t>{1, 2}));
    EXPECT_TRUE(mixer.Playing(once));
    EXPECT_EQ(Mixed(mixer, 3), (std::vector<int16_t>{3, 0, 0}));
    EXPECT_FALSE(mixer.Playing(once));
    EXPECT_FALSE(mixer.Playing(-1));

    const int looped = mixer.Play(clip, VoiceMixer::MAX_VOLUME, true);
    EXPECT_EQ(Mixed(mixer, 4), (std::vector<int16_t>{1, 2, 3, 1}));
    EXPECT_EQ(Mixed(mixer, 7), (std::vector<int16_t>{2, 3, 1, 2, 3, 1, 2}));
    EXPECT_TRUE(mixer.Playing(looped));
    mixer.Halt(looped);
    EXPECT_FALSE(mixer.Playing(-1));
    EXPECT_EQ(Mixed(mixer, 1), (std::vector<int16_t>{0}));
}

TEST(VoiceMixerTest, DropsASoundWhenEveryChannelIsBusyOrItIsEmpty) {
    const std::vector<int16_t> clip(4, 100);
    VoiceMixer mixer;
    EXPECT_EQ(mixer.Play({}, VoiceMixer::MAX_VOLUME, false), -1);
    for (int channel = 0; channel < VoiceMixer::CHANNELS; ++channel) {
        ASSERT_EQ(mixer.Play(clip, VoiceMixer::MAX_VOLUME, true), channel);
    }
    EXPECT_EQ(mixer.Play(clip, VoiceMixer::MAX_VOLUME, false), -1);
    mixer.Halt(5);
    EXPECT_FALSE(mixer.Playing(5));
    EXPECT_EQ(mixer.Play(clip, VoiceMixer::MAX_VOLUME, false), 5);
}

}  // namespace
}  // namespace vorra::engine
