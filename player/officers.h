// The carrier's officers, its fighter pilots and the commander as a person.
#pragma once
#include "player/person.h"

class OFFICER_CLASS : public PERSON_CLASS {
public:
    // 744 sends the officer to his station, 0x7fff to his quarters.
    void assign_duty(int16_t code) override;
    // A fully rested officer off duty goes back to his station by himself.
    void update() override;
    // Cloning: 2 start, 3 suspend, 4 resume, 5 one cloning tick (1 on revival).
    int on_event(int event) override;
    void save(ByteWriter& out) const override;
    void load(ByteReader& in) override;
    const person_places& places() const override;

    virtual void recruit(int16_t index);
    virtual void clear() { init(); }
    // Back to full strength: healthy, calm, fully skilled, alive.
    virtual void restore();
    virtual const char* name() const = 0;
    // After cloning: alive with the skill drawn at recruitment, to the medibay.
    virtual void return_to_duty();

    uint8_t officer_reserved = 0;
    uint8_t base_skill = 0;

protected:
    void draw_base_skill();
};

// Officer kinds 0-7, in crew_index order 1-8.
template <int Kind>
class officer_of_kind final : public OFFICER_CLASS {
public:
    const char* name() const override;
    const person_places& places() const override;
};
using CHIEF_ENGINEER_CLASS = officer_of_kind<0>;
using FLIGHT_OFFICER_CLASS = officer_of_kind<1>;
using COMMS_OFFICER_CLASS = officer_of_kind<2>;
using NAVIGATIONS_OFFICER_CLASS = officer_of_kind<3>;
using COMBAT_OFFICER_CLASS = officer_of_kind<4>;
using MEDICAL_OFFICER_CLASS = officer_of_kind<5>;
using RESEARCH_ENGINEER_CLASS = officer_of_kind<6>;
using TACTICAL_OFFICER_CLASS = officer_of_kind<7>;

class EMPTY_OFFICER_CLASS final : public OFFICER_CLASS {
public:
    void recruit(int16_t index) override;
    void set_recovery(int16_t) override {}
    bool is_real() const override { return false; }
    const char* name() const override { return "Empty Officer"; }
    const person_places& places() const override;
};

class PILOT_CLASS : public OFFICER_CLASS {
public:
    // Adds the copilot's seats of the fighters to the officer's duties.
    void assign_duty(int16_t code) override;
    void save(ByteWriter& out) const override;
    void load(ByteReader& in) override;
    const person_places& places() const override;
    void recruit(int16_t index) override;
    void restore() override;
    void return_to_duty() override;

    uint8_t rating_1 = 0;
    uint8_t rating_2 = 0;
    int16_t sorties = 0;
    int16_t kills = 0;
    uint8_t base_rating_1 = 0;
    uint8_t base_rating_2 = 0;
    uint8_t pilot_reserved = 0;

protected:
    // Ratings, setup and skill, in the order recruitment draws them.
    void draw_pilot(int16_t index);
};

// The eight pilots, one class per call sign (pilot kinds 0-7).
template <int Kind>
class call_sign_pilot final : public PILOT_CLASS {
public:
    const char* name() const override;
};
using SCORPION_CLASS = call_sign_pilot<0>;
using NIGHTWING_CLASS = call_sign_pilot<1>;
using HELLRAISER_CLASS = call_sign_pilot<2>;
using ROAMER_CLASS = call_sign_pilot<3>;
using LACE_CLASS = call_sign_pilot<4>;
using ROGUE_CLASS = call_sign_pilot<5>;
using SHADOW_CLASS = call_sign_pilot<6>;
using STARFIRE_CLASS = call_sign_pilot<7>;

class EMPTY_PILOT_CLASS final : public PILOT_CLASS {
public:
    void recruit(int16_t index) override;
    void set_recovery(int16_t) override {}
    bool is_real() const override { return false; }
    const char* name() const override { return "Empty Pilot"; }
};

// The commander.
class ALTER_EGO_CLASS final : public PILOT_CLASS {
public:
    // The bridge is his station; no copilot's seat.
    void assign_duty(int16_t code) override { OFFICER_CLASS::assign_duty(code); }
    // The commander neither tires nor hungers.
    void update() override;
    void recruit(int16_t index) override;
    // The player's name; none without a player object.
    const char* name() const override;
    const person_places& places() const override;
};

// The call sign of pilot kind 0-7 (also its display name); empty otherwise.
const char* pilot_call_sign(int pilot);

// New objects of officer kind 0-7 and pilot kind 0-7; null for another kind.
OFFICER_CLASS* officer_make(int kind);
PILOT_CLASS* pilot_make(int kind);
