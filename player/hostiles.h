// People aboard who are not crew: guests, prisoners and boarding intruders.
// Guests and prisoners turn hostile when they escape (duty 862).
#pragma once
#include "player/person.h"

class HOSTILE_CLASS : public PERSON_CLASS {
public:
    // Escaped or hostile (duty 862): attacks, else sabotages, else roams;
    // then the common model.
    void update() override;
    int16_t flags() const override { return static_cast<int16_t>(stored_flags | kPersonHostile); }
    const person_places& places() const override;

    // Injures a random non-hostile here: 1 when one was hit.
    int attack_occupants();
    // One time in ten, a system installed in the person's compartment takes
    // 10-51 damage; 1 when one did.
    int sabotage();
    // Now and then moves to a neighbour in better repair: 1 when it tried.
    int wander();

protected:
    // The duty's compartment, for the classes that keep their visitors.
    void assign_kept(int16_t code, int16_t home);
};

class GUEST_CLASS : public HOSTILE_CLASS {
public:
    void assign_duty(int16_t code) override;
    void save(ByteWriter& out) const override;
    void load(ByteReader& in) override;
    int16_t flags() const override;
    const person_places& places() const override;

    // The name is cut to 19 characters.
    virtual void recruit(int16_t index, const char* guest_name);
    virtual void clear();

    char name[20] = {};
};

class EMPTY_GUEST_CLASS final : public GUEST_CLASS {
public:
    void recruit(int16_t index, const char* guest_name) override;
    void set_recovery(int16_t) override {}
    bool is_real() const override { return false; }
};

class PRISONER_CLASS : public HOSTILE_CLASS {
public:
    void assign_duty(int16_t code) override;
    // A detained prisoner may break out, the likelier the weaker the hold.
    void update() override;
    int16_t flags() const override;
    const person_places& places() const override;
};

class EMPTY_PRISONER_CLASS final : public PRISONER_CLASS {
public:
    // Never reports a vacant slot.
    int16_t flags() const override { return static_cast<int16_t>(PRISONER_CLASS::flags() & ~kPersonVacant); }
    void set_recovery(int16_t) override {}
    bool is_real() const override { return false; }
    void recruit(int16_t index);
};

class INTRUDER_CLASS final : public HOSTILE_CLASS {};
