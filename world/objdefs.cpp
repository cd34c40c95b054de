// The class records of "objdefs.dat": their 213-byte layout, the name table
// beside them, the special class indexes and the class-tag caches.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/paths.h"
#include "shell/byte_reader.h"
#include "shell/debug_log.h"
#include "shell/fatal_error.h"
#include "world/class_db.h"
#include "world/model_tags.h"
#include "world/regions/object_group.h"
#include "world/seams.h"
#include "shell/msgtree.h"

// objdefs and objdef_names run in parallel: the same class index selects the record and its names.
// The special class indexes are -1 while no such class is known.
dynamic_class* objdefs = nullptr;
object_def_name* objdef_names = nullptr;
int objdefs_count = 0;
int portal_class = -1;
int supply_platform_class = -1;
int dud_class = -1;

// The reads follow the file's byte order, so moving, adding or resizing one shifts every field
// after it. The caller must supply kClassRecordBytes bytes. The record is overwritten without
// freeing, so it must not own hardpoint lists yet.
void dynamic_class_read(dynamic_class* c, const uint8_t* bytes) {
    ByteReader b(bytes, kClassRecordBytes);
    *c = dynamic_class{};
    c->damage = b.i32();
    c->eye_point.x = b.f64();
    c->eye_point.y = b.f64();
    c->eye_point.z = b.f64();
    c->lifetime = b.i32();
    c->shields = b.i32();
    c->hull = b.i32();
    c->category = b.i16();
    c->flags = b.u32();
    c->value = b.i32();
    c->respawn_time = b.i32();
    c->base_height = b.f32();
    c->floor = b.f32();
    c->ceiling = b.f32();
    c->speed_blend = b.f32();
    c->acceleration = b.f32();
    c->min_speed = b.i32();
    c->top_speed = b.i32();
    c->cruise_speed = b.i32();
    c->launch_speed = b.i32();
    c->transit_time = b.i32();
    c->jump_recharge = b.i32();
    for (int32_t& spin : c->spin_rate) spin = b.i32();
    c->max_yaw_rate = b.f32();
    c->max_roll_rate = b.f32();
    c->max_pitch_rate = b.f32();
    c->surface_physics = b.f32();
    c->dock_param = b.i32();
    c->weapon_range = b.i32();
    c->reload_ms = b.i32();
    c->tube_reload_ms = b.i32();
    c->lock_time_ms = b.i32();
    c->arrival_range = b.f32();
    c->range_low = b.f32();
    c->range_high = b.f32();
    c->weapon_kind = b.u8();
    // Each count is followed by a 4-byte pointer slot of the file: not a pointer here.
    for (int16_t* count : {&c->turret_count, &c->gun_count, &c->tube_count, &c->bay_count, &c->pod_count}) {
        *count = b.i16();
        // A count and its slot take 6 bytes, so the five of them cover 30. The lists are not read
        // here, only their counts.
        b.skip(4);
    }
    b.skip(4 + 8);
    // A negative value in these three means not looked up yet; the cached_tag functions then fill
    // it from the class tags.
    c->beam_kind_cache = b.i32();
    c->gun_beam_scale_cache = b.f32();
    c->turret_beam_scale_cache = b.f32();
}

namespace {

// Callers carry on as if their check had passed, so this must not return; the exit ensures it.
[[noreturn]] void objdefs_fail(const std::string& why) {
    fatal_error_with_reason("Error Loading OBJDEFS.DAT", "objdefs.dat", why);
    if (debug_log) debug_log_printf("%s %s\n", msgtree_lookup("ERROR_LOADING"), "objdefs.dat");
    std::exit(1);
}

// Records are numbered from 1 in messages: index 0 of 40 reads "record 1 of 40". Longer text is
// cut to fit the buffer.
std::string record_text(int record, int count, const char* what) {
    char text[96];
    std::snprintf(text, sizeof text, "record %d of %d: %s", record + 1, count, what);
    return text;
}

// An i16 length, then always length + 1 bytes: the text and its NUL.
char* objdefs_string(ByteReader& in, int record, int count) {
    const int16_t length = in.i16();
    if (in.failed()) objdefs_fail(record_text(record, count, "short: the file ends at a name's length"));
    // Checked before the cast to size_t, where a negative length would become a huge one.
    if (length < 0) objdefs_fail(record_text(record, count, "bad count: a name of negative length"));
    // The view also steps over the terminator, so the next read starts at the next field. "DJP.3D"
    // takes 2 bytes of length and 7 of text.
    const uint8_t* p = in.view(static_cast<size_t>(length) + 1);
    if (!p) objdefs_fail(record_text(record, count, "short: the file ends inside a name"));
    // The caller owns the copy, and objdefs_free releases it with delete[]. A length of 0 gives an
    // empty string, not null.
    char* text = new (std::nothrow) char[static_cast<size_t>(length) + 1];
    if (!text) fatal_out_of_memory("game_main", __LINE__);
    std::memcpy(text, p, static_cast<size_t>(length));
    text[length] = '\0';
    return text;
}

}  // namespace

