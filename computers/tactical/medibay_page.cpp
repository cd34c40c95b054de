// The medibay page: the patients in the sick bay (and the dead or cloning
// officers and pilots), and the treatments the commander gives: heal with a
// MEDIPAK, clone, release, cure an infection (MEDIPAK) or radiation (two
// VACPAKs).
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>

#include "computers/computer_frame.h"
#include "computers/tactical/tactical.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/twod/g2d_shapes.h"
#include "frontend/event_loop.h"
#include "frontend/dispatcher.h"
#include "frontend/hot_zones.h"
#include "frontend/screen_kit.h"
#include "player/hostiles.h"
#include "player/person.h"
#include "player/player_state.h"
#include "player/texts/crew_identity.h"
#include "shell/msgtree.h"
#include "world/tables/asset_classes.h"

// Lists the people in the sick bay and lets the player treat the selected one. The page gathers
// crew indices into an array once, when it opens, and the rows and buttons carry a position in
// that array, which is turned back into a crew index when drawn or clicked. Selecting a row draws
// the treatment buttons with the usable ones clickable, and a click applies the treatment after
// testing its rule again. Because the array is not gathered again while the page is open, a
// released person keeps a row until the page is left.
int32_t medibay_patient_count = 0;
// Crew indices run from 0 to 196, so each fits a byte and the array has room for everyone at once.
uint8_t medibay_patients[197] = {};

namespace {

constexpr int kMedicalOfficer = 6, kSickBay = 17, kCloningKind = 18;
constexpr int kCloneStart = 2, kCloneSuspend = 3;

int g_list_page = 0;
int g_selected = -1;
// Treatment k has its disabled picture at 2k and its clickable one at 2k + 1; cure, treatment 3,
// uses entries 6 and 7.
MenuBitmap g_buttons[8];

player_state* ps() { return g_player_state; }

bool in_sick_bay(const PERSON_CLASS& p) { return p.get_duty() == kDutyMedibay; }
// The medical officer can be treated even when not on station, since otherwise nobody could treat
// that officer.
bool officer_may_treat(int crew_index) {
    return ps()->crew_duty(kMedicalOfficer) == kDutyOnStation || crew_index == kMedicalOfficer;
}
bool cloning(const PERSON_CLASS& p) { return p.flags() & (kPersonCloning | kPersonCloningSuspended); }

void draw_list();
void draw_row(int i, bool redraw);
void draw_supplies(int i);

// g_selected changes before the old row is redrawn, because draw_row decides on the highlight by
// comparing with it. The old row is on the page in view, as turning the page clears the selection.
int32_t select(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    const int previous = g_selected;
    g_selected = zone.id;
    if (previous >= 0 && previous != zone.id) draw_row(previous, true);
    draw_supplies(zone.id);
    draw_row(zone.id, true);
    return 0;
}

// Only the lower end is clamped here; draw_list keeps the upper end by offering the next arrow
// only while more patients follow. The selection is cleared because its row would be on another
// page.
int32_t page_step(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1)) return 0;
    g_list_page = std::max(0, g_list_page + zone.id);
    g_selected = -1;
    draw_supplies(-1);
    draw_list();
    return 0;
}

// The zone's id is a position in the patient array and user_value the treatment code. Clearing the
// selection before the redraw removes the buttons and the highlight together.
int32_t treat(HotZone zone) {
    if (zone.event != 1 || !(fe_loop_buttons & 1) || zone.id < 0 || zone.id >= medibay_patient_count) return 0;
    medibay_apply(medibay_patients[zone.id], zone.user_value);
    g_selected = -1;
    draw_supplies(-1);
    draw_row(zone.id, true);
    return 0;
}

std::string patient_name(int crew_index) {
    if (ps()->crew_flags(crew_index) == kPersonVacant) return "VACANT";
    static const char* const kOfficerTitles[8] = {"CHIEF ENGINEER", "FLIGHT OFFICER", "COMMS. OFFICER",
                                                  "NAVIGATIONS OFF.", "COMBAT OFFICER", "MEDICAL OFFICER",
                                                  "RESEARCH ENG.", "TACTICAL OFF."};
    char buffer[64];
    switch (crew_group_of(crew_index)) {
    case 0:
        // The length is bounded by the field, so a name that fills it without a terminator is
        // still read correctly.
        if (crew_index == 0) return std::string(ps()->name, strnlen(ps()->name, sizeof ps()->name));
        // Index 0 was handled above, so officers 1 to 8 map to entries 0 to 7; index 6 gives
        // "MEDICAL OFFICER".
        return kOfficerTitles[crew_index - 1];
    case 1: return crew_display_title(buffer, sizeof buffer, crew_index);
    case 6:
        if (const auto* g = dynamic_cast<const GUEST_CLASS*>(ps()->crew_member(crew_index))) return guest_name(*g);
        return "";
    default: return ps()->crew_title(crew_index);
    }
}

