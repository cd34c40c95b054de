// The wire form of every message type this layer decodes: its exact length
// and the text fields that must end inside themselves. Asset class names are
// fixed 18-character fields that may fill their field; they are read bounded.
#include <cstring>
#include <initializer_list>

#include "enginemp/messages/mp_chat_messages.h"
#include "enginemp/messages/mp_combat_messages.h"
#include "enginemp/messages/mp_logon_messages.h"
#include "enginemp/messages/mp_message.h"
#include "enginemp/messages/mp_object_messages.h"
#include "enginemp/messages/mp_player_messages.h"
#include "enginemp/messages/mp_update_messages.h"

namespace {

// A byte range inside a record that must contain a terminating zero. A field of width 20 can thus
// carry at most 19 characters.
struct text_field {
    int offset;
    int width;
};

// One row per message type. Several types share a record, so the length alone cannot tell which
// message has arrived.
struct wire_form {
    int32_t type;
    int length;
    // Empty for records without checked text. The lists in kForms live as long as the table,
    // because they are initialised in place as part of a static array.
    std::initializer_list<text_field> texts;
};

// Takes offset and width from the record itself, so moving or resizing a field needs no edit here.
// The field must be an array, not a pointer, for sizeof to give its width.
#define TEXT(record, field) text_field{int(offsetof(record, field)), int(sizeof(record::field))}

// The order of rows does not matter, but each type should appear once: form_of stops at the first
// match, so a second row would never be reached.
const wire_form kForms[] = {
    {kMpmLogonOk, sizeof(mpm_logon_ok_wire),
     {TEXT(mpm_logon_ok_wire, version), TEXT(mpm_logon_ok_wire, player_name), TEXT(mpm_logon_ok_wire, ship_name),
      TEXT(mpm_logon_ok_wire, image_file), TEXT(mpm_logon_ok_wire, scenario)}},
    {kMpmLogoff, sizeof(mpm_type_only_wire), {}},
    {kMpmClientUpdate, sizeof(mpm_client_update_wire),
     {TEXT(mpm_client_update_wire, player_name), TEXT(mpm_client_update_wire, ship_name)}},
    {kMpmSendClient, sizeof(mpm_player_wire), {}},
    {kMpmPassword, sizeof(mpm_password_wire), {}},
    {kMpmBanNotice, sizeof(mpm_type_only_wire), {}},
    {kMpmTime, sizeof(mpm_time_wire), {}},
    {kMpmGetTime, sizeof(mpm_type_only_wire), {}},
    {kMpmChat, sizeof(mpm_chat_wire), {TEXT(mpm_chat_wire, text)}},
    {kMpmClientExperience, sizeof(mpm_player_int_wire), {}},
    {kMpmClientRegion, sizeof(mpm_player_int_wire), {}},
    {kMpmClientExtra, sizeof(mpm_client_extra_wire), {}},
    {kMpmClientViolations, sizeof(mpm_player_u16_wire), {}},
    {kMpmClientMedals, sizeof(mpm_client_medals_wire), {}},
    {kMpmClientCombatKills, sizeof(mpm_player_u16_wire), {}},
    {kMpmClientRank, sizeof(mpm_player_u16_wire), {}},
    {kMpmClientCareer, sizeof(mpm_player_u16_wire), {}},
    {kMpmClientAssetClass, sizeof(mpm_client_asset_class_wire), {}},
    {kMpmClientRace, sizeof(mpm_player_u16_wire), {}},
    {kMpmClientCaste, sizeof(mpm_player_u16_wire), {}},
    {kMpmCreateObject, sizeof(mpm_create_object_wire), {}},
    {kMpmDestroyObject, sizeof(mpm_destroy_object_wire), {}},
    {kMpmPopulateRegion, sizeof(mpm_region_wire), {}},
    {kMpmSendCreate, sizeof(mpm_send_create_wire), {}},
    {kMpmObserveRegion, sizeof(mpm_region_wire), {}},
    {kMpmNameObject, sizeof(mpm_name_object_wire), {}},  // the name is read bounded
    {kMpmInitEnvironment, sizeof(mpm_init_environment_wire), {}},
    {kMpmReqUpgrades, sizeof(mpm_object_id_wire), {}},
    {kMpmSendUpgrades, sizeof(mpm_send_upgrades_wire), {}},
    {kMpmSendIntruders, sizeof(mpm_send_intruders_wire), {}},
    {kMpmReqContents, sizeof(mpm_object_id_wire), {}},
    {kMpmSendContents, sizeof(mpm_send_contents_wire), {}},
    {kMpmRepositionOrbit, sizeof(mpm_reposition_orbit_wire), {}},
    {kMpmRepositionHyperspace, sizeof(mpm_reposition_hyperspace_wire), {}},
    {kMpmPosUpdate, sizeof(mpm_pos_update_wire), {}},
    {kMpmStatusUpdate, sizeof(mpm_status_update_wire), {}},
    {kMpmTractor, sizeof(mpm_tractor_wire), {}},
    {kMpmCharacterState, sizeof(mpm_character_state_wire), {}},
    {kMpmDelegateRequest, sizeof(mpm_delegate_request_wire), {}},
    {kMpmDelegateAcknowledge, sizeof(mpm_delegate_acknowledge_wire), {}},
    {kMpmDockStation, sizeof(mpm_dock_station_wire), {}},
    {kMpmCreateLaser, sizeof(mpm_create_laser_wire), {}},
    {kMpmCreateArmorAnim, sizeof(mpm_create_armor_anim_wire), {}},
    {kMpmDamageObject, sizeof(mpm_damage_object_wire), {}},
    {kMpmCreateTurretFire, sizeof(mpm_create_turret_fire_wire), {}},
};

#undef TEXT

const wire_form* form_of(int32_t type) {
    for (const wire_form& f : kForms)
        if (f.type == type) return &f;
    return nullptr;
}

}  // namespace

// Returns 0 for an unknown type, which no real message can have as its length, since every record
// starts with a four-byte type.
int mp_wire_length(int32_t type) {
    const wire_form* f = form_of(type);
    return f ? f->length : 0;
}

// The checks run from cheap to specific, and each makes the next one possible: enough bytes to
// read the type, a known type to get the length, and the exact length before any text is searched.
// The first failure is the one reported.
mp_wire_fault mp_wire_check(const uint8_t* bytes, int length) {
    if (length <= 0) return mp_wire_fault::empty;
    if (length > kMessageMax) return mp_wire_fault::too_long;
    if (length < 4) return mp_wire_fault::wrong_length;
    int32_t type;
    // Copied rather than read through a cast pointer, as the buffer need not be aligned for an
    // int32_t.
    std::memcpy(&type, bytes, 4);
    const wire_form* f = form_of(type);
    if (!f) return mp_wire_fault::unknown_type;
    // Longer is refused as well as shorter: a position update of 90 or 92 bytes fails, since only
    // 91 will do.
    if (length != f->length) return mp_wire_fault::wrong_length;
    // Must come after the length check, which guarantees that offset plus width lies inside the
    // message. Finding a zero within the width lets later code treat the field as an ordinary C
    // string.
    for (const text_field& t : f->texts)
        if (!std::memchr(bytes + t.offset, 0, t.width)) return mp_wire_fault::unterminated_text;
    return mp_wire_fault::none;
}