// Replaces whatever was loaded before, so pointers into the old records or names end here. The
// buffer is laid out as a 4-byte header, all the class records, then two names and a type code per
// class, and one last class number. The path is only logged.
void objdefs_load_buffer(const uint8_t* bytes, size_t size, const char* path) {
    if (debug_log) debug_log_printf("Loading %s\n", path);
    objdefs_free();
    ByteReader in(bytes, size);
    const uint16_t count = in.u16();
    in.u16();  // not used
    const uint8_t* records = in.view(static_cast<size_t>(count) * kClassRecordBytes);
    // Tells a file too short for its header from one too short for its records, which is reported
    // below with the sizes.
    if (in.failed() && in.position() < 4) objdefs_fail("short: no record count");
    if (!records) {
        char why[128];
        std::snprintf(why, sizeof why, "%u class records need %zu bytes, the file has %zu left (short, or a bad count)", unsigned{count},
                      static_cast<size_t>(count) * kClassRecordBytes, in.remaining());
        objdefs_fail(why);
    }

    objdefs = new (std::nothrow) dynamic_class[count ? count : 1];
    // The trailing parentheses zero the entries, so names not yet read are null.
    objdef_names = new (std::nothrow) object_def_name[count ? count : 1]();
    if (!objdefs || !objdef_names) fatal_out_of_memory("game_main", __LINE__);
    objdefs_count = count;
    for (int i = 0; i < count; ++i) dynamic_class_read(&objdefs[i], records + static_cast<size_t>(i) * kClassRecordBytes);

    for (int i = 0; i < count; ++i) {
        object_def_name& n = objdef_names[i];
        n.model_file = objdefs_string(in, i, count);
        n.display_name = objdefs_string(in, i, count);
        n.type_code = in.u32();
        if (in.failed()) objdefs_fail(record_text(i, count, "short: the file ends inside its type code"));
        // The file's pointer slots are run-time lists; the base height is not computed yet.
        objdefs[i].base_height = -1.0f;
        // These tests run for every record, so the last matching class wins.
        if (platform::iequals(n.model_file, "DJP.3D")) portal_class = i;
        if (platform::iequals(n.model_file, "SUPPLY_PLATFORM.3D") || platform::iequals(n.model_file, "MFB.3D"))
            supply_platform_class = i;
    }
    const uint16_t dud = in.u16();
    if (in.failed()) objdefs_fail("short: the file ends before the last class number");
    dud_class = dud;
}

// Can be called with nothing loaded: the loop is skipped and deleting null does nothing. The count
// must still match the arrays, so it is reset only after they are freed. The hardpoint lists must
// come from new[], as class_hardpoints_from_model makes them.
void objdefs_free() {
    for (int i = 0; objdefs && i < objdefs_count; ++i) {
        dynamic_class& c = objdefs[i];
        delete[] c.turrets;
        delete[] c.guns;
        delete[] c.tubes;
        delete[] c.bays;
        delete[] c.pods;
        delete[] objdef_names[i].model_file;
        delete[] objdef_names[i].display_name;
    }
    delete[] objdefs;
    delete[] objdef_names;
    objdefs = nullptr;
    objdef_names = nullptr;
    objdefs_count = 0;
    portal_class = supply_platform_class = dud_class = -1;
}

namespace {

// The value of a 16-bit class tag of the record's class, or fallback.
int tag_value(int class_index, int16_t tag, int fallback) {
    const class_variable_node* n = class_by_index(class_index)->find_tag(tag);
    // A tag of another kind counts as missing, because only the i16 member of the value is read.
    if (!n || n->value->kind != kVarInt16) return fallback;
    return n->value->value.i16;
}

}  // namespace

// A record that came from the file with a value of 0 or more keeps it, and the tag is not
// consulted. Otherwise tag 30 is looked up, with 0 as the default, which is then cached. The index
// must be a valid class, since it is not checked here.
int32_t dynamic_class::cached_tag30(int class_index) {
    dynamic_class& c = objdefs[class_index];
    if (c.beam_kind_cache < 0) c.beam_kind_cache = tag_value(class_index, 30, 0);
    return c.beam_kind_cache;
}

float dynamic_class::cached_tag31_scale(int class_index) {
    dynamic_class& c = objdefs[class_index];
    // The tag is a percentage: 150 becomes 1.5, and a missing tag counts as 100, which is 1.0.
    if (c.gun_beam_scale_cache < 0.0f) c.gun_beam_scale_cache = tag_value(class_index, 31, 100) * 0.01f;
    return c.gun_beam_scale_cache;
}

float dynamic_class::cached_tag32_scale(int class_index) {
    dynamic_class& c = objdefs[class_index];
    // Same percentage rule as tag 31, cached apart so that the two scales can differ.
    if (c.turret_beam_scale_cache < 0.0f) c.turret_beam_scale_cache = tag_value(class_index, 32, 100) * 0.01f;
    return c.turret_beam_scale_cache;
}

const char* dynamic_class::bolt_texture_name(int class_index) {
    if (!objdefs || class_index < 0 || class_index >= objdefs_count) return nullptr;
    dynamic_class& c = objdefs[class_index];
    if (!c.bolt_texture_looked_up) {
        // Set before the lookup, so a class without a texture does not search for its model again
        // on later calls.
        c.bolt_texture_looked_up = true;
        const char* file = objdef_names[class_index].model_file;
        const object_group* g = file ? seam_group_find_or_load(file) : nullptr;
        const model_node* root = g && g->model ? seam_model_root(g->model) : nullptr;
        const char* name = model_tag_first_name(kTagSingleFrame, root);
        if (name) {
            // A tag named "Bolt1" becomes "bolt1.tga"; a name too long for the buffer is cut.
            std::snprintf(c.bolt_texture, sizeof c.bolt_texture, "%s.tga", name);
            for (char* p = c.bolt_texture; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
    }
    // An empty buffer stands for no texture. The returned text lies inside the class record, so it
    // lasts only until objdefs_free.
    return c.bolt_texture[0] ? c.bolt_texture : nullptr;
}