// Positions outside the list return at once, which lets callers loop over a full page of 20 even
// when the last page is short.
void draw_row(int i, bool redraw) {
    if (i < 0 || i >= medibay_patient_count) return;
    // Position 23 is the fourth row of its page: 100 + 16 * 3 = 148.
    const int y = 100 + 16 * (i % 20);
    fe_select_font(tactical_font());
    // The click zone is added only on the first drawing. A redraw just restores the background, as
    // the row's zone already exists and another would duplicate it.
    if (redraw) fe_restore_background(y - 4, 50, 18, 411);
    else fe_add_zone(y - 2, 50, y + 14, 460, 3, i, select);
    const int crew_index = medibay_patients[i];
    const PERSON_CLASS& p = *ps()->crew_member(crew_index);
    uint32_t colour = ps()->crew_colour(crew_index);
    if (i == g_selected) {
        g2d_fill_rect_bevel(50, y - 3, 460, y + 12, 0, colour);
        colour = 0xff000000;
    }
    fe_set_text_colour(colour);
    const bool active = p.is_active();
    const std::string health = active ? std::to_string(p.get_health()) : "N/A";
    const std::string stress = active ? std::to_string(p.get_stress()) : "N/A";
    // Someone released while the page is open still has a row but no longer has medibay duty,
    // which gives RELEASED.
    const char* status = p.get_duty() == kDutyMedibay || (p.flags() & kPersonDead) ? ps()->crew_status_line(crew_index)
                                                                                   : "RELEASED";
    const fe_text_back_scope no_box;
    fe_print_left(y, 50, patient_name(crew_index).c_str());
    fe_print_centred(y, 190, health.c_str());
    fe_print_centred(y, 250, stress.c_str());
    fe_print_centred(y, 310, person_condition_text(p));
    fe_print_right(y, 460, status);
}

// Group 3 holds both the arrows and the rows, so it is emptied first and filled again for the page
// in view.
void draw_list() {
    fe_clear_zones(3, true);
    const int x = 45 - fe_arrows[1].width;
    fe_restore_background(100, x, 320, fe_arrows[1].width + 416);
    if (g_list_page > 0) fe_add_bitmap_zone(&fe_arrows[1], 100, x, 3, -1, page_step);
    else fe_draw_bitmap(&fe_arrows[0], 100, x, true);
    // With 21 patients the first page offers the next arrow, since 20 < 21; with exactly 20 it
    // draws the inactive picture.
    if (g_list_page * 20 + 20 < medibay_patient_count) fe_add_bitmap_zone(&fe_arrows[3], 120, x, 3, 1, page_step);
    else fe_draw_bitmap(&fe_arrows[2], 120, x, true);
    for (int i = g_list_page * 20; i < g_list_page * 20 + 20; ++i) draw_row(i, false);
}

void draw_headers() {
    fe_select_font(tactical_font());
    fe_set_text_colour(kLabelGrey);
    fe_print_left(68, 50, msgtree_lookup("TACTICAL_CREWSTAT1"));
    fe_print_centred(52, 190, msgtree_lookup("TACTICAL_CREWSTAT3"));
    fe_print_centred(68, 190, msgtree_lookup("TACTICAL_CREWSTAT2"));
    fe_print_centred(52, 250, msgtree_lookup("TACTICAL_CREWSTAT4"));
    fe_print_centred(68, 250, msgtree_lookup("TACTICAL_CREWSTAT5"));
    fe_print_centred(68, 310, msgtree_lookup("TACTICAL_CREWSTAT6"));
    fe_print_right(68, 460, msgtree_lookup("TACTICAL_CREWSTAT7"));
    if (g_gfx)
        for (int y : {84, 86}) g_gfx->DrawLine2D(50.f, float(y), 460.f, float(y), kLabelGrey);
}

