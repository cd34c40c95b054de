/*
 * Plays the game's sounds on a fixed set of slots, using buffers the sound manager loads once per
 * file name and keeps. Callers start sounds or report the craft's condition; sound_listener_update
 * then does the regular work of starting queued voices, chaining clips and placing sounds around
 * the camera. sound_init has to come first, and most entry points do nothing unless the manager
 * exists and sound_effects_on is set. Slots refer to their source objects by plain pointer, so
 * sound_forget_source must be called when an object leaves play.
 */
#include "audio/game_sound.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "audio/music.h"
#include "audio/seams.h"
#include "platform/paths.h"
#include "shell/fatal_error.h"
#include "shell/run_mode.h"

SoundMgr* sound_manager = nullptr;
int32_t sound_effects_on = 0;
voice_entry* voice_queue_head = nullptr;
// Engine state, thrust loop kind, craft index and surface flag that sound_craft_loops last acted
// on. The value -1 matches no engine, kind or surface state, so it forces the loops to be set up
// again.
int32_t craft_loop_cache[4] = {-1, -1, -1, -1};

namespace {

enum { kCacheEngine, kCacheLoop, kCacheCraft, kCacheSurface };

constexpr int kSlotVoice = 0;
constexpr int kSlotChatter = 1;
constexpr int kSlotComms = 2;
constexpr int kSlotEngine = 3;
constexpr int kSlotThrust = 4;
constexpr int kSlotWind = 5;
constexpr int kSlotRain = 6;
// The slots below this one have fixed uses; FindFreeSlot hands out the rest.
constexpr int kFirstEffectSlot = 7;

constexpr float kVoiceVolume = 0.955f;
constexpr float kChatterVolume = 0.755f;
constexpr float kNear = 1000.0f;
constexpr float kFar = 10000.0f;
constexpr int kChatterView = 31;

const char* const kChatter[10] = {
    "comms_chatter0.wav", "comms_chatter1.wav", "comms_chatter2.wav", "comms_chatter3.wav", "comms_chatter4.wav",
    "comms_chatter5.wav", "comms_chatter6.wav", "comms_chatter7.wav", "comms_chatter8.wav", "comms_chatter9.wav"};

// Set by sound_listener_update before it calls Update, because Update3D subtracts it from the
// velocity of each source.
kvVector listener_velocity;

void copy_name(char (&dst)[32], const char* src) {
    // Names are cut to 31 characters; strncpy alone would leave a longer one without its end mark.
    std::strncpy(dst, src ? src : "", sizeof dst - 1);
    dst[sizeof dst - 1] = '\0';
}

bool active() { return sound_effects_on && sound_manager; }

player_ship* current_craft() { return audio_seams.player_craft ? audio_seams.player_craft() : nullptr; }

bool craft_is_carrier(player_ship* craft) {
    return craft && audio_seams.craft_is_carrier && audio_seams.craft_is_carrier(craft);
}

void free_voice_queue() {
    while (voice_queue_head) {
        voice_entry* next = voice_queue_head->next;
        delete voice_queue_head;
        voice_queue_head = next;
    }
}

void forget_craft_loops() {
    for (int32_t& value : craft_loop_cache) value = -1;
}

}  // namespace

// Starts the buffer with the loop flag, volume and pan already stored in the slot, so callers set
// those first. With no buffer, or when Play reports an error, the slot holds no sound and counts
// as free.
bool sound_slot::Start(sndBuffer* buffer) {
    sound = buffer;
    if (!buffer) return false;
    if (buffer->Play(loop != 0) != 0) {
        state = 0;
        sound = nullptr;
        return false;
    }
    buffer->SetVolume(volume);
    buffer->SetPan(pan);
    state = 1;
    return true;
}

// True while the slot is in use. This is more than a query: when a clip has ended, the call starts
// the follow-up, so a slot that is not serviced does not chain.
bool sound_slot::Service() {
    if (!sound) return false;
    if (sound->IsPlaying()) return true;
    if (follow_up[0] == '\0') {
        state = 0;
        return false;
    }
    sndBuffer* next = sound_manager ? sound_manager->FindOrLoad(follow_up, false) : nullptr;
    // Cleared after the lookup has read it and before the start, so that the follow-up plays once
    // and not in a circle.
    follow_up[0] = '\0';
    Start(next);
    return true;
}

void sound_slot::Stop() {
    state = 0;
    if (sound) sound->Stop();
}

void sound_slot::SetVolume(float value) {
    volume = value;
    // An idle slot just remembers the value; Start passes it to the buffer.
    if (state == 1 && sound) sound->SetVolume(value);
}

