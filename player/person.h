// A person of the player's carrier: the root of the crew class tree. Every
// slot of the player object's crew table holds one (a placeholder when the
// position is not filled), simulated once per game minute.
#pragma once
#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;
class LOCATION;

inline constexpr int kKitRows = 462;

// Person flags.
enum : int16_t {
    kPersonVacant = 0x1,
    kPersonActive = 0x2,
    kPersonDead = 0x4,
    kPersonCloning = 0x8,
    kPersonCloningSuspended = 0x10,
    kPersonGagged = 0x20,  // a pilot whose lines the player silenced from the fighter menu
    kPersonReady = 0x40,  // a marine carrying a team kit
    kPersonInfected = 0x80,
    kPersonRadiated = 0x100,
    kPersonErrand = 0x200,   // sent by the player through a ship computer
    kPersonHostile = 0x400,  // reported by the hostile classes, never stored
};

// Duty codes (the rest are ranges: repairs 0-736, craft seats, ...).
enum : int16_t {
    kDutyNone = -1,
    kDutyOnStation = 744,
    kDutyMedibay = 860,
    kDutyDetention = 861,
    kDutyEscaped = 862,
    kDutyOffDuty = 0x7fff,
};

inline constexpr int kPersonRecordBytes = 952;

// Where a class of person works and rests (compartment ids; -1: no move, and
// the end of the rest list).
struct person_places {
    int16_t station;
    int16_t quarters;
    int16_t rest[4];
};

class PERSON_CLASS {
public:
    PERSON_CLASS() = default;
    PERSON_CLASS(const PERSON_CLASS&) = delete;
    PERSON_CLASS& operator=(const PERSON_CLASS&) = delete;
    virtual ~PERSON_CLASS() = default;

    // Makes the slot a living person.
    virtual void setup(int16_t index, bool keep_kit);
    virtual void set_recovery(int16_t points);
    virtual bool is_real() const { return true; }
    // Sets the duty, empties the queue and heads for the duty's compartment.
    virtual void assign_duty(int16_t code);
    // The per-minute person model: health, stress, hunger, skill, and the
    // needs that send the person to eat, rest, heal or flee.
    virtual void update();
    virtual void save(ByteWriter& out) const;
    virtual void load(ByteReader& in);
    // Events from the compartments and the ship's computers; the base handles
    // 6 (the compartment became unusable). Returns the event's result.
    virtual int on_event(int event);
    // The nearest compartment of a kind (status bits 4, 16, 256; 8 the rest
    // list; 32 a galley); null when none is reachable.
    virtual LOCATION* find_compartment(int kind);
    // The i-th compartment of the class's rest list; -1 ends it.
    virtual int16_t duty_compartment(int i) const;
    virtual bool can_use(const LOCATION* compartment) const;
    virtual void injure(int amount);
    virtual void set_flags(int16_t bits) { stored_flags = static_cast<int16_t>(stored_flags | bits); }
    virtual int16_t flags() const { return stored_flags; }
    virtual const person_places& places() const = 0;

    // Empties the slot: a vacant nobody, in no compartment.
    void init();
    void kill();
    // Places the person in the compartment, arrived.
    void enter(LOCATION* compartment);

    // Duties and walking. A person in no compartment heads nowhere.
    // head_to (-1: the current target); an unreachable id makes the person stay.
    void head_to(int16_t compartment_id);
    // Interrupts the duty for a need: the queue keeps the two latest duties.
    void push_duty(int16_t code, int16_t compartment_id);
    void resume_duty();
    void drop_duty(int16_t code);
    void cure_infection() { clear_flags(kPersonInfected); }
    // One step along the links toward the target.
    void walk_step();
    // A step while aboard the carrier (ship condition 4).
    void walk_if_aboard();
    void move_to_best_link();

    int16_t get_duty() const { return duty; }
    bool is_active() const { return stored_flags & kPersonActive; }
    int get_health() const { return health; }
    void set_health(int value) { health = static_cast<int8_t>(value); }
    int get_stress() const { return stress; }
    void set_stress(int value) { stress = static_cast<int8_t>(value); }
    int get_hunger_percent() const { return hunger * 100 / 480; }
    // Clears the bits; the flags as they were.
    int16_t clear_flags(int16_t bits);
    void set_team_craft(int16_t craft) { team_craft = craft; }
    void set_away_site(int16_t site) { away_site = site; }
    LOCATION* get_location() const { return location; }
    int16_t get_index() const { return crew_index; }
    int16_t current_compartment() const { return compartment_id; }
    int16_t queued_duty_1_of() const { return queued_duty_1; }
    int16_t queued_duty_2_of() const { return queued_duty_2; }

    uint8_t skill = 0;
    uint8_t aux_byte = 0;
    uint8_t refill_level_1 = 0;
    uint8_t refill_level_2 = 0;
    int16_t kit[kKitRows] = {};
    LOCATION* location = nullptr;
    LOCATION* target_location = nullptr;
    int16_t queued_duty_2 = kDutyNone;
    int16_t queued_duty_1 = kDutyNone;
    int16_t duty = kDutyOffDuty;
    int16_t stored_flags = 0;  // what flags() reports, before the class adds its own
    int16_t team_craft = 0;
    int16_t away_site = 0;
    uint8_t regen_points = 0;
    uint8_t strain_points = 0;
    int8_t health = 0;
    int8_t stress = 0;
    uint16_t hunger = 0;  // 480 is a meal due
    int16_t experience = 0;
    int16_t compartment_id = -1;
    int16_t target_compartment = -1;
    int16_t crew_index = 0;
    int16_t recovery = 0;
    int16_t blocked_steps = 0;

protected:
    // Takes the person out of the compartment it is listed in.
    void leave_compartment();

private:
    void update_in_compartment();
    // At most one need is acted on per minute.
    void decide_need(int16_t here_bits, int16_t target_bits);
    void rest(int16_t target_bits);
};

// One item row of the kit recruitment hands out, and its count.
struct kit_row {
    int16_t row;
    int16_t count;
};

template <size_t N>
void give_kit(PERSON_CLASS& p, const kit_row (&rows)[N]) {
    for (const kit_row& k : rows) p.kit[k.row] = k.count;
}

// Active and either off duty or on station.
bool person_available(const PERSON_CLASS& p);
const char* person_condition_text(const PERSON_CLASS& p);
uint32_t person_condition_colour(const PERSON_CLASS& p);
uint32_t person_health_colour(const PERSON_CLASS& p);
uint32_t person_stress_colour(const PERSON_CLASS& p);
uint32_t person_duty_colour(const PERSON_CLASS& p);
uint32_t person_colour(const PERSON_CLASS& p);