// Group 4 is cleared first so that no button of the previous patient stays clickable. A position
// outside the list, such as -1, erases the panel and draws nothing.
void draw_supplies(int i) {
    fe_clear_zones(4, true);
    const int bh = g_buttons[0].height, bw = g_buttons[0].width;
    if (i < 0 || i >= medibay_patient_count) {
        // The height covers four buttons and three supply lines, each taking bh + 10.
        fe_restore_background(150, 500, 7 * bh + 70, std::max(bw, 1));
        return;
    }
    const int crew_index = medibay_patients[i];
    // The order has to match the treatment codes in medibay_apply, because the index k becomes the
    // zone's user_value.
    bool (*const allowed[4])(int) = {medibay_can_heal, medibay_can_clone, medibay_can_release, medibay_can_cure};
    int y = 150;
    for (int k = 0; k < 4; ++k, y += bh + 10) {
        if (allowed[k](crew_index)) {
            if (HotZone* z = fe_add_bitmap_zone(&g_buttons[2 * k + 1], y, 500, 4, i, treat)) z->user_value = k;
        } else {
            fe_draw_bitmap(&g_buttons[2 * k], y, 500, true);
        }
    }
    fe_select_font(nullptr);
    fe_set_text_colour(kLabelGrey);
    const std::pair<const char*, int> supplies[3] = {{"MEDIPAK:", kMedipak}, {"VACPAK:", kVacpak}, {"NUTRIPAK:", kNutripak}};
    for (const auto& [label, item] : supplies) {
        fe_restore_background(y, 505, 14, bw);
        fe_print_left(y, 505, label);
        fe_print_right(y, bw + 495, std::to_string(ps()->item_count(item)).c_str());
        y += bh + 10;
    }
}

// Passes true for redraw, so repeated calls add no further zones.
void refresh() {
    for (int i = g_list_page * 20; i < g_list_page * 20 + 20; ++i) draw_row(i, true);
}

}  // namespace

// Stricter than officer_may_treat: the officer must also be in the sick bay compartment. On this
// page it only chooses the message shown.
bool medical_officer_on_duty() {
    const PERSON_CLASS* mo = ps() ? ps()->crew_member(kMedicalOfficer) : nullptr;
    return mo && mo->get_duty() == kDutyOnStation && mo->current_compartment() == kSickBay;
}

void medibay_collect_patients() {
    medibay_patient_count = 0;
    if (!ps()) return;
    for (int i = 0; i <= 196; ++i) {
        const PERSON_CLASS& p = *ps()->crew_member(i);
        if (!p.is_real()) continue;
        const int16_t f = p.flags();
        const bool in_bay = p.get_duty() == kDutyMedibay && p.current_compartment() == kSickBay;
        // Indices 0 to 16 are the officers and pilots, the only people who can be cloned, so their
        // dead and cloning are listed wherever they are. Everyone else has to be in the sick bay.
        const bool listed = i <= 16 ? (in_bay && f != kPersonVacant) ||
                                          (f & (kPersonDead | kPersonCloning | kPersonCloningSuspended))
                                    : in_bay && f != kPersonVacant && f != kPersonDead;
        if (listed) medibay_patients[medibay_patient_count++] = static_cast<uint8_t>(i);
    }
}

bool medibay_can_heal(int a) {
    if (!ps() || a < 0 || a >= kCrewIndexCount) return false;
    const PERSON_CLASS& p = *ps()->crew_member(a);
    return officer_may_treat(a) && !cloning(p) && in_sick_bay(p) && p.get_health() < 100 &&
           ps()->item_count(kMedipak) > 0;
}

bool medibay_can_clone(int a) {
    if (!ps() || a < 0 || a > 16) return false;
    const AssetClass* c = ps()->asset_class();
    const PERSON_CLASS& p = *ps()->crew_member(a);
    // The class lists the systems it lacks, so the module is present when it is not found there.
    const bool has_module = c && std::find(c->excluded_systems.begin(), c->excluded_systems.end(), kSysCloningModule) ==
                                     c->excluded_systems.end();
    // A failed main computer does not prevent cloning while the medical officer is on station.
    // Someone already being cloned, even if suspended, is refused a second start.
    return has_module && (p.flags() & kPersonDead) && !cloning(p) && !carrier_system_down(kSysCloningModule) &&
           (!carrier_system_down(kSysMainComputer) || ps()->crew_duty(kMedicalOfficer) == kDutyOnStation);
}