void sound_slot::SetPan(float value) {
    pan = value;
    if (state == 1 && sound) sound->SetPan(value);
}

SoundMgr::SoundMgr() {
    if (!sound_device) sound_device = new sndDevice();
    sound_device->SetDopplerScale(0.01f);
    music_start();
}

SoundMgr::~SoundMgr() {
    sound_effects_on = 0;
    // The slots point to buffers the manager owns, so they are stopped before the buffers are
    // deleted and lose their pointers afterwards.
    for (sound_slot& slot : slots) slot.Stop();
    for (sndBuffer* buffer : buffers) delete buffer;
    buffers.clear();
    for (sound_slot& slot : slots) slot.sound = nullptr;
}

// Returns the cached buffer of that name, ignoring case, or loads it. The first load decides
// whether the buffer is a 3D one; later calls get the same buffer whatever they ask for. The
// manager owns it, so callers must not delete it.
sndBuffer* SoundMgr::FindOrLoad(const char* file, bool is_3d) {
    if (!file || !sound_device) return nullptr;
    char key[32];
    copy_name(key, file);
    for (sndBuffer* buffer : buffers)
        if (platform::iequals(buffer->name, key)) return buffer;
    sndBuffer* buffer = sound_device->LoadSound(file, is_3d ? sndDevice::kSound3D : 0);
    if (!buffer) return nullptr;
    if (is_3d) {
        buffer->SetMinDistance(kNear);
        buffer->SetMaxDistance(kFar);
    }
    buffers.push_front(buffer);
    return buffer;
}

void SoundMgr::PlayOnSlot(sound_slot* slot, const char* file, dynamic* source, bool is_3d, float min_distance,
                          float max_distance) {
    if (!slot || !file) return;
    sndBuffer* buffer = FindOrLoad(file, is_3d);
    slot->source = source;
    // The distances are set on the shared buffer, and just for sounds with a source; others leave
    // the buffer's values as they are.
    if (source && buffer) {
        buffer->SetMinDistance(min_distance);
        buffer->SetMaxDistance(max_distance);
    }
    slot->Start(buffer);
}

// Null when all effect slots are busy, in which case sound_play drops the new sound. A slot whose
// follow-up starts during this test counts as busy.
sound_slot* SoundMgr::FindFreeSlot() {
    for (int i = kFirstEffectSlot; i < kSlots; ++i)
        if (!slots[i].Service()) return &slots[i];
    return nullptr;
}

void SoundMgr::Update() {
    // Voice queue: at most one entry starts per frame, in call order.
    sound_slot& voice = slots[kSlotVoice];
    if (!voice.Service()) {
        int32_t minute = audio_game_minute();
        while (voice_queue_head) {
            voice_entry* entry = voice_queue_head;
            // An entry still plays in its expiry minute: queued at minute 100 with a window of 2
            // it may start up to 102 and is dropped at 103.
            if (entry->expiry < minute) {
                voice_queue_head = entry->next;
                delete entry;
                continue;
            }
            voice.SetVolume(kVoiceVolume);
            PlayOnSlot(&voice, entry->name, nullptr, false, kNear, kFar);
            // The entry leaves the queue only once its sound has started. One that fails stays at
            // the head and is tried again on later updates until it expires.
            if (voice.Service()) {
                voice_queue_head = entry->next;
                delete entry;
            }
            break;
        }
    }

    // Comms chatter runs on clip after clip while the player sits in the
    // carrier or a fighter; otherwise the clip that plays fades out alone.
    sound_slot& chatter = slots[kSlotChatter];
    chatter.source = nullptr;
    player_ship* craft = current_craft();
    bool crewed = craft && ((audio_seams.craft_is_carrier && audio_seams.craft_is_carrier(craft)) ||
                            (audio_seams.craft_is_fighter && audio_seams.craft_is_fighter(craft)));
    int view = audio_seams.view_slot ? audio_seams.view_slot() : 0;
    if (crewed && view != kChatterView && audio_config_bool("CommsChatter", true)) {
        // Set on every update, which also brings back a clip that was silenced by the branch
        // below.
        chatter.SetVolume(kChatterVolume);
        if (!chatter.Service()) PlayOnSlot(&chatter, kChatter[audio_rand() % 10], nullptr, false, kNear, kFar);
        // The next clip is picked while the current one runs, so that Service can chain it as soon
        // as this one ends.
        if (chatter.follow_up[0] == '\0') copy_name(chatter.follow_up, kChatter[audio_rand() % 10]);
    } else if (chatter.Service()) {
        // Without a follow-up the silenced clip is the last one, and the slot becomes free when it
        // ends.
        chatter.follow_up[0] = '\0';
        chatter.SetVolume(0.0f);
    }

    // The voice, chatter and comms slots are left out and so are not placed by Update3D.
    for (int i = kSlotEngine; i < kSlots; ++i)
        if (slots[i].Service()) Update3D(i);
}

