// Background music: every "*.ogg" of the music folder played as a stream,
// one after another in a random order drawn when the sound manager is made,
// always starting with "TRIAL BY FIRE.OGG".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class sndBuffer;

extern int32_t music_on;
extern std::vector<std::string> music_files;
extern std::vector<int32_t> music_order;
extern int32_t music_position;
extern sndBuffer* music_stream;

void music_start();
// 1 when there is nothing to play, else 0.
int music_update();
void music_play();
void music_stop();
void music_next();
void music_previous();
// 1 when there is no stream or music is off, else 0.
int music_mute();
int music_restore_volume();