// Unlike healing, this needs neither the medical officer nor supplies.
bool medibay_can_release(int a) {
    if (!ps() || a < 0 || a >= kCrewIndexCount) return false;
    const PERSON_CLASS& p = *ps()->crew_member(a);
    return p.flags() != kPersonVacant && !(p.flags() & kPersonDead) && !cloning(p) && in_sick_bay(p);
}

bool medibay_can_cure(int a) {
    if (!ps() || a < 0 || a >= kCrewIndexCount) return false;
    const PERSON_CLASS& p = *ps()->crew_member(a);
    if (!officer_may_treat(a) || cloning(p) || !in_sick_bay(p)) return false;
    return ((p.flags() & kPersonInfected) && ps()->item_count(kMedipak) > 0) ||
           ((p.flags() & kPersonRadiated) && ps()->item_count(kVacpak) >= 2);
}

// Tests the rule again before changing anything, so a call that is no longer allowed spends no
// supplies and leaves the person as they were.
void medibay_apply(int a, int treatment) {
    player_state* state = ps();
    if (!state) return;
    switch (treatment) {
    case 0:
        if (!medibay_can_heal(a)) return;
        state->crew_recover(a);
        state->add_item(kMedipak, -1);
        break;
    case 1: {
        if (!medibay_can_clone(a)) return;
        PERSON_CLASS& p = *state->crew_member(a);
        const AssetClass* c = state->asset_class();
        const int minimum = c ? c->FindPower(kCloningKind).minimum : 0;
        // With cloning unpowered and too little free power, the process is started and at once
        // suspended. For example, a minimum of 5 with 3 free suspends it, while 8 free goes on to
        // the power adjustment below.
        if (state->system_level(kCloningKind) <= 0 && state->free_power() < minimum) {
            p.on_event(kCloneStart);
            p.on_event(kCloneSuspend);
            break;
        }
        // The module is given its minimum power before the process starts; a level already above
        // zero is left alone.
        if (state->system_level(kCloningKind) == 0 && c) state->adjust_power(c->PowerIndex(kCloningKind), minimum);
        p.on_event(kCloneStart);
        break;
    }
    case 2:
        if (!medibay_can_release(a)) return;
        state->assign_duty(a, kDutyOffDuty);
        break;
    case 3: {
        if (!medibay_can_cure(a)) return;
        PERSON_CLASS& p = *state->crew_member(a);
        if (p.flags() & kPersonInfected) {
            state->add_item(kMedipak, -1);
            state->cure_infection(a);
        } else {
            state->add_item(kVacpak, -2);
            p.clear_flags(kPersonRadiated);
        }
        break;
    }
    default: break;
    }
}

int tactical_medibay_page() {
    fe_select_font(nullptr);
    fe_show_and_wait("tac-med.bmp");
    for (int k = 0; k < 4; ++k)
        for (int s = 0; s < 2; ++s) {
            char file[16];
            std::snprintf(file, sizeof file, "tmb%d%d.bmp", k, s);
            fe_load_bitmap(file, &g_buttons[2 * k + s]);
        }
    // Has to run before the drawing below, which depends on the patient count.
    medibay_collect_patients();
    fe_set_text_colour(kLabelGrey);
    fe_print_centred(420, 470, msgtree_lookup(medical_officer_on_duty() ? "TACTICAL_MO1" : "TACTICAL_MO2"));
    g_list_page = 0;
    g_selected = -1;
    fe_clear_zones(2, true);
    // With no patients, neither rows nor arrows are created, only a message is shown, and refresh
    // finds nothing to draw.
    if (medibay_patient_count > 0) {
        draw_headers();
        draw_list();
    } else {
        fe_set_text_colour(kLabelGrey);
        fe_print_centred(200, 320, msgtree_lookup("TACTICAL_MEDIBAY"));
    }
    // Set only for the wait and cleared straight after it, so refresh is not called for this page
    // once the player has left.
    fe_page_callback = refresh;
    const int result = fe_wait_event();
    fe_page_callback = nullptr;
    for (MenuBitmap& b : g_buttons) fe_free_bitmap(&b);
    fe_clear_zones(2, true);
    return result;
}