void SoundMgr::Update3D(int index) {
    sound_slot& slot = slots[index];
    // Zero is the listener's own place, so a sound without a source or a model is heard at the
    // camera.
    kvVector position(0.0f, 0.0f, 0.0f);
    kvVector velocity(0.0f, 0.0f, 0.0f);
    dynamic* source = slot.source;
    if (source && audio_seams.has_model && audio_seams.has_model(source)) {
        bool external = audio_seams.external_camera && audio_seams.external_camera();
        if (index >= kSlotEngine && index <= kSlotRain && !external) {
            // Cockpit views: the craft's own sounds come from the hull side the view faces.
            float h = audio_seams.model_half_height ? audio_seams.model_half_height(source) : 0.0f;
            // Puts the source half a model height behind or beside the listener. With a half
            // height of 20, view 1 gives z = -20, or -10 when the player sits in the carrier. The
            // velocity stays zero, so the player's own craft causes no Doppler shift.
            switch (audio_seams.view_slot ? audio_seams.view_slot() : 0) {
            case 1: case 7: case 13: case 19: case 25: position.z = -h; break;
            case 2: case 8: case 14: case 26: case 30: position.x = -h; break;
            case 3: case 9: case 15: case 21: case 27: position.x = h; break;
            default: break;
            }
            if (craft_is_carrier(current_craft())) position.z *= 0.5f;
        } else {
            if (audio_seams.camera_space_position) position = audio_seams.camera_space_position(source);
            if (audio_seams.engine_velocity) velocity = audio_seams.engine_velocity(source);
            // The listener is held still at the origin, so its motion has to be taken out of the
            // source's velocity.
            velocity -= listener_velocity;
        }
    }
    if (slot.sound) {
        slot.sound->SetPosition(position);
        slot.sound->SetVelocity(velocity);
    }
}

void sound_init() {
    // Makes repeated calls possible: what the last session left is taken down before the settings
    // are read again.
    sound_shutdown();
    sound_effects_on = 0;
    music_on = 0;
    forget_craft_loops();
    if (!local_player) return;
    // sound_shutdown keeps the manager when effects were off, and that one is used again here.
    if (!sound_manager) sound_manager = new SoundMgr();
    if (audio_config_bool("Music", true)) music_on = 1;
    if (audio_config_bool("SoundFX", true) && sound_manager) sound_effects_on = 1;
}

void sound_shutdown() {
    if (!sound_manager) return;
    // Must come before the flag is cleared, since sound_stop_all does nothing when effects are
    // off.
    if (sound_effects_on) sound_stop_all();
    delete music_stream;
    music_stream = nullptr;
    // With effects off just the music goes; the manager and the voice queue remain for the next
    // sound_init.
    if (sound_effects_on) {
        free_voice_queue();
        delete sound_manager;
        sound_manager = nullptr;
    }
    sound_effects_on = 0;
}

void sound_play(const char* file, const char* follow_up, dynamic* source, float pan, float volume, float loudness) {
    if (!active()) return;
    sound_slot* slot = sound_manager->FindFreeSlot();
    if (!slot) return;
    // Volume, pan and follow-up go into the slot before PlayOnSlot, because Start applies what it
    // finds there.
    slot->SetVolume(volume);
    slot->SetPan(pan);
    slot->source = source;
    slot->follow_up[0] = '\0';
    if (follow_up) copy_name(slot->follow_up, follow_up);
    // Loudness in decibels above 60 sets how far the sound carries.
    float min_distance = kNear, max_distance = kFar;
    if (source && loudness != 0.0f) {
        // Every 10 dB multiplies the distance by ten: 90 gives 1000 and 100 gives 10000. A
        // loudness of 0 keeps the default distances.
        max_distance = std::pow(10.0f, (loudness - 60.0f) * 0.1f);
        min_distance = 1.0f;
    }
    sound_manager->PlayOnSlot(slot, file, source, source != nullptr, min_distance, max_distance);
}

void sound_play_comms(dynamic* source, const char* file) {
    if (!active()) return;
    sound_slot& slot = sound_manager->slots[kSlotComms];
    slot.SetVolume(1.0f);
    sound_manager->PlayOnSlot(&slot, file, source, true, kNear, kFar);
}

