// The carrier's marines, one class per corps.
#pragma once
#include "player/person.h"

class MARINE_CLASS : public PERSON_CLASS {
public:
    void assign_duty(int16_t code) override;
    // Fights, searches, prepares for combat or hands its kit back, then the
    // common model.
    void update() override;
    void save(ByteWriter& out) const override;
    void load(ByteReader& in) override;
    // 1 answers the countdown; 7 speeds up the preparation at the troop bay.
    int on_event(int event) override;
    // One injury in 25 costs the carried kit token.
    void injure(int amount) override;
    const person_places& places() const override;

    virtual void recruit(int16_t index);
    // Injures a random hostile here: 1 when one was hit.
    virtual int fight_intruders();
    virtual int corps() const = 0;

    void take_team_kit();
    // Whether a kit was carried.
    bool return_team_kit();
    bool is_preparing() const { return is_active() && deploy_countdown > 0; }

    int8_t deploy_countdown = 0;  // minutes left preparing for combat; -1 start, 0 idle
    uint8_t team_token = 0;       // 1 while carrying a team kit from the troop bay

protected:
    virtual void give_corps_kit() = 0;
};

class MARINE1_CLASS : public MARINE_CLASS {
public:
    int corps() const override { return 2; }

protected:
    void give_corps_kit() override;
};

class MARINE2_CLASS : public MARINE_CLASS {
public:
    int corps() const override { return 1; }

protected:
    void give_corps_kit() override;
};

class MARINE3_CLASS final : public MARINE2_CLASS {
public:
    int corps() const override { return 3; }

protected:
    void give_corps_kit() override;
};

class MARINE4_CLASS final : public MARINE_CLASS {
public:
    int corps() const override { return 4; }

protected:
    void give_corps_kit() override;
};

class MARINE5_CLASS final : public MARINE_CLASS {
public:
    int corps() const override { return 5; }

protected:
    void give_corps_kit() override;
};

class MARINE6_CLASS final : public MARINE_CLASS {
public:
    int corps() const override { return 6; }

protected:
    void give_corps_kit() override;
};

class MARINE7_CLASS final : public MARINE_CLASS {
public:
    int corps() const override { return 7; }

protected:
    void give_corps_kit() override;
};

class EMPTY_MARINE_CLASS final : public MARINE1_CLASS {
public:
    void recruit(int16_t index) override;
    void set_recovery(int16_t) override {}
    bool is_real() const override { return false; }
    int corps() const override { return 0; }
};

// A new marine of corps order 1-7 (MARINE1_CLASS ... MARINE7_CLASS); null otherwise.
MARINE_CLASS* marine_make(int corps_order);
