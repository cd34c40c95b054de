// Writers of sound and video fixtures: PCM WAV files, Ogg Vorbis files
// (libvorbisenc; programs that use it link "vorbisenc") and short video clips
// encoded with libavcodec.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// A RIFF WAVE file of 16-bit samples (interleaved when stereo).
std::string wav_bytes(int channels, int rate, const std::vector<int16_t>& samples);
// A sine tone of the given length at 440 Hz.
std::string wav_tone(double seconds, int rate = 22050, int channels = 1, int16_t amplitude = 12000);

// An Ogg Vorbis file holding a tone of the given length (parent folders are
// made); false on failure.
bool write_ogg_tone(const std::filesystem::path& path, double seconds, int rate = 22050, int channels = 1);

// A video clip of solid frames: the first third red, then green, then blue.
// The container follows the extension (".wmv" is ASF); codec by name ("wmv2",
// "mjpeg", ...). False when the encoder or the file fails.
bool write_video_clip(const std::filesystem::path& path, const char* codec, int frames, int fps, int width = 160,
                      int height = 120);

}  // namespace test_support