void voice_queue(const char* name, int32_t window) {
    if (!active() || !name) return;
    int32_t expiry = audio_game_minute() + window;
    // Points at the link to fill in, which is the head itself for an empty queue; new entries
    // therefore go to the end and voices play in the order they were queued.
    voice_entry** tail = &voice_queue_head;
    for (voice_entry* entry = voice_queue_head; entry; entry = entry->next) {
        // The same call site passes the same text: move its expiry instead of queuing it twice.
        if (entry->name == name) {
            entry->expiry = expiry;
            return;
        }
        tail = &entry->next;
    }
    auto* entry = new (std::nothrow) voice_entry{nullptr, name, expiry};
    if (!entry) fatal_out_of_memory("game_sound", __LINE__);
    *tail = entry;
}

namespace {

void weather_loop(int index, const char* file, float volume) {
    if (!active()) return;
    sound_slot& slot = sound_manager->slots[index];
    // Zero or less ends the loop. Any other volume is applied to the running loop, which is
    // started only when it does not play already.
    if (volume <= 0.0f) {
        slot.Stop();
        return;
    }
    slot.loop = 1;
    slot.SetVolume(volume);
    if (!slot.Service()) sound_manager->PlayOnSlot(&slot, file, nullptr, false, kNear, kFar);
}

void npc_gun(const char* format, int variants, dynamic* source) {
    if (!active()) return;
    char file[32];
    // The variant number starts at 0, so four variants give fc_gun0.wav to fc_gun3.wav.
    std::snprintf(file, sizeof file, format, audio_rand() % variants);
    sound_play(file, nullptr, source, 0.0f, 0.655f, 60.0f);
}

}  // namespace

void sound_wind(float volume) { weather_loop(kSlotWind, "wind_heavy.wav", volume); }
void sound_rain(float volume) { weather_loop(kSlotRain, "rain.wav", volume); }

void sound_npc_gun(dynamic* source) { npc_gun("ead_gun_npc%d.wav", 2, source); }
void sound_npc_carrier_gun(dynamic* source) { npc_gun("cc_gun_npc%d.wav", 2, source); }
void sound_npc_turret(dynamic* source) { npc_gun("cc_turret_npc%d.wav", 2, source); }
void sound_fighter_gun(dynamic* source) { npc_gun("fc_gun%d.wav", 4, source); }

