// The carrier's system engineers, flight engineers and medics.
#pragma once
#include "player/person.h"

class SYSTEM_ENGINEER_CLASS : public PERSON_CLASS {
public:
    // A dead engineer ignores orders; repairs head for the system's compartment.
    void assign_duty(int16_t code) override;
    // Repairs and decontaminates, then the common model.
    void update() override;
    // The target of a repair or decontamination is always open to its engineer.
    bool can_use(const LOCATION* compartment) const override;
    const person_places& places() const override;
    // Radiation does not mark an engineer while repairing or decontaminating.
    void set_flags(int16_t bits) override;
    virtual void recruit(int16_t index);
};

class EMPTY_SYSTEM_ENGINEER_CLASS final : public SYSTEM_ENGINEER_CLASS {
public:
    void recruit(int16_t index) override;
    void set_recovery(int16_t) override {}
    bool is_real() const override { return false; }
};

class FLIGHT_ENGINEER_CLASS : public PERSON_CLASS {
public:
    void assign_duty(int16_t code) override;
    const person_places& places() const override;
    virtual void recruit(int16_t index);
};

class EMPTY_FLIGHT_ENGINEER_CLASS final : public FLIGHT_ENGINEER_CLASS {
public:
    void recruit(int16_t index) override;
    void set_recovery(int16_t) override {}
    bool is_real() const override { return false; }
};

class MEDIC_CLASS : public PERSON_CLASS {
public:
    void assign_duty(int16_t code) override;
    // Treats the hurt here, or searches for them, then the common model.
    void update() override;
    const person_places& places() const override;
    // Hurt occupants of the medic's compartment from a random one on are
    // given 5-15 health to regain.
    virtual void treat_patients();
    virtual void recruit(int16_t index);
};

class EMPTY_MEDIC_CLASS final : public MEDIC_CLASS {
public:
    void recruit(int16_t index) override;
    void set_recovery(int16_t) override {}
    bool is_real() const override { return false; }
};
