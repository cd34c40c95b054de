// The game's sound layer: one sound manager with 100 slots (0 voice queue,
// 1 comms chatter, 2 comms, 3 and 4 the player's craft loops, 5 wind, 6 rain,
// 7-99 effects), the voice queue and the 3D placement of sounds relative to the
// camera. Free functions over global state, window thread only.
#pragma once
#include <cstdint>
#include <list>

#include "audio/snd_device.h"

struct dynamic;
struct player_ship;

#pragma pack(push, 1)
struct sound_slot {
    sndBuffer* sound = nullptr;  // not owned
    uint8_t loop = 0;
    dynamic* source = nullptr;
    int32_t state = 0;           // 0 idle, 1 playing
    char follow_up[32] = {};
    float volume = 0.0f;
    float pan = 0.0f;

    // False with a null buffer or when the sound does not start.
    bool Start(sndBuffer* buffer);
    bool Service();
    void Stop();
    void SetVolume(float value);
    void SetPan(float value);
};
#pragma pack(pop)

class SoundMgr {
public:
    static constexpr int kSlots = 100;

    SoundMgr();
    ~SoundMgr();
    SoundMgr(const SoundMgr&) = delete;
    SoundMgr& operator=(const SoundMgr&) = delete;

    sndBuffer* FindOrLoad(const char* file, bool is_3d);
    void PlayOnSlot(sound_slot* slot, const char* file, dynamic* source, bool is_3d, float min_distance,
                    float max_distance);
    sound_slot* FindFreeSlot();
    void Update();
    void Update3D(int index);

    sound_slot slots[kSlots];
    std::list<sndBuffer*> buffers;  // owned, newest first
};

struct voice_entry {
    voice_entry* next;
    const char* name;  // the caller's text, never copied
    int32_t expiry;    // game minute
};

extern SoundMgr* sound_manager;
extern int32_t sound_effects_on;
extern voice_entry* voice_queue_head;
extern int32_t craft_loop_cache[4];

void sound_init();
void sound_shutdown();
void sound_play(const char* file, const char* follow_up, dynamic* source, float pan, float volume, float loudness);
void sound_play_comms(dynamic* source, const char* file);
void voice_queue(const char* name, int32_t window);
void sound_wind(float volume);
void sound_rain(float volume);
void sound_npc_gun(dynamic* source);
void sound_npc_carrier_gun(dynamic* source);
void sound_npc_turret(dynamic* source);
void sound_fighter_gun(dynamic* source);
void sound_craft_loops(player_ship* craft);
void sound_listener_update();
void sound_forget_source(dynamic* object);
void sound_stop_all();
void sound_mute_all();
void sound_suspend();
void sound_resume();