// Keeps two loops in step with the craft, one for thrust or beam and one for the engine or the
// suit's air. It compares the craft's condition with craft_loop_cache and returns when nothing
// changed. Changing a running loop takes more than one call, so it has to be called regularly.
void sound_craft_loops(player_ship* craft) {
    if (!active() || !craft || !audio_seams.craft_info) return;
    sound_craft_info info;
    if (!audio_seams.craft_info(craft, &info)) return;

    // 0 is silence, 1 the jetpack or the thrust of a craft that is no ground vehicle, and 2 the
    // beam, which replaces either.
    int32_t kind;
    if (info.on_foot)
        kind = info.jetpack != 0 ? 1 : 0;
    else
        kind = (info.forward_thrust || info.reverse_thrust) && !info.ground_vehicle ? 1 : 0;
    if (info.has_gun_emitters && info.first_beam_ms != 0) kind = 2;
    int32_t engine = info.on_foot ? (info.suit_air ? 1 : 0) : (info.engine_running ? 1 : 0);
    int32_t index = info.craft_index;
    int32_t surface = info.surface ? 1 : 0;
    int32_t* cache = craft_loop_cache;

    if (engine == cache[kCacheEngine] && kind == cache[kCacheLoop] && index == cache[kCacheCraft] &&
        surface == cache[kCacheSurface])
        return;
    sound_slot* slots = sound_manager->slots;
    // Another craft's loops are stopped at once. The cached craft index stays old until the engine
    // part below is done, so later calls still see the change.
    if (index != cache[kCacheCraft]) {
        cache[kCacheEngine] = 0;
        cache[kCacheLoop] = 0;
        slots[kSlotEngine].Stop();
        slots[kSlotThrust].Stop();
    }

    // A running loop stops on this frame; its successor starts on a later one.
    sound_slot& thrust = slots[kSlotThrust];
    if (thrust.Service() && cache[kCacheLoop] != kind) {
        thrust.Stop();
        cache[kCacheLoop] = 0;
    } else if (kind != 0) {
        const char* file = kind == 2 ? "cc_turret1.wav" : info.on_foot ? "jetpack_on.wav" : "cc_engine_on1.wav";
        // This branch also runs when only the engine or the surface changed, so the thrust loop
        // may be playing and is started afresh.
        thrust.Stop();
        if (sndBuffer* buffer = sound_manager->FindOrLoad(file, true)) {
            thrust.loop = 1;
            thrust.SetVolume(1.0f);
            thrust.source = info.object;
            thrust.Start(buffer);
        }
        // Noted even when the file could not be loaded, so that a missing sound is not looked for
        // on every call.
        cache[kCacheLoop] = kind;
    }

    // The engine loop does not depend on the thrust kind; a change of that alone ends here.
    if (engine == cache[kCacheEngine] && index == cache[kCacheCraft] && surface == cache[kCacheSurface]) return;
    sound_slot& hull = slots[kSlotEngine];
    if (hull.Service()) {
        hull.Stop();
        // Leaves the cache untouched on purpose of the next call: that one sees the same
        // difference, finds the slot silent and starts the new loop, or just records that the
        // engine is off.
        return;
    }
    if (engine != 0) {
        // The first match decides: the carrier, then a person on foot, then ground vehicles. The
        // surface test is thus reached by other craft only.
        const char* file;
        if (info.carrier)
            file = "cc_engine_on.wav";
        else if (info.on_foot)
            file = info.in_water ? "player_o2_rebreather2.wav" : "player_o2_rebreather.wav";
        else if (info.ground_vehicle) {
            if (info.category == 17) {
                const char* name = info.class_name ? info.class_name : "";
                file = platform::iequals(name, "NAVAL_LCRAFT1")   ? "oc_engine_on2.wav"
                       : platform::iequals(name, "NAVAL_LCRAFT2") ? "oc_engine_on3.wav"
                                                                  : "cc_engine_on.wav";
            } else {
                file = "oc_engine_on1.wav";
            }
        } else if (info.surface)
            file = info.category == 22 || info.category == 19 ? "fc_engine2.wav" : "cc_engine_on.wav";
        else
            file = "fc_engine1.wav";
        if (sndBuffer* buffer = sound_manager->FindOrLoad(file, true)) {
            hull.loop = 1;
            hull.SetVolume(0.8f);
            hull.source = info.object;
            hull.Start(buffer);
        }
    }
    cache[kCacheEngine] = engine;
    cache[kCacheCraft] = index;
    cache[kCacheSurface] = surface;
}

void sound_listener_update() {
    // Music has its own switch and is updated even while effects are off.
    music_update();
    if (!active()) return;
    player_ship* craft = current_craft();
    dynamic* object = craft && audio_seams.craft_object ? audio_seams.craft_object(craft) : nullptr;
    listener_velocity = object && audio_seams.engine_velocity ? audio_seams.engine_velocity(object)
                                                               : kvVector(0.0f, 0.0f, 0.0f);
    sound_manager->Update();
    // The listener is the camera: every position is given in camera space.
    sound_device->SetListenerPosition(kvVector(0.0f, 0.0f, 0.0f));
    sound_device->SetListenerOrientation(kvVector(0.0f, 0.0f, 1.0f), kvVector(0.0f, 1.0f, 0.0f));
    // Comes last, after the slots and the listener have their values for this update.
    sound_device->Update();
}

void sound_forget_source(dynamic* object) {
    // Also while effects are suspended: a slot must never keep an object that has left play.
    if (!sound_manager) return;
    for (sound_slot& slot : sound_manager->slots)
        if (slot.source == object) slot.source = nullptr;
}

void sound_stop_all() {
    if (!active()) return;
    // With the cache reset, the next sound_craft_loops call starts the craft's loops again.
    forget_craft_loops();
    for (sound_slot& slot : sound_manager->slots)
        if (slot.Service()) slot.Stop();
}

void sound_mute_all() {
    if (!active()) return;
    // The sounds run on silently. Weather loops get their volume back with the next sound_wind or
    // sound_rain call.
    for (sound_slot& slot : sound_manager->slots)
        if (slot.Service()) slot.SetVolume(0.0f);
    // The craft loops are otherwise left alone while nothing changes and would stay silent; the
    // reset makes them start again at their normal volume.
    forget_craft_loops();
}

void sound_suspend() {
    if (sound_manager && sound_effects_on) {
        // Has to precede clearing the flag, because sound_stop_all checks it.
        sound_stop_all();
        sound_effects_on = 0;
    }
}

void sound_resume() {
    // Starts no sound itself: the craft and weather loops return with the next calls of their own
    // functions.
    if (sound_manager && !sound_effects_on) sound_effects_on = 1;
}
